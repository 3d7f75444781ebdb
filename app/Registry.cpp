#include "app/Registry.h"

#include "platform/spline/Register.h"

namespace app {

void RegisterAllComponents() {
  engine::RegisterSplineComponents();
}

}  // namespace app
