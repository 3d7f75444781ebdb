#include "ui/Register.h"

#include "platform/core/ComponentRegistry.h"
#include "ui/NextMapBar.h"
#include "ui/UIManager.h"
#include "ui/UIScreenController.h"

namespace game {

void RegisterUIComponents() {
  auto& r = engine::ComponentRegistry::Get();
  r.Register<UIManager>("UIManager");
  r.Register<UIScreenController>("UIScreenController");
  r.Register<NextMapBar>("NextMapBar");
}

}  // namespace game
