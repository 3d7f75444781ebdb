#pragma once
// Two barrels that roll down the track spline toward their spots, each in its own time.

#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "platform/core/GameObject.h"
#include "platform/spline/SplineFollower.h"

namespace game {

class BarrelScript : public engine::Behaviour {
 public:
  engine::Ref<engine::SplineFollower> barrelA;
  engine::Ref<engine::SplineFollower> barrelB;
  float barrelASpeed = 1.0f;  // seconds of the roll
  float barrelBSpeed = 1.0f;
  float barrelSpotA = 0.0f;  // target percents
  float barrelSpotB = 0.0f;
  engine::Ref<engine::GameObject> trigger;
  engine::Vector3 targetAP{0.0f};
  engine::Vector3 targetBP{0.0f};

  void UpdateBarrelsSettings(float barrelAStartPoint, float barrelBStartPoint, float speedA, float speedB,
                             float targetA, float targetB, float triggerPosition,
                             engine::SplineComputer* levelSpline);
  void StartRolling();

  static void Describe(engine::Fields<BarrelScript>& f);
};

}  // namespace game
