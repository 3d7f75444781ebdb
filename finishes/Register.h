#pragma once

namespace game {
// Registers the finishes' and the enemy castle's components by name for authored data.
void RegisterFinishesComponents();
}  // namespace game
