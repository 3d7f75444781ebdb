#pragma once
// Stand-in until the looks manager and hats are built: counts the hat pickups the runner collects.

#include "platform/core/Component.h"

namespace game {

class CollectableHat : public engine::Behaviour {
 public:
  int collected = 0;
  void CollectHat() { ++collected; }
};

}  // namespace game
