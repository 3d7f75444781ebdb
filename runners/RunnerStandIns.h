#pragma once
// Stand-ins of the power-ups, hats, puppets and finishes the runner calls, until their subsystems
// are built. Each keeps what it was last asked for, so the runner's calls can be observed.

#include "core/GameTypes.h"
#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "platform/core/Math.h"
#include "platform/core/Transform.h"

namespace game {

// Stand-in of the power-ups: fever is the only state the run reads.
class PowerUpsController : public engine::Behaviour {
 public:
  bool isFever = false;
  int disabled = 0;
  // Ends every power-up; the runner loses the invincibility they gave.
  void DisablePowerUps();
  void ActivateFever(float) { isFever = true; }
};

// Stand-ins of the pickups' and finishes' components the contact dispatcher reaches.
class CollectableHat : public engine::Behaviour {
 public:
  int collected = 0;
  void CollectHat() { ++collected; }
};

class CostumePuppet : public engine::Behaviour {
 public:
  int my_skin_id = 0;
  static void Describe(engine::Fields<CostumePuppet>& f);
};

class FinishHandler : public engine::Behaviour {
 public:
  int engaged = 0;
  // Stand-in: marks the finish active, which ends the run's own steps.
  virtual void Engage();
};

}  // namespace game
