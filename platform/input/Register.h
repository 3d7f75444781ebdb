#pragma once

namespace engine {
// Input has no components of its own yet: the game reads engine::Input. The call stays in the
// registry so a later input component needs no change there.
void RegisterInputComponents();
}  // namespace engine
