#include "app/Registry.h"

#include "platform/render/Register.h"
#include "platform/ui/Register.h"

namespace app {

void RegisterAllComponents() {
  engine::RegisterRenderComponents();
  engine::RegisterUIComponents();
}

}  // namespace app
