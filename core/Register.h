#pragma once

namespace game {
// Registers the game's component types by the names scene data uses.
void RegisterGameComponents();
}  // namespace game
