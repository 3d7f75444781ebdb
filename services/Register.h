#pragma once

namespace game {
// Registers the ads' and analytics' components by name for authored data.
void RegisterServicesComponents();
}  // namespace game
