#include "editor/Register.h"

namespace game {

// The level editor is not built yet; its components register here when it is.
void RegisterEditorComponents() {}

}  // namespace game
