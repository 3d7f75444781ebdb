#pragma once
// Stand-in until the skin puppets are built: keeps the skin id the contact dispatcher reads.

#include "platform/core/Component.h"
#include "platform/core/Fields.h"

namespace game {

class CostumePuppet : public engine::Behaviour {
 public:
  int my_skin_id = 0;
  void GetRandomSkin() {}  // dressing comes with the skin puppets
  static void Describe(engine::Fields<CostumePuppet>& f);
};

}  // namespace game
