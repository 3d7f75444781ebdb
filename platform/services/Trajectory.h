#pragma once
// The projectile-trajectory helper: the launch velocity that carries a body from a start point to
// a target in a given time under gravity, and the points of that arc.
//
//   Vector3 v = engine::Trajectory::LaunchVelocity(start, target, 0.8f);  // global gravity
//   launcher->Launch(v);
//
// On the arc p(t) = start + v t + g t^2 / 2, so v = (target - start) / T - g T / 2; its vertical
// part is (target y - start y) / T + |g| T / 2 for a gravity pointing down.

#include <functional>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "platform/core/Math.h"

namespace engine {

namespace Trajectory {

// The exact launch velocity of the arc. A time of 0 or less gives a zero velocity (logged).
Vector3 LaunchVelocity(const Vector3& start, const Vector3& target, float time, const Vector3& gravity);
Vector3 LaunchVelocity(const Vector3& start, const Vector3& target, float time);
// The launch velocity for a body moved by fixed steps of semi-implicit Euler (v += g dt, then
// x += v dt), as the physics step does. Such a body falls g dt T / 2 short of the exact arc at T
// (0.27 units for T = 1 s under gravity 26.9 at 0.02 s steps); this velocity makes it arrive at
// the target after round(T / step) steps instead.
Vector3 LaunchVelocityForFixedStep(const Vector3& start, const Vector3& target, float time,
                                   const Vector3& gravity, float step);

// Where a body launched from `start` with `velocity` is after `t` seconds.
Vector3 PositionAt(const Vector3& start, const Vector3& velocity, const Vector3& gravity, float t);
// The arc from `start` toward `target` in `time`: floor(|v| - 0.5) points at equal time steps of
// time / |v|, the first one step after the start (v the launch velocity). At most 10000 points.
std::vector<Vector3> ArcPoints(const Vector3& start, const Vector3& target, float time,
                               const Vector3& gravity);
std::vector<Vector3> ArcPoints(const Vector3& start, const Vector3& target, float time);

// The global gravity the helper uses: the physics module's once it sets its source, else the
// project's setting. Kept per runtime.
Vector3 Gravity();
void SetGravitySource(std::function<Vector3()> source);

}  // namespace Trajectory

// The body side of a launch: whatever moves the object (the physics module's rigid body, or a
// test's integrator) takes the velocity through this.
class BodyVelocity {
 public:
  virtual ~BodyVelocity() = default;
  virtual void SetVelocity(const Vector3& velocity) = 0;
};

// The launch component as game code finds it, by interface, on the object to launch.
class Launcher {
 public:
  virtual ~Launcher() = default;
  // Sets the body's velocity; false (and nothing happens) when there is no body.
  virtual bool Launch(const Vector3& velocity) = 0;
};

// The launch component: hands a velocity to the BodyVelocity on its own object.
class TrajectoryLauncher : public Behaviour, public Launcher {
 public:
  static void Describe(Fields<TrajectoryLauncher>&);
  bool Launch(const Vector3& velocity) override;
  // Launches this object from where it stands to `target` in `time` under the global gravity.
  bool LaunchTo(const Vector3& target, float time);
  BodyVelocity* Body() const;

 private:
  bool warned_ = false;
};

}  // namespace engine
