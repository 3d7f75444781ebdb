#pragma once
// Stand-in until the screens are built: keeps the current screen and how it was asked for.

#include "platform/core/Component.h"
#include "ui/ScreenType.h"

namespace game {

class UIScreenController : public engine::Behaviour {
 public:
  ScreenType currentScreen = ScreenType::MainMenu;
  bool showRewardedButtons = false;
  bool combinedPlacement = false;
  void SetScreen(ScreenType screen, bool showRV = false, bool combined = false) {
    currentScreen = screen;
    showRewardedButtons = showRV;
    combinedPlacement = combined;
  }
};

}  // namespace game
