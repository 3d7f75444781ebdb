/*
 * Keeps a percent along a spline and turns it into a sample that places the object. The update
 * callbacks go through Move(), which changes the percent, raises the end events and then calls
 * Rebuild(). SetPercent(), Awake() and a rebuilt spline reach Rebuild() without moving. It fills
 * result_, which Apply() writes to the transform.
 */
#include "platform/spline/SplineFollower.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"

namespace engine {

void SplineFollower::Describe(Fields<SplineFollower>& f) {
  f.Field("spline", &SplineFollower::spline)
      .Field("follow", &SplineFollower::follow)
      .Field("followSpeed", &SplineFollower::followSpeed)
      .Field("direction", &SplineFollower::direction)
      .Field("updateMethod", &SplineFollower::updateMethod)
      .Field("wrapMode", &SplineFollower::wrapMode)
      .Field("startPercent", &SplineFollower::startPercent)
      .Field("applyPosition", &SplineFollower::applyPosition)
      .Field("applyRotation", &SplineFollower::applyRotation)
      .Field("positionOffset", &SplineFollower::positionOffset)
      .Field("rotationOffset", &SplineFollower::rotationOffset)
      .Field("onEndReached", &SplineFollower::onEndReached)
      .Field("onBeginningReached", &SplineFollower::onBeginningReached)
      .Method("Rebuild", &SplineFollower::Rebuild);
}

void SplineFollower::Awake() {
  // Registers with the updater, which is how later rebuilds of the spline reach this follower.
  SplineUser::Awake();
  percent_ = ClampPercent(startPercent);
  Rebuild();
}

void SplineFollower::SetPercent(double percent) {
  percent_ = ClampPercent(percent);
  Rebuild();
}

void SplineFollower::Update() {
  if (follow && updateMethod == SplineUpdateMethod::Update)
    Move(static_cast<double>(followSpeed) * Time::DeltaTime());
}

void SplineFollower::FixedUpdate() {
  if (follow && updateMethod == SplineUpdateMethod::FixedUpdate)
    Move(static_cast<double>(followSpeed) * Time::DeltaTime());
}

void SplineFollower::Move(double distance) {
  SplineComputer* s = spline.Get();
  if (!s || !std::isfinite(distance)) return;
  double length = s->CalculateLength();
  double before = percent_;
  // A negative distance reverses the follow direction: Backward with -2 moves forward by 2.
  bool forward = (direction == SplineDirection::Forward) == (distance >= 0.0);
  if (length > 0.0 && wrapMode == SplineWrapMode::Loop && s->IsClosed()) {
    double raw = before + (forward ? 1.0 : -1.0) * std::fabs(distance) / length;
    // On a closed length of 10, moving 3 from 0.9 gives raw 1.2 and lands on 0.2. Several laps in
    // one step still raise the event once.
    percent_ = raw - std::floor(raw);
    if (raw >= 1.0) onEndReached.Invoke();
    if (raw < 0.0) onBeginningReached.Invoke();
  } else {
    percent_ = s->Travel(before, std::fabs(distance),
                         forward ? SplineDirection::Forward : SplineDirection::Backward);
    // Testing the old percent keeps a follower resting at the end from raising the event again.
    // Listeners run before Rebuild(), so Result() still holds the previous sample.
    if (forward && percent_ >= 1.0 && before < 1.0) onEndReached.Invoke();
    if (!forward && percent_ <= 0.0 && before > 0.0) onBeginningReached.Invoke();
  }
  Rebuild();
}

void SplineFollower::Rebuild() {
  SplineComputer* s = spline.Get();
  if (!s) return;
  s->Evaluate(percent_, result_);
  Apply();
}

void SplineFollower::Apply() {
  Transform* t = GetTransform();
  if (!t) return;
  if (applyPosition)
    t->SetPosition(result_.position + result_.right * positionOffset.x + result_.up * positionOffset.y +
                   result_.forward * positionOffset.z);
  if (applyRotation) t->SetRotation(result_.rotation * Quat::Euler(rotationOffset));
}

}  // namespace engine
