#pragma once
// Stand-in until the power-ups are built: keeps the magnet's virtual per-frame step for the dispatcher.

#include "platform/core/Component.h"

namespace game {

class MagnetPowerup : public engine::Behaviour {
 public:
  virtual void _Update() {}
};

}  // namespace game
