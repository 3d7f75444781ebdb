/*
 * Ties each UI component class to the string, equal to its class name, under which the engine's
 * registry holds it.
 */
#include "ui/Register.h"

#include "platform/core/ComponentRegistry.h"
#include "ui/NavigationBar.h"
#include "ui/NextMapBar.h"
#include "ui/ObjectToggle.h"
#include "ui/RewardMultiplier.h"
#include "ui/ShineUI.h"
#include "ui/UIManager.h"
#include "ui/UIScreen.h"
#include "ui/UIScreenController.h"

namespace game {

void RegisterUIComponents() {
  auto& r = engine::ComponentRegistry::Get();
  r.Register<UIManager>("UIManager");
  r.Register<UIScreenController>("UIScreenController");
  r.Register<UIScreen>("UIScreen");
  r.Register<NextMapBar>("NextMapBar");
  r.Register<RewardMultiplier>("RewardMultiplier");
  r.Register<ObjectToggle>("ObjectToggle");
  r.Register<NavigationBar>("NavigationBar");
  r.Register<ShineUI>("ShineUI");
  // ScaleAnimation has no header of its own; it is declared in ui/ShineUI.h beside ShineUI.
  r.Register<ScaleAnimation>("ScaleAnimation");
}

}  // namespace game
