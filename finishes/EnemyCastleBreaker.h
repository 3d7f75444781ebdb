#pragma once
// The castle's explosions. Stand-in until the castle destruction is built: it keeps the last
// explosion, in the castle's local frame.

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace game {

class EnemyCastleBreaker : public engine::Behaviour {
 public:
  engine::Vector3 lastExplosionPoint{0.0f};
  float lastExplosionRadius = 0.0f;
};

}  // namespace game
