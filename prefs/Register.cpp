#include "prefs/Register.h"

namespace game {

// The preferences store is plain helpers over the engine store; no component to register yet.
void RegisterPrefsComponents() {}

}  // namespace game
