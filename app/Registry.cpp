#include "app/Registry.h"

#include "platform/ui/Register.h"

namespace app {

void RegisterAllComponents() {
  engine::RegisterUIComponents();
}

}  // namespace app
