#pragma once

namespace game {
// Registers the preferences store's components (it has none yet: its types are plain helpers).
void RegisterPrefsComponents();
}  // namespace game
