#pragma once

namespace game {
// The rope figure's components, and the stand-ins of the subsystems it reaches into.
void RegisterRopeComponents();
}  // namespace game
