#pragma once

namespace game {
// Registers the screens' components by name for authored data.
void RegisterUIComponents();
}  // namespace game
