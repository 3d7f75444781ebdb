#pragma once
// Stand-in for the island loot of a fallen castle: it takes no loot, so the raid screen closes at once.

#include "platform/core/Component.h"
#include "platform/core/Fields.h"

namespace game {

class IslandLoot : public engine::Behaviour {
 public:
  void Activate();
  void Deactivate() {}
  void OnReset() {}
  static void Describe(engine::Fields<IslandLoot>&) {}
};

}  // namespace game
