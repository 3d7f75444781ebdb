#pragma once
// One rope limb. Stand-in until the rope figure is built: the pool reads whether the limb swings
// and which runner's ground sensing it belongs to.

#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "runners/CharacterGravity.h"

namespace game {

class StringPart : public engine::Behaviour {
 public:
  bool isSwingRope = false;
  engine::Ref<game::CharacterGravity> CharacterGravity;
  static void Describe(engine::Fields<StringPart>& f) {
    f.Field("CharacterGravity", &StringPart::CharacterGravity);
  }
};

}  // namespace game
