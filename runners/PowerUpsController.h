#pragma once
// The power-ups. Stand-in until the power-ups are built: fever is the only state the run reads, and
// it counts how often every power-up was ended so the runner's calls can be observed.

#include "platform/core/Component.h"

namespace game {

class PowerUpsController : public engine::Behaviour {
 public:
  bool isFever = false;
  int disabled = 0;
  // Ends every power-up; the runner loses the invincibility they gave.
  void DisablePowerUps();
  void ActivateFever(float) { isFever = true; }
};

}  // namespace game
