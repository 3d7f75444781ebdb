/*
 * Builds tweens of a Transform, or of a getter and setter pair, by two routes. Plain moves, turns
 * and scales wrap the access in lambdas and hand them to To. Shakes, punches and paths fill a
 * WaypointCore with points; it reads the start value in Startup, then samples between neighbouring
 * points at each Render and passes the result to its apply closure. Punch and shake offsets are
 * fixed when the tween is created, while the value they are added to is read when it starts. The
 * transform lambdas hold a bare pointer, so a tween built on them must also get SetTarget.
 */
#include "platform/tween/Shortcuts.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/core/Log.h"
#include "platform/core/Random.h"

namespace engine::tween {
namespace {

// A tween through a list of points: shakes and punches (offsets at even times) and paths (points
// at even speed). `capture` reads the start when the tween starts; a path puts it first.
class WaypointCore : public detail::Core {
 public:
  // Offsets from the start for a punch or shake. For a path these are positions, without the start
  // until Startup inserts it.
  std::vector<Vector3> points;
  // Must match points in size and never decrease, because Sample binary-searches it and uses the
  // same index in both.
  std::vector<float> at;  // 0..1 along the tween, one per point
  bool isPath = false;
  std::function<Vector3()> capture;
  std::function<void(const Vector3&)> apply;

  // Dropping the closures also frees what they captured, such as the shared start value and the
  // caller's getter and setter.
  void Release() override {
    Core::Release();
    capture = nullptr;
    apply = nullptr;
  }

  // Three points land at 0, 0.5 and 1. A single point gets 1, which avoids dividing by zero.
  void SpaceEvenly() {
    at.resize(points.size());
    for (size_t i = 0; i < points.size(); ++i)
      at[i] = points.size() > 1 ? static_cast<float>(i) / static_cast<float>(points.size() - 1) : 1.0f;
  }

 protected:
  void Startup() override {
    // Punches and shakes need this call only for its side effect: the closure stores the start
    // value that apply adds offsets to. The returned value matters to paths alone.
    Vector3 first = capture ? capture() : Vector3(0.0f);
    if (!isPath) return;
    // Runs before the start is inserted; afterwards the start itself would be shifted too. From
    // (1,0,0), a relative point (2,0,0) becomes (3,0,0).
    if (relative)
      for (Vector3& p : points) p += first;
    points.insert(points.begin(), first);
    // The insert left `at` out of step with points, so the times are rebuilt here, and the raw
    // length comes back for the speed conversion.
    float length = SpaceByLength();
    // For a speed-based path, duration holds units per second until now: 10 units at 5 per second
    // become 2 seconds. A speed of 0 gives a duration of 0 rather than a division by zero.
    if (speedBased) duration = duration > 0.0f ? length / duration : 0.0f;
  }

  void Render(int64_t loop, float t) override {
    // The empty check protects Sample, which reads the first and last elements unconditionally.
    if (apply && !points.empty()) apply(Sample(Progress(loop, t)));
  }

 private:
  // Gives each point the share of the total length covered on reaching it, and returns that length
  // in units. Points at x = 0, 3 and 5 get 0, 0.6 and 1.
  float SpaceByLength() {
    at.assign(points.size(), 0.0f);
    float total = 0.0f;
    // The chained assignment advances the running total and stores it as this point's distance.
    for (size_t i = 1; i < points.size(); ++i) at[i] = total += glm::length(points[i] - points[i - 1]);
    // When all points coincide there is no length to divide by, so they are spaced evenly instead.
    if (total > 0.0f)
      for (float& a : at) a /= total;
    else
      SpaceEvenly();
    return total;
  }

  // Eases that overshoot would leave the path; they stop at its ends.
  Vector3 Sample(float u) const {
    // These two exits also guarantee that the search below finds an index from 1 to size - 1, so i
    // - 1 is valid.
    if (u <= at.front()) return points.front();
    if (u >= at.back()) return points.back();
    // Finds the first point later than u. With times 0, 0.6 and 1, u = 0.8 gives i = 2 and f = 0.2
    // / 0.4 = 0.5, halfway along the second segment.
    size_t i = static_cast<size_t>(std::upper_bound(at.begin(), at.end(), u) - at.begin());
    float span = at[i] - at[i - 1];
    float f = span > 0.0f ? (u - at[i - 1]) / span : 1.0f;
    return points[i - 1] + (points[i] - points[i - 1]) * f;
  }
};

// Shared exit for a null transform: no core is created or registered, and `what` only names the
// action in the log.
Tween NoTransform(const char* what) {
  LogF("tween: ", what, " of a null transform; nothing tweens");
  return Tween();
}

// Turns swings per second into a whole count for this duration: 10 a second over 0.4 s gives 4.
// `least` keeps very short or zero durations from producing too few swings for the caller's
// arithmetic.
int Swings(int vibrato, float duration, int least) {
  return std::max(least, static_cast<int>(std::lround(static_cast<float>(vibrato) * duration)));
}

// Rounds the offset, not the final value, so a start of 0.3 with snapping still moves in whole
// steps from 0.3.
Vector3 Snapped(Vector3 v, bool snapping) {
  return snapping ? glm::round(v) : v;
}

// Turns `dir` by up to `degrees` about a random axis.
Vector3 Jitter(const Vector3& dir, float degrees, Random& rng) {
  Vector3 axis(rng.Range(-1.0f, 1.0f), rng.Range(-1.0f, 1.0f), rng.Range(-1.0f, 1.0f));
  // A nearly zero axis has no usable direction and normalizing it would divide by almost nothing,
  // so up stands in.
  if (glm::dot(axis, axis) < 1e-6f) axis = Vec3::up;
  return Quat::AngleAxis(rng.Range(-degrees, degrees), glm::normalize(axis)) * dir;
}

// Each jolt roughly opposes the last; with no randomness they alternate along the diagonal, so a
// shake is the same on every run.
std::vector<Vector3> ShakeOffsets(float duration, const Vector3& strength, int vibrato, float randomness,
                                  bool snapping, bool fadeOut) {
  // At least 2, so that there is one jolt between the two zero offsets and the divisor n - 1 below
  // is not zero.
  const int n = Swings(vibrato, duration, 2);
  randomness = std::clamp(randomness, 0.0f, 180.0f);
  Random& rng = Random::Global();
  Vector3 dir(1.0f);
  // Turning (1,1,1) can push one component up to about 1.73; the clamp keeps each axis within its
  // strength.
  if (randomness > 0.0f) dir = glm::clamp(Jitter(dir, randomness, rng), -1.0f, 1.0f);
  // The list begins and ends with a zero offset, with n - 1 jolts between, so it has n + 1
  // entries.
  std::vector<Vector3> out{Vector3(0.0f)};
  for (int i = 1; i < n; ++i) {
    // With n = 4 the three jolts are scaled by 1, 2/3 and 1/3; the closing zero completes the
    // fade.
    float decay = fadeOut ? 1.0f - static_cast<float>(i - 1) / static_cast<float>(n - 1) : 1.0f;
    out.push_back(Snapped(strength * dir * decay, snapping));
    // Flip first, then jitter, so the random turn is measured from the opposite of the last jolt.
    dir = -dir;
    // The generator is touched only when there is randomness, so a fixed shake does not disturb
    // the global random sequence.
    if (randomness > 0.0f) dir = glm::clamp(Jitter(dir, randomness, rng), -1.0f, 1.0f);
  }
  out.push_back(Vector3(0.0f));
  return out;
}

// Even swings go along `punch`, odd ones against it scaled by elasticity, and all shrink linearly.
// With n = 4 and elasticity 1 the factors are 1, -0.75, 0.5 and -0.25; with elasticity 0 the odd
// ones are zero, so the value returns to the start without crossing it.
std::vector<Vector3> PunchOffsets(const Vector3& punch, float duration, int vibrato, float elasticity,
                                  bool snapping) {
  const int n = Swings(vibrato, duration, 1);
  elasticity = std::clamp(elasticity, 0.0f, 1.0f);
  std::vector<Vector3> out{Vector3(0.0f)};
  for (int i = 0; i < n; ++i) {
    float decay = 1.0f - static_cast<float>(i) / static_cast<float>(n);
    out.push_back(Snapped(punch * (decay * (i % 2 == 0 ? 1.0f : -elasticity)), snapping));
  }
  // This last zero brings the value back to its start.
  out.push_back(Vector3(0.0f));
  return out;
}

// Offsets added to a vector read at start.
Tween OffsetTween(std::function<Vector3()> getter, std::function<void(const Vector3&)> setter,
                  std::vector<Vector3> offsets, float duration) {
  auto core = detail::New<WaypointCore>();
  // Both closures share this heap cell: capture fills it at startup and apply reads it at each
  // step. A local captured by reference would be gone once this function returns.
  auto start = std::make_shared<Vector3>(0.0f);
  // Without a getter the offsets are applied around zero.
  core->capture = [getter = std::move(getter), start] { return *start = getter ? getter() : Vector3(0.0f); };
  core->apply = [setter = std::move(setter), start](const Vector3& offset) {
    if (setter) setter(*start + offset);
  };
  core->points = std::move(offsets);
  // Needed here because Startup returns early for anything but a path and would leave the times
  // empty.
  core->SpaceEvenly();
  core->duration = std::max(0.0f, duration);
  // Replaces the default ease, which would crowd the swings together at one end of the duration.
  core->ease = Ease::Linear;
  detail::Register(core);
  return Tween(std::move(core));
}

// Euler offsets turning the local rotation read at start.
Tween RotationOffsetTween(Transform* t, std::vector<Vector3> offsets, float duration) {
  auto core = detail::New<WaypointCore>();
  auto start = std::make_shared<Quaternion>(Quat::Identity());
  core->capture = [t, start] {
    *start = t->LocalRotation();
    // The start is kept as a quaternion in the shared cell; an offset tween ignores this return
    // value.
    return Vector3(0.0f);
  };
  // The offset is multiplied on the right, so it turns about the object's own axes. It is applied
  // to the stored start each time, so errors do not build up, and a zero offset gives the start
  // back.
  core->apply = [t, start](const Vector3& offset) { t->SetLocalRotation(*start * Quat::Euler(offset)); };
  core->points = std::move(offsets);
  core->SpaceEvenly();
  core->duration = std::max(0.0f, duration);
  core->ease = Ease::Linear;
  detail::Register(core);
  return Tween(std::move(core)).SetTarget(t);
}

// These four helpers pair a getter and a setter for To, PunchVector, ShakeVector and Path. They
// dereference the pointer unchecked, so callers test for null first.
std::function<Vector3()> LocalPositionOf(Transform* t) {
  return [t] { return t->LocalPosition(); };
}
std::function<void(const Vector3&)> SetLocalPositionOf(Transform* t) {
  return [t](const Vector3& v) { t->SetLocalPosition(v); };
}
std::function<Vector3()> LocalScaleOf(Transform* t) {
  return [t] { return t->LocalScale(); };
}
std::function<void(const Vector3&)> SetLocalScaleOf(Transform* t) {
  return [t](const Vector3& v) { t->SetLocalScale(v); };
}

// One axis of a vector property; the other two are read fresh each step.
template <class Get, class SetFn>
Tween AxisTween(Transform* t, int axis, float end, float duration, Get get, SetFn set) {
  // Get and set are pointers to Transform members. Since the setter writes back the current values
  // of the other axes, tweens of x and y on the same transform can run together.
  return To([t, axis, get] { return (t->*get)()[axis]; },
            [t, axis, get, set](float v) {
              Vector3 p = (t->*get)();
              p[axis] = v;
              (t->*set)(p);
            },
            end, duration)
      .SetTarget(t);
}

// `axis` is 0, 1 or 2 for x, y or z and indexes the vector directly.
Tween MoveAxis(Transform* t, int axis, float end, float duration, bool local) {
  if (!t) return NoTransform("move");
  return local ? AxisTween(t, axis, end, duration, &Transform::LocalPosition, &Transform::SetLocalPosition)
               : AxisTween(t, axis, end, duration, &Transform::Position, &Transform::SetPosition);
}

Tween ScaleAxis(Transform* t, int axis, float end, float duration) {
  if (!t) return NoTransform("scale");
  return AxisTween(t, axis, end, duration, &Transform::LocalScale, &Transform::SetLocalScale);
}

Tween RotateEuler(Transform* t, const Vector3& endEuler, float duration, RotateMode mode, bool local) {
  if (!t) return NoTransform("rotate");
  switch (mode) {
    case RotateMode::Fast: {
      // Converting to a quaternion drops whole turns, so an end of 720 degrees is the same as 0 in
      // this mode.
      Quaternion end = Quat::Euler(endEuler);
      return local ? To([t] { return t->LocalRotation(); },
                        [t](const Quaternion& q) { t->SetLocalRotation(q); }, end, duration)
                         .SetTarget(t)
                   : To([t] { return t->Rotation(); }, [t](const Quaternion& q) { t->SetRotation(q); }, end,
                        duration)
                         .SetTarget(t);
    }
    case RotateMode::Beyond360:
      // Tweens the three angles as a plain vector from those read off the transform, which is what
      // keeps turns beyond 360 degrees.
      return local ? To([t] { return t->LocalEulerAngles(); },
                        [t](const Vector3& e) { t->SetLocalEulerAngles(e); }, endEuler, duration)
                         .SetTarget(t)
                   : To([t] { return t->EulerAngles(); }, [t](const Vector3& e) { t->SetEulerAngles(e); },
                        endEuler, duration)
                         .SetTarget(t);
    case RotateMode::Additive: {
      // The tween's own value is the rotation it has added so far; each step adds the difference.
      auto added = std::make_shared<Vector3>(0.0f);
      Space space = local ? Space::Self : Space::World;
      // Going to 90 degrees, a step from 30 to 45 rotates by 15. Playing backwards gives negative
      // differences, which take the added rotation off again.
      return To([added] { return *added; },
                [t, added, space](const Vector3& v) {
                  // Must run before `added` is updated, or the difference would be zero.
                  t->Rotate(v - *added, space);
                  *added = v;
                },
                endEuler, duration)
          .SetTarget(t);
    }
  }
  // Reached only for a mode value outside the enum; gives an empty handle.
  return Tween();
}

}  // namespace

Tween Move(Transform* t, const Vector3& end, float duration) {
  if (!t) return NoTransform("move");
  return To([t] { return t->Position(); }, [t](const Vector3& v) { t->SetPosition(v); }, end, duration)
      .SetTarget(t);
}
Tween MoveX(Transform* t, float end, float duration) {
  return MoveAxis(t, 0, end, duration, false);
}
Tween MoveY(Transform* t, float end, float duration) {
  return MoveAxis(t, 1, end, duration, false);
}
Tween MoveZ(Transform* t, float end, float duration) {
  return MoveAxis(t, 2, end, duration, false);
}
Tween LocalMove(Transform* t, const Vector3& end, float duration) {
  if (!t) return NoTransform("move");
  return To(LocalPositionOf(t), SetLocalPositionOf(t), end, duration).SetTarget(t);
}
Tween LocalMoveX(Transform* t, float end, float duration) {
  return MoveAxis(t, 0, end, duration, true);
}
Tween LocalMoveY(Transform* t, float end, float duration) {
  return MoveAxis(t, 1, end, duration, true);
}
Tween LocalMoveZ(Transform* t, float end, float duration) {
  return MoveAxis(t, 2, end, duration, true);
}

// The last argument selects world space here and local space in LocalRotate below.
Tween Rotate(Transform* t, const Vector3& endEuler, float duration, RotateMode mode) {
  return RotateEuler(t, endEuler, duration, mode, false);
}
Tween Rotate(Transform* t, const Quaternion& end, float duration) {
  if (!t) return NoTransform("rotate");
  return To([t] { return t->Rotation(); }, [t](const Quaternion& q) { t->SetRotation(q); }, end, duration)
      .SetTarget(t);
}
Tween LocalRotate(Transform* t, const Vector3& endEuler, float duration, RotateMode mode) {
  return RotateEuler(t, endEuler, duration, mode, true);
}
Tween LocalRotate(Transform* t, const Quaternion& end, float duration) {
  if (!t) return NoTransform("rotate");
  return To([t] { return t->LocalRotation(); }, [t](const Quaternion& q) { t->SetLocalRotation(q); }, end,
            duration)
      .SetTarget(t);
}

Tween LocalRotateZ(Transform* t, float endZ, float duration) {
  if (!t) return NoTransform("rotate");
  // x and y are read once at start: reading euler angles back each step could flip them.
  auto base = std::make_shared<Vector3>(0.0f);
  // The getter also stores x and y in `base`, so it has to run before the setter. Changes that
  // other code makes to x or y during the tween are overwritten.
  return To([t, base] { return (*base = t->LocalEulerAngles()).z; },
            [t, base](float z) {
              t->SetLocalEulerAngles({base->x, base->y, z});
            },
            endZ, duration)
      .SetTarget(t);
}

Tween Scale(Transform* t, const Vector3& end, float duration) {
  if (!t) return NoTransform("scale");
  return To(LocalScaleOf(t), SetLocalScaleOf(t), end, duration).SetTarget(t);
}
// Uniform scale: the one value is used for all three axes.
Tween Scale(Transform* t, float end, float duration) {
  return Scale(t, Vector3(end), duration);
}
Tween ScaleX(Transform* t, float end, float duration) {
  return ScaleAxis(t, 0, end, duration);
}
Tween ScaleY(Transform* t, float end, float duration) {
  return ScaleAxis(t, 1, end, duration);
}
Tween ScaleZ(Transform* t, float end, float duration) {
  return ScaleAxis(t, 2, end, duration);
}

Tween PunchVector(std::function<Vector3()> getter, std::function<void(const Vector3&)> setter,
                  const Vector3& punch, float duration, int vibrato, float elasticity, bool snapping) {
  // The same duration sets both the number of swings and the tween's length, so the swing rate
  // stays at `vibrato` a second.
  return OffsetTween(std::move(getter), std::move(setter),
                     PunchOffsets(punch, duration, vibrato, elasticity, snapping), duration);
}

Tween ShakeVector(std::function<Vector3()> getter, std::function<void(const Vector3&)> setter, float duration,
                  const Vector3& strength, int vibrato, float randomness, bool snapping, bool fadeOut) {
  // The random jolts are drawn here, once, so looping or restarting the tween repeats the same
  // shake.
  return OffsetTween(std::move(getter), std::move(setter),
                     ShakeOffsets(duration, strength, vibrato, randomness, snapping, fadeOut), duration);
}

Tween PunchPosition(Transform* t, const Vector3& punch, float duration, int vibrato, float elasticity,
                    bool snapping) {
  if (!t) return NoTransform("punch");
  return PunchVector(LocalPositionOf(t), SetLocalPositionOf(t), punch, duration, vibrato, elasticity,
                     snapping)
      .SetTarget(t);
}
Tween PunchRotation(Transform* t, const Vector3& punch, float duration, int vibrato, float elasticity) {
  if (!t) return NoTransform("punch");
  // Uses quaternions instead of PunchVector, so the start rotation is never read back as euler
  // angles. Snapping is off.
  return RotationOffsetTween(t, PunchOffsets(punch, duration, vibrato, elasticity, false), duration);
}
Tween PunchScale(Transform* t, const Vector3& punch, float duration, int vibrato, float elasticity) {
  if (!t) return NoTransform("punch");
  return PunchVector(LocalScaleOf(t), SetLocalScaleOf(t), punch, duration, vibrato, elasticity).SetTarget(t);
}

Tween ShakePosition(Transform* t, float duration, const Vector3& strength, int vibrato, float randomness,
                    bool snapping, bool fadeOut) {
  if (!t) return NoTransform("shake");
  return ShakeVector(LocalPositionOf(t), SetLocalPositionOf(t), duration, strength, vibrato, randomness,
                     snapping, fadeOut)
      .SetTarget(t);
}
Tween ShakePosition(Transform* t, float duration, float strength, int vibrato, float randomness,
                    bool snapping, bool fadeOut) {
  // The same strength on each axis, passed to the vector form, which also does the null check.
  return ShakePosition(t, duration, Vector3(strength), vibrato, randomness, snapping, fadeOut);
}
Tween ShakeRotation(Transform* t, float duration, const Vector3& strength, int vibrato, float randomness,
                    bool fadeOut) {
  if (!t) return NoTransform("shake");
  return RotationOffsetTween(t, ShakeOffsets(duration, strength, vibrato, randomness, false, fadeOut),
                             duration);
}
Tween ShakeScale(Transform* t, float duration, const Vector3& strength, int vibrato, float randomness,
                 bool fadeOut) {
  if (!t) return NoTransform("shake");
  return ShakeVector(LocalScaleOf(t), SetLocalScaleOf(t), duration, strength, vibrato, randomness, false,
                     fadeOut)
      .SetTarget(t);
}

Tween Path(Transform* t, std::vector<Vector3> points, float duration, bool local) {
  if (!t) return NoTransform("path");
  auto core = detail::New<WaypointCore>();
  core->isPath = true;
  // An empty list is allowed: Startup then leaves just the start position, and the transform stays
  // where it is.
  core->points = std::move(points);
  if (local) {
    core->capture = LocalPositionOf(t);
    core->apply = SetLocalPositionOf(t);
  } else {
    core->capture = [t] { return t->Position(); };
    core->apply = [t](const Vector3& p) { t->SetPosition(p); };
  }
  // Unlike punches and shakes, a path keeps the default ease. Its spacing waits for Startup, since
  // the length depends on the start position.
  core->duration = std::max(0.0f, duration);
  detail::Register(core);
  return Tween(std::move(core)).SetTarget(t);
}

}  // namespace engine::tween
