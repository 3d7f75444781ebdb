#pragma once
// Stand-in until the castle destruction is built: keeps the last explosion, in the castle's own frame.

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace game {

class EnemyCastleBreaker : public engine::Behaviour {
 public:
  engine::Vector3 lastExplosionPoint{0.0f};
  float lastExplosionRadius = 0.0f;
};

}  // namespace game
