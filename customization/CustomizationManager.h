#pragma once
// Stand-in until the customization is built: keeps the two looks calls the level's reset makes.

#include "platform/core/Component.h"

namespace game {

class CustomizationManager : public engine::Behaviour {
 public:
  void GetCurrentsCustomItems() {}
  void UpdateCharacterSkin() {}
};

}  // namespace game
