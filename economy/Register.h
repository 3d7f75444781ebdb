#pragma once

namespace game {
// Registers the economy's components by name for authored data.
void RegisterEconomyComponents();
}  // namespace game
