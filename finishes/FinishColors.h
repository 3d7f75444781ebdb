#pragma once
// What the score lanes and the multiplier strip share: painting an object's own material and the
// brightness their grey tiles are made from.

#include "platform/core/Color.h"
#include "platform/core/Transform.h"

namespace game {

// The first child of `t`, or null.
engine::Transform* FirstChild(engine::Transform* t);
// Sets "_BaseColor" of the object's own mesh-renderer material (an instance, so other objects
// sharing the material keep theirs); nothing without an object or a mesh renderer.
void SetBaseColor(engine::Transform* t, const engine::Color& c);
// Perceived brightness: 0.299 r + 0.587 g + 0.114 b.
float Luminance(const engine::Color& c);

}  // namespace game
