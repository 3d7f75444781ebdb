/*
 * Derives a capsule and a volume from a bounding box, and owns the random generator that Shuffle
 * uses by default.
 */
#include "core/PellamarHelpers.h"

#include <algorithm>

#include "platform/physics/Collider.h"

namespace game {

engine::Random& PellamarHelpers::rng() {
  static engine::Random shared;
  return shared;
}

bool PellamarHelpers::FitCapsuleCollider(engine::CapsuleCollider& capsule, const engine::Bounds& bounds) {
  const engine::Vector3 size = bounds.Size();
  const float longest = std::max({size.x, size.y, size.z});
  const float shortest = std::min({size.x, size.y, size.z});
  engine::CapsuleDirection direction = engine::CapsuleDirection::Z;
  if (size.x > size.y && size.x > size.z)
    direction = engine::CapsuleDirection::X;
  else if (size.y > size.x && size.y > size.z)
    direction = engine::CapsuleDirection::Y;
  // A box of 1 x 4 x 2 gets the y axis, height 4 and radius 0.5, and returns false because 4 is
  // more than 3 times 1; with a height of 3 it would return true. The capsule is changed in both
  // cases.
  capsule.SetHeight(longest);
  capsule.SetRadius(shortest * 0.5f);
  capsule.SetDirection(direction);
  capsule.SetCenter(bounds.center);
  return longest <= 3.0f * shortest;
}

float PellamarHelpers::Volume(const engine::Bounds& bounds) {
  const engine::Vector3 size = bounds.Size();
  return size.x * size.y * size.z;
}

}  // namespace game
