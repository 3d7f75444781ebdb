#pragma once
// Small helpers the castle and its pieces share: a capsule fitted to a box, a box's volume, and a
// shuffle on one shared generator.

#include <utility>
#include <vector>

#include "platform/core/Geometry.h"
#include "platform/core/Random.h"

namespace engine {
class CapsuleCollider;
}

namespace game {

struct PellamarHelpers {
  // The shared generator, made with a fixed default seed on first use.
  static engine::Random& rng();

  // Fits the capsule to the box: axis along the strictly longest side (ties go to z), height the
  // longest side, radius half the shortest, centred on the box. False when the box is too long for
  // a capsule to stand in for it (longer than three times its shortest side).
  static bool FitCapsuleCollider(engine::CapsuleCollider& capsule, const engine::Bounds& bounds);
  static float Volume(const engine::Bounds& bounds);

  // Fisher-Yates from the end.
  template <class T>
  static void Shuffle(std::vector<T>& list, engine::Random& gen = rng()) {
    int n = static_cast<int>(list.size());
    while (n > 1) {
      int k = gen.Range(0, n);
      --n;
      std::swap(list[static_cast<size_t>(k)], list[static_cast<size_t>(n)]);
    }
  }
};

}  // namespace game
