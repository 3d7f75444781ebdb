#include "app/Registry.h"

#include "platform/services/Register.h"

namespace app {

void RegisterAllComponents() {
  engine::RegisterServicesComponents();
}

}  // namespace app
