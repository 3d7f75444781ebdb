#include "app/Registry.h"

namespace app {

void RegisterAllComponents() {}

}  // namespace app
