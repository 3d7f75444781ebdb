#pragma once
// The ridable vehicle. Stand-in until the vehicle is built: it keeps the wheelie switch, counts the
// ground-collider switch-offs and keeps the per-frame step the update dispatcher drives.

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
