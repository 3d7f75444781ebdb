#include "app/Registry.h"

#include "platform/physics/Register.h"

namespace app {

void RegisterAllComponents() {
  engine::RegisterPhysicsComponents();
}

}  // namespace app
