#include "platform/input/Register.h"

namespace engine {

void RegisterInputComponents() {}

}  // namespace engine
