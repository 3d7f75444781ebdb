#pragma once

namespace game {
// Registers the game core's components by the names scene data uses.
void RegisterCoreComponents();
}  // namespace game
