#pragma once
// A pill pickup with up to two pill models: child 0 shows model myTypeA, child 1 model myTypeB.
// It hides itself at its first frame; a scene event ahead of it on the track shows it (Show).

#include "platform/core/Component.h"
#include "platform/core/Fields.h"

namespace game {

enum class PillType { Blue, Red, Rainbow, None };
ENGINE_ENUM_NAMES(PillType, "Blue", "Red", "Rainbow", "None")

class CollectablePills : public engine::Behaviour {
 public:
  PillType myTypeA = PillType::Blue;
  PillType myTypeB = PillType::None;

  // Brings the pickup into sight, with the models its first frame chose.
  void Show();

  static void Describe(engine::Fields<CollectablePills>& f);

 protected:
  void Start() override;
};

}  // namespace game
