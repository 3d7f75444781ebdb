#pragma once

namespace game {
// Registers the runner's and the track's components by name for authored data.
void RegisterRunnersComponents();
}  // namespace game
