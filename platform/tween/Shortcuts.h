#pragma once
// Ready-made tweens of a Transform: move, rotate, scale, punch, shake, and paths through points.
// Each sets the transform as its target, so destroying the object kills its tweens quietly and
// Kill(transform) finds them. A null transform gives an empty handle and a log line.
//
//   Move(t, {0, 0, 5}, 1.0f);                        // world position
//   LocalMoveY(t, 2.0f, 0.3f).SetRelative();          // one axis, by an offset
//   Rotate(t, {0, 720, 0}, 2.0f, RotateMode::Beyond360);
//   ShakePosition(t, 0.4f, 0.2f);                     // local position, back to where it was
//   Path(t, {{0, 0, 5}, {3, 0, 5}}, 2.0f).SetEase(Ease::Linear);

#include <functional>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Transform.h"
#include "platform/tween/Tween.h"

namespace engine::tween {

enum class RotateMode {
  Fast,       // the shortest way to the end rotation
  Beyond360,  // euler angles interpolated as given: 0 -> 720 spins twice
  Additive,   // the angles are added to the rotation as it is each step, so other changes stay
};

// Positions (world or local; the axis forms keep the other two axes as they are each step).
Tween Move(Transform* t, const Vector3& end, float duration);
Tween MoveX(Transform* t, float end, float duration);
Tween MoveY(Transform* t, float end, float duration);
Tween MoveZ(Transform* t, float end, float duration);
Tween LocalMove(Transform* t, const Vector3& end, float duration);
Tween LocalMoveX(Transform* t, float end, float duration);
Tween LocalMoveY(Transform* t, float end, float duration);
Tween LocalMoveZ(Transform* t, float end, float duration);

// Rotations: euler degrees with a mode, or a quaternion (always the short way).
Tween Rotate(Transform* t, const Vector3& endEuler, float duration, RotateMode mode = RotateMode::Fast);
Tween Rotate(Transform* t, const Quaternion& end, float duration);
Tween LocalRotate(Transform* t, const Vector3& endEuler, float duration, RotateMode mode = RotateMode::Fast);
Tween LocalRotate(Transform* t, const Quaternion& end, float duration);
// The local euler z angle alone, interpolated as given (like Beyond360); x and y stay.
Tween LocalRotateZ(Transform* t, float endZ, float duration);

// Local scale.
Tween Scale(Transform* t, const Vector3& end, float duration);
Tween Scale(Transform* t, float end, float duration);
Tween ScaleX(Transform* t, float end, float duration);
Tween ScaleY(Transform* t, float end, float duration);
Tween ScaleZ(Transform* t, float end, float duration);

// Punch: a kick by `punch` that swings back and forth `vibrato` times a second, dying out, and
// ends where it began. `elasticity` in [0,1] is how far the swings go past the start.
// Shake: `vibrato` random jolts a second of up to `strength` on each axis; `randomness` in degrees
// (0..180) is how far each jolt may turn from the opposite of the last one, and 0 gives the same
// shake every time. `fadeOut` shrinks the jolts to nothing by the end; `snapping` rounds them to
// whole units. Both work on local position, local rotation (euler degrees) or local scale, use a
// linear ease by default and end at the value they started from.
Tween PunchPosition(Transform* t, const Vector3& punch, float duration, int vibrato = 10,
                    float elasticity = 1.0f, bool snapping = false);
Tween PunchRotation(Transform* t, const Vector3& punch, float duration, int vibrato = 10,
                    float elasticity = 1.0f);
Tween PunchScale(Transform* t, const Vector3& punch, float duration, int vibrato = 10,
                 float elasticity = 1.0f);
Tween ShakePosition(Transform* t, float duration, const Vector3& strength, int vibrato = 10,
                    float randomness = 90.0f, bool snapping = false, bool fadeOut = true);
Tween ShakePosition(Transform* t, float duration, float strength = 1.0f, int vibrato = 10,
                    float randomness = 90.0f, bool snapping = false, bool fadeOut = true);
Tween ShakeRotation(Transform* t, float duration, const Vector3& strength, int vibrato = 10,
                    float randomness = 90.0f, bool fadeOut = true);
Tween ShakeScale(Transform* t, float duration, const Vector3& strength, int vibrato = 10,
                 float randomness = 90.0f, bool fadeOut = true);

// Punch and shake of any vector value read and written through a getter and setter (a rect's
// anchored position: z of 0 in and out, and a strength with z 0). Set a target on the result.
Tween PunchVector(std::function<Vector3()> getter, std::function<void(const Vector3&)> setter,
                  const Vector3& punch, float duration, int vibrato = 10, float elasticity = 1.0f,
                  bool snapping = false);
Tween ShakeVector(std::function<Vector3()> getter, std::function<void(const Vector3&)> setter, float duration,
                  const Vector3& strength, int vibrato = 10, float randomness = 90.0f, bool snapping = false,
                  bool fadeOut = true);

// Moves from where the transform is at start through `points` along straight segments at an even
// speed over the whole length (the ease shapes progress along it). SetRelative makes the points
// offsets from the start; SetSpeedBased takes the duration as units per second.
Tween Path(Transform* t, std::vector<Vector3> points, float duration, bool local = false);

}  // namespace engine::tween
