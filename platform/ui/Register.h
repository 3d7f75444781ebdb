#pragma once

namespace engine {
// Registers the UI component types by name for authored data.
void RegisterUIComponents();
}  // namespace engine
