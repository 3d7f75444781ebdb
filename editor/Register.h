#pragma once

namespace game {
// Registers the level editor's components (none yet: the editor is not built).
void RegisterEditorComponents();
}  // namespace game
