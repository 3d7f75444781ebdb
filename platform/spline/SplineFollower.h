#pragma once
// SplineFollower: moves its object along a spline at a speed in units per second (scaled time),
// forward or backward, in the frame update or in the physics step. It stops at the ends (a closed
// spline wraps around when `wrapMode` is Loop) and reports reaching them.
//
// The applied rotation is the spline's own (its forward), whichever way the follower moves; a
// rotationOffset of (0, 180, 0) faces a backward runner the way it goes. A follower should not sit
// on the object of a local-space spline it follows: moving the object would move the spline.

#include "platform/core/SceneEvent.h"
#include "platform/spline/SplineUser.h"

namespace engine {

enum class SplineUpdateMethod { Update, FixedUpdate };
ENGINE_ENUM_NAMES(SplineUpdateMethod, "Update", "FixedUpdate")

enum class SplineWrapMode { Clamp, Loop };
ENGINE_ENUM_NAMES(SplineWrapMode, "Clamp", "Loop")

class SplineFollower : public SplineUser {
 public:
  // Moves on its own each update; off, the follower only stays on the spline at its percent.
  bool follow = true;
  float followSpeed = 1.0f;
  SplineDirection direction = SplineDirection::Forward;
  SplineUpdateMethod updateMethod = SplineUpdateMethod::Update;
  // Loop only wraps a closed spline; an open one always stops at its ends.
  SplineWrapMode wrapMode = SplineWrapMode::Clamp;
  double startPercent = 0.0;
  bool applyPosition = true;
  bool applyRotation = true;
  // Offsets in the frame of the sample (x right, y up, z forward) and euler degrees on top of it.
  Vector3 positionOffset{0.0f};
  Vector3 rotationOffset{0.0f};
  // Raised once each time the follower arrives at percent 1 (moving forward) or 0 (backward).
  SceneEvent onEndReached;
  SceneEvent onBeginningReached;

  static void Describe(Fields<SplineFollower>& f);

  double Percent() const { return percent_; }
  // Puts the follower at `percent` (clamped) and applies it at once.
  void SetPercent(double percent);
  // The sample the follower stands on.
  const SplineSample& Result() const { return result_; }
  // Moves by `distance` units in the follow direction now, as an update would.
  void Move(double distance);
  // Samples the spline again at the current percent and applies it (after the spline or the
  // percent changed outside an update).
  void Rebuild();

 protected:
  void Awake() override;
  void Update() override;
  void FixedUpdate() override;
  void OnSplineRebuilt() override { Rebuild(); }

 private:
  void Apply();

  double percent_ = 0.0;
  SplineSample result_;
};

}  // namespace engine
