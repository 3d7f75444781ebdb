#pragma once

namespace game {
// Registers the rope figure's components and its authoring tools by name for authored data.
void RegisterRopeComponents();
}  // namespace game
