#pragma once
// Stand-in until the power-ups are built: keeps the fever flag and counts the run's power-up endings.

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
