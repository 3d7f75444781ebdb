#pragma once

namespace engine {
// Registers Animator and Animation by name for scene data.
void RegisterAnimComponents();
}  // namespace engine
