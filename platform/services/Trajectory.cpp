/*
 * Solves for the velocity that takes a body to a target in a given time, samples the resulting
 * arc, and passes velocities to a body. The solvers and ArcPoints first check the flight time, and
 * answer with a zero velocity or no points when it is unusable. Overloads without a gravity
 * argument ask Gravity() at each call, so they follow a source that changes.
 */
#include "platform/services/Trajectory.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Project.h"
#include "platform/core/Runtime.h"
#include "platform/core/Transform.h"

namespace engine {

void TrajectoryLauncher::Describe(Fields<TrajectoryLauncher>&) {}

namespace {

struct GravitySource {
  std::function<Vector3()> source;
};

constexpr size_t kMaxArcPoints = 10000;

bool TimeIsUsable(float time) {
  // Written so that NaN fails too, along with zero, negative and infinite times.
  if (time > 0.0f && std::isfinite(time)) return true;
  LogF("Trajectory: a flight time of ", time, " s cannot reach a target; no launch velocity");
  return false;
}

}  // namespace

namespace Trajectory {

Vector3 LaunchVelocity(const Vector3& start, const Vector3& target, float time, const Vector3& gravity) {
  if (!TimeIsUsable(time)) return Vector3(0.0f);
  // From the origin to (4, 0, 0) in 2 s under gravity (0, -10, 0): (2, 0, 0) - (0, -10, 0) = (2,
  // 10, 0).
  return (target - start) / time - gravity * (time * 0.5f);
}

Vector3 LaunchVelocity(const Vector3& start, const Vector3& target, float time) {
  return LaunchVelocity(start, target, time, Gravity());
}

Vector3 LaunchVelocityForFixedStep(const Vector3& start, const Vector3& target, float time,
                                   const Vector3& gravity, float step) {
  if (!TimeIsUsable(time)) return Vector3(0.0f);
  if (!(step > 0.0f)) return LaunchVelocity(start, target, time, gravity);
  // After n steps: x_n = x_0 + n dt v_0 + g dt^2 n (n + 1) / 2.
  float n = std::max(1.0f, std::round(time / step));
  // The flight lasts n * step, not `time`: 1.1 s at 0.25 s steps rounds to 4 steps, or 1 s. The
  // minimum of one step keeps the divisor above zero.
  return (target - start) / (n * step) - gravity * ((n + 1.0f) * step * 0.5f);
}

Vector3 PositionAt(const Vector3& start, const Vector3& velocity, const Vector3& gravity, float t) {
  return start + velocity * t + gravity * (0.5f * t * t);
}

std::vector<Vector3> ArcPoints(const Vector3& start, const Vector3& target, float time,
                               const Vector3& gravity) {
  std::vector<Vector3> points;
  if (!TimeIsUsable(time)) return points;
  Vector3 v = LaunchVelocity(start, target, time, gravity);
  float speed = glm::length(v);
  float count = std::floor(speed - 0.5f);
  // A speed below 1.5 gives no points, which also keeps a zero speed out of the division below;
  // NaN ends here too.
  if (!(count >= 1.0f)) return points;
  if (count > static_cast<float>(kMaxArcPoints)) {
    LogF("Trajectory: ", count, " arc points asked for; keeping ", kMaxArcPoints);
    count = static_cast<float>(kMaxArcPoints);
  }
  // At speed 10.2 there are 9 points, the last at 9 / 10.2 of the time, so the arc stops short of
  // the target. The cap leaves this spacing alone and cuts off the far end.
  float dt = time / speed;
  points.reserve(static_cast<size_t>(count));
  for (int k = 1; k <= static_cast<int>(count); ++k)
    points.push_back(PositionAt(start, v, gravity, dt * static_cast<float>(k)));
  return points;
}

std::vector<Vector3> ArcPoints(const Vector3& start, const Vector3& target, float time) {
  return ArcPoints(start, target, time, Gravity());
}

Vector3 Gravity() {
  // Without a runtime, or with an empty source, the project's setting answers.
  if (auto* rt = Runtime::Current())
    if (auto* g = rt->FindService<GravitySource>(); g && g->source) return g->source();
  return Project::Settings().gravity;
}

void SetGravitySource(std::function<Vector3()> source) {
  Runtime::Get().Service<GravitySource>().source = std::move(source);
}

}  // namespace Trajectory

BodyVelocity* TrajectoryLauncher::Body() const {
  return GetComponent<BodyVelocity>();
}

bool TrajectoryLauncher::Launch(const Vector3& velocity) {
  BodyVelocity* body = Body();
  if (!body) {
    // Logged once per component, so a launch repeated every frame does not flood the log.
    if (!warned_) LogF("TrajectoryLauncher on '", Name(), "': no body on the object to launch");
    warned_ = true;
    return false;
  }
  body->SetVelocity(velocity);
  return true;
}

bool TrajectoryLauncher::LaunchTo(const Vector3& target, float time) {
  return Launch(Trajectory::LaunchVelocity(GetTransform()->Position(), target, time));
}

}  // namespace engine
