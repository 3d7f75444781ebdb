#include "ui/UIScreenController.h"

#include "core/GameManager.h"
#include "economy/CurrencyManager.h"
#include "platform/core/Log.h"
#include "platform/core/PlayerPrefs.h"
#include "platform/core/Time.h"
#include "ui/UIManager.h"

namespace game {

void UIScreenView::SetMyGraphics(bool activeStatus) {
  if (uiScreen) uiScreen->SetMyGraphics(activeStatus, isMainScreen);
}

void UIScreenView::Describe(engine::Fields<UIScreenView>& f) {
  f.Field("uiScreen", &UIScreenView::uiScreen)
      .Field("isMainScreen", &UIScreenView::isMainScreen)
      .Field("OnScreenSelected", &UIScreenView::OnScreenSelected);
}

void UIScreenController::Describe(engine::Fields<UIScreenController>& f) {
  f.Field("screenViews", &UIScreenController::screenViews)
      .Validate([](const UIScreenController& c) -> std::string {
        // An empty list is a switcher without screens (a test fixture); a partial one is a slip.
        if (!c.screenViews.empty() && c.screenViews.size() != engine::EnumNamesOf<ScreenType>()->size())
          return "screenViews holds " + std::to_string(c.screenViews.size()) +
                 " views; one per ScreenType (" + std::to_string(engine::EnumNamesOf<ScreenType>()->size()) +
                 ") is needed";
        return "";
      });
}

UIScreenView* UIScreenController::View(ScreenType type) {
  auto i = static_cast<size_t>(type);
  if (i < screenViews.size()) return &screenViews[i];
  if (!screenViews.empty()) engine::LogF("UIScreenController: no view for screen ", engine::EnumName(type));
  return nullptr;
}

UIScreen* UIScreenController::CurrentUIScreen() {
  UIScreenView* view = View(currentScreen);
  return view ? view->uiScreen.Get() : nullptr;
}

void UIScreenController::SetScreen(ScreenType type, bool shouldShowRvButtons, bool isComboRVPlacement) {
  // Both views are looked up before the listeners run: a listener may switch again.
  UIScreenView* next = View(type);
  UIScreenView* old = View(currentScreen);
  showRewardedButtons = shouldShowRvButtons;
  combinedPlacement = isComboRVPlacement;
  if (UIManager::agent) UIManager::agent->currentScreen = type;
  // Copied: a listener that switches again must not invalidate the event being raised.
  if (next) {
    engine::SceneEvent selected = next->OnScreenSelected;
    selected.Invoke();
    next->SetMyGraphics(true);
  }
  if (UIManager::agent) UIManager::agent->SetCrossPromo(type == ScreenType::MainMenu);
  if (type == currentScreen) return;
  // One line per switch, with the balances: end-to-end runs read which screen each level ended on.
  engine::LogF("Screen: ", engine::EnumName(type), " (gems ", engine::PlayerPrefs::GetInt("GEMS", 0),
               ", hammers ", CurrencyManager::HammerCount(), ")");
  // What the line above leaves out, and when: a long run's table reads each level's end from both.
  engine::LogF("Progress: keys ", engine::PlayerPrefs::GetInt("KEYS_COUNT", 0), ", castle level ",
               GameManager::CastlLevel(), ", at ", engine::Time::UnscaledTime(), " s");
  if (old) old->SetMyGraphics(false);
  currentScreen = type;
  if (!shouldShowRvButtons) return;
  UIScreen* screen = next ? next->uiScreen.Get() : nullptr;
  if (!screen) return;
  if (isComboRVPlacement) {
    screen->AnimateButtonByIndex(1);
    screen->AnimateButtonByIndex(2);
  } else {
    ShowCurrentRvButtons(true);
  }
}

void UIScreenController::ShowCurrentRvButtons(bool shouldIncrementIndex) {
  if (UIScreen* screen = CurrentUIScreen()) screen->ShowCurrentRvButton(shouldIncrementIndex);
}

void UIScreenController::StopAndHideRv() {
  if (UIScreen* screen = CurrentUIScreen()) screen->StopRewardedAnimOnly();
}

}  // namespace game
