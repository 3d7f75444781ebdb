#pragma once
// A hat pickup on the track. Stand-in until the looks manager and hats are built: it counts the
// pickups so the contact dispatcher's calls can be observed.

#include "platform/core/Component.h"

namespace game {

class CollectableHat : public engine::Behaviour {
 public:
  int collected = 0;
  void CollectHat() { ++collected; }
};

}  // namespace game
