#pragma once
// A vehicle's damage: obstacles unwind its rope limbs a group at a time, shrink the figure's
// growth, and once a group at or past `dieTarget` is lost the rider is thrown off.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "platform/tween/TweenId.h"
#include "rope/HealthListner.h"

namespace engine {
class Collider;
}

namespace game {

class BikeHealthListner : public engine::Behaviour {
 public:
  using PartsGroup = HealthListner::PartsGroup;

  std::vector<PartsGroup> motocycleGroups;  // in the order hits destroy them
  bool isDestroying = false;
  int dieTarget = 0;
  int getRidTween = 666999;
  bool isWitingForRid = false;

  void DestroyPart();
  void CancleRid();

  void OnTriggerEnter(engine::Collider& other) override;

  static void Describe(engine::Fields<BikeHealthListner>& f);
};

}  // namespace game
