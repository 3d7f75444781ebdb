#pragma once
// The magnet power-up. Stand-in until the power-ups are built: it keeps the per-frame step the
// update dispatcher drives, virtual so the dispatcher's order can be watched.

#include "platform/core/Component.h"

namespace game {

class MagnetPowerup : public engine::Behaviour {
 public:
  virtual void _Update() {}
};

}  // namespace game
