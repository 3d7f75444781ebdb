#pragma once

namespace game {
// Registers the looks' and vehicles' components by name for authored data.
void RegisterCustomizationComponents();
}  // namespace game
