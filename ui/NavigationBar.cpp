/*
 * Moves the selection between buttons by tweening scales and icon height. SetMenu is the way in:
 * it checks the index, calls Style for the button that loses the selection and then for the chosen
 * one, raises the chosen button's event and records the index. Style only starts the tweens and
 * returns, so the event is raised while the buttons are still moving.
 */
#include "ui/NavigationBar.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/tween/Shortcuts.h"

namespace game {

void MenuButton::Describe(engine::Fields<MenuButton>& f) {
  f.Field("onClick", &MenuButton::onClick)
      .Field("root", &MenuButton::root)
      .Field("image", &MenuButton::image)
      .Field("text", &MenuButton::text);
}

void NavigationBar::Describe(engine::Fields<NavigationBar>& f) {
  f.Field("currentMenu", &NavigationBar::currentMenu)
      .Field("menuButtons", &NavigationBar::menuButtons)
      .Field("buttonScaleTime", &NavigationBar::buttonScaleTime)
      .Field("iconMoveTime", &NavigationBar::iconMoveTime)
      .Field("iconScaleTime", &NavigationBar::iconScaleTime)
      .Field("textScaleTime", &NavigationBar::textScaleTime)
      .Method("SetMenu", &NavigationBar::SetMenu);
}

void NavigationBar::Style(MenuButton& button, float rootScale, float iconScale, float iconY, float labelScale,
                          bool refreshLayout) {
  namespace tw = engine::tween;
  if (button.root) tw::Scale(button.root.Get(), rootScale, buttonScaleTime);
  if (button.image) {
    tw::Scale(button.image.Get(), iconScale, iconScaleTime);
    tw::LocalMoveY(button.image.Get(), iconY, iconMoveTime);
  }
  if (!button.text) return;
  tw::Tween label = tw::Scale(button.text->GetTransform(), labelScale, textScaleTime);
  // The button losing the selection passes false here, so its root is not toggled while its label
  // shrinks.
  if (!refreshLayout || !button.root) return;
  // The callback outlives this call, so it holds its own Ref and checks it at each update.
  engine::Ref<engine::RectTransform> root = button.root;
  // Toggling the root makes its layout group place the growing label again each step.
  label.OnUpdate([root] {
    if (!root) return;
    root->GetGameObject()->SetActive(false);
    root->GetGameObject()->SetActive(true);
  });
}

void NavigationBar::SetMenu(int menuID) {
  const int count = static_cast<int>(menuButtons.size());
  if (menuID < 0 || menuID >= count) {
    engine::LogF("menu bar: no button ", menuID, " (the bar has ", count, ")");
    return;
  }
  // currentMenu may lie outside the bar, for example the default 2 with only two buttons; then no
  // button is shrunk.
  if (currentMenu >= 0 && currentMenu < count)
    Style(menuButtons[static_cast<size_t>(currentMenu)], 0.4f, 1.2f, 0.0f, 0.0f, false);
  MenuButton& chosen = menuButtons[static_cast<size_t>(menuID)];
  Style(chosen, 0.5f, 1.3f, 45.0f, 1.0f, true);
  if (chosen.text) chosen.text->GetGameObject()->SetActive(true);
  chosen.onClick.Invoke();
  // Stored after Invoke, so a listener that reads currentMenu still finds the previous index.
  currentMenu = menuID;
}

}  // namespace game
