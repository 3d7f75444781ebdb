#pragma once

namespace game {
// Registers the level editor's components.
void RegisterEditorComponents();
}  // namespace game
