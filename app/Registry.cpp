#include "app/Registry.h"

#include "platform/render/Register.h"

namespace app {

void RegisterAllComponents() {
  engine::RegisterRenderComponents();
}

}  // namespace app
