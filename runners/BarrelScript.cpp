/*
 * Puts two spline followers and a trigger object on a level's track, then tweens the followers to
 * their target percents. StartRolling uses the speeds and spots that UpdateBarrelsSettings stored
 * last, or the fields' own values if it has not run.
 */
#include "runners/BarrelScript.h"

#include "platform/spline/SplineComputer.h"
#include "runners/FollowerTweens.h"

namespace game {

void BarrelScript::Describe(engine::Fields<BarrelScript>& f) {
  f.Field("barrelA", &BarrelScript::barrelA)
      .Field("barrelB", &BarrelScript::barrelB)
      .Field("barrelASpeed", &BarrelScript::barrelASpeed)
      .Field("barrelBSpeed", &BarrelScript::barrelBSpeed)
      .Field("barrelSpotA", &BarrelScript::barrelSpotA)
      .Field("barrelSpotB", &BarrelScript::barrelSpotB)
      .Field("trigger", &BarrelScript::trigger);
  f.Method("StartRolling", &BarrelScript::StartRolling);
}

void BarrelScript::UpdateBarrelsSettings(float barrelAStartPoint, float barrelBStartPoint, float speedA,
                                         float speedB, float targetA, float targetB, float triggerPosition,
                                         engine::SplineComputer* levelSpline) {
  // Without a spline nothing at all is stored, so the earlier settings stay whole.
  if (!levelSpline) return;
  barrelASpeed = speedA;
  barrelBSpeed = speedB;
  auto place = [levelSpline](engine::SplineFollower* barrel, float start) {
    if (!barrel) return;
    barrel->spline.Reset(levelSpline);
    barrel->SetPercent(start);
    barrel->Rebuild();
  };
  place(barrelA.Get(), barrelAStartPoint);
  place(barrelB.Get(), barrelBStartPoint);
  barrelSpotA = targetA;
  barrelSpotB = targetB;
  if (trigger) {
    // Unlike the barrels' percents, the trigger's counts back from the far end: 0.25 puts it at
    // percent 0.75.
    engine::SplineSample s = levelSpline->Evaluate(1.0 - triggerPosition);
    trigger->GetTransform()->SetPosition(s.position);
    trigger->GetTransform()->SetForward(s.forward);
  }
  targetAP = levelSpline->EvaluatePosition(targetA);
  targetBP = levelSpline->EvaluatePosition(targetB);
}

void BarrelScript::StartRolling() {
  // The speed is passed on as a duration, so a larger value makes a slower roll.
  if (barrelA) TweenFollowerPercent(barrelA, barrelSpotA, barrelASpeed);
  if (barrelB) TweenFollowerPercent(barrelB, barrelSpotB, barrelBSpeed);
}

}  // namespace game
