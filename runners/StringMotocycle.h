#pragma once
// Stand-in until the vehicle is built: keeps the wheelie switch, ground-collider offs and dispatcher step.

#include "platform/core/Component.h"

namespace game {

class StringMotocycle : public engine::Behaviour {
 public:
  bool canDoWheelie = true;
  int groundColliderOffs = 0;
  virtual void _Update() {}
  void DisableMyGroundCollider() { ++groundColliderOffs; }
};

}  // namespace game
