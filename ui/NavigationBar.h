#pragma once
// The main menu's bottom bar: the selected button grows and lifts its icon and shows its label;
// the others shrink back. Selecting raises the button's own event (what it opens).

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "platform/core/SceneEvent.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace game {

struct MenuButton {
  engine::SceneEvent onClick;
  engine::Ref<engine::RectTransform> root;
  engine::Ref<engine::RectTransform> image;
  engine::Ref<engine::ui::Text> text;

  static void Describe(engine::Fields<MenuButton>& f);
};

class NavigationBar : public engine::Behaviour {
 public:
  int currentMenu = 2;
  std::vector<MenuButton> menuButtons;
  float buttonScaleTime = 0.2f;
  float iconMoveTime = 0.2f;
  float iconScaleTime = 0.2f;
  float textScaleTime = 0.2f;

  // An index outside the bar is logged and ignored: there is no button to grow or event to raise.
  void SetMenu(int menuID);

  static void Describe(engine::Fields<NavigationBar>& f);

 private:
  void Style(MenuButton& button, float rootScale, float iconScale, float iconY, float labelScale,
             bool refreshLayout);
};

}  // namespace game
