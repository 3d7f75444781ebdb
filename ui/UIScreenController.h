#pragma once
// Changes screens: shows the new screen's view, hides the old one and pops in the rewarded-video
// buttons of the new one. One view per ScreenType, in the enum's order.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "platform/core/SceneEvent.h"
#include "ui/ScreenType.h"
#include "ui/UIScreen.h"

namespace game {

struct UIScreenView {
  engine::Ref<UIScreen> uiScreen;
  // A main screen pops in all its rewarded buttons at once whenever it shows.
  bool isMainScreen = false;
  // Raised whenever the screen is selected, before it shows; a listener may switch again.
  engine::SceneEvent OnScreenSelected;

  void SetMyGraphics(bool activeStatus);
  static void Describe(engine::Fields<UIScreenView>& f);
};

class UIScreenController : public engine::Behaviour {
 public:
  std::vector<UIScreenView> screenViews;
  ScreenType currentScreen = ScreenType::MainMenu;
  // What the last switch asked for, kept for the run summary and the level-lifecycle checks.
  bool showRewardedButtons = false;
  bool combinedPlacement = false;

  // Switching to the screen already shown shows it again and hides nothing.
  void SetScreen(ScreenType type, bool shouldShowRvButtons = false, bool isComboRVPlacement = false);
  void ShowCurrentRvButtons(bool shouldIncrementIndex);
  void StopAndHideRv();
  // The view of `type`, or null (logged) when the scene has none for it.
  UIScreenView* View(ScreenType type);
  UIScreen* CurrentUIScreen();

  static void Describe(engine::Fields<UIScreenController>& f);
};

}  // namespace game
