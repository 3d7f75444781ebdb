#pragma once

namespace game {
// Registers the runner's components by name for authored data.
void RegisterRunnerComponents();
}  // namespace game
