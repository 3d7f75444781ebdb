/*
 * Checks the ballistic helpers against two models of flight: the exact parabola, and a body moved
 * in fixed steps that gains speed before it moves. The two land in different places for the same
 * launch velocity, so there is one velocity function for each. The later tests attach a launcher
 * to an object, let it pass its velocity to the body component found there, and let the runtime's
 * fixed steps fly it. Gravity is passed in explicitly or read from a replaceable source.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/services/Trajectory.h"
#include "tests/support/TestSupport.h"

using namespace engine;

namespace {

const Vector3 kGravity(0.0f, -26.9f, 0.0f);
constexpr float kStep = 0.02f;

struct Flight {
  Vector3 start, target;
  float time;  // whole fixed steps, as the game's launches last
};
// Covers a return to the start, targets above, below and level with it, a purely vertical flight,
// and one lasting a single fixed step.
const Flight kFlights[] = {
    {{0, 0, 0}, {0, 0, 0}, 1.0f},   {{0, 1, 0}, {0, 6, 12}, 0.8f}, {{2, 5, -3}, {-4, 0.5f, 30}, 1.5f},
    {{0, 10, 0}, {0, -2, 4}, 0.3f}, {{1, 0, 1}, {1, 0, 41}, 2.0f}, {{0, 0, 0}, {0, 3, 0}, 0.02f},
};

// A body moved as a physics engine steps it: semi-implicit Euler at a fixed step.
Vector3 Integrate(Vector3 position, Vector3 velocity, const Vector3& gravity, int steps) {
  // Velocity changes before position, so step i moves by i times g dt². Over n steps the drop is g
  // dt² n(n+1)/2, which is the exact g T²/2 plus g dt T/2.
  for (int i = 0; i < steps; ++i) {
    velocity += gravity * kStep;
    position += velocity * kStep;
  }
  return position;
}

int StepsOf(float time) {
  // Rounds rather than truncates: a float quotient can come out just under a whole number, such as
  // 14.9999 for 0.3 / 0.02, and would lose a step.
  return static_cast<int>(std::lround(time / kStep));
}

void ExpectNear(const Vector3& a, const Vector3& b, float eps, const char* what) {
  EXPECT_NEAR(a.x, b.x, eps) << what;
  EXPECT_NEAR(a.y, b.y, eps) << what;
  EXPECT_NEAR(a.z, b.z, eps) << what;
}

TEST(Trajectory, TheLaunchVelocityReachesTheTargetAtTheFlightTime) {
  for (const Flight& f : kFlights) {
    Vector3 v = Trajectory::LaunchVelocity(f.start, f.target, f.time, kGravity);
    ExpectNear(Trajectory::PositionAt(f.start, v, kGravity, f.time), f.target, 1e-3f, "on the exact arc");
    // The vertical part is the one the game's jumps spell out.
    EXPECT_NEAR(v.y, (f.target.y - f.start.y) / f.time + 26.9f * f.time / 2.0f, 1e-3f);
    // Gravity has no x part, so this is plain distance over time.
    EXPECT_NEAR(v.x, (f.target.x - f.start.x) / f.time, 1e-4f);
  }
}

TEST(Trajectory, AFixedStepBodyNeedsTheStepVelocityToArriveOnTime) {
  for (const Flight& f : kFlights) {
    int steps = StepsOf(f.time);
    Vector3 stepped = Trajectory::LaunchVelocityForFixedStep(f.start, f.target, f.time, kGravity, kStep);
    ExpectNear(Integrate(f.start, stepped, kGravity, steps), f.target, 1e-3f, "stepped body, step velocity");
    // With the exact velocity a stepped body falls short by g dt T / 2: why the step variant exists.
    Vector3 exact = Trajectory::LaunchVelocity(f.start, f.target, f.time, kGravity);
    Vector3 landed = Integrate(f.start, exact, kGravity, steps);
    // For the one-second flight the difference is 26.9 * 0.02 * 1 / 2 = 0.269 units downward.
    ExpectNear(landed, f.target + kGravity * (kStep * f.time * 0.5f), 1e-3f, "stepped body, exact velocity");
  }
}

TEST(Trajectory, ArcPointsFollowTheArcAtEqualTimeSteps) {
  Vector3 start(0, 1, 0), target(0, 6, 30);
  float time = 1.2f;
  Vector3 v = Trajectory::LaunchVelocity(start, target, time, kGravity);
  float speed = glm::length(v);
  std::vector<Vector3> points = Trajectory::ArcPoints(start, target, time, kGravity);
  // The number of points follows the launch speed. Here v is about (0, 20.3, 25), so the speed is
  // about 32.2 and there are floor(31.7) = 31 points. They are 1.2 / 32.2 = 0.037 s apart, so the
  // last comes at about 1.155 s, short of the target. An empty result must stop the test, since
  // front() is read below.
  ASSERT_EQ(points.size(), static_cast<size_t>(std::floor(speed - 0.5f)));
  float dt = time / speed;
  for (size_t k = 0; k < points.size(); ++k)
    ExpectNear(points[k], Trajectory::PositionAt(start, v, kGravity, dt * static_cast<float>(k + 1)), 1e-3f,
               "point k is k+1 steps after the start");
  EXPECT_GT(glm::length(points.front() - start), 0.0f);
}

TEST(Trajectory, SlowArcsAndUnusableTimesGiveNothing) {
  LogCapture log;
  // |v| = 1 for a one-unit hop with no gravity: floor(1 - 0.5) = 0 points.
  EXPECT_TRUE(Trajectory::ArcPoints({0, 0, 0}, {1, 0, 0}, 1.0f, Vector3(0.0f)).empty());
  EXPECT_EQ(Trajectory::LaunchVelocity({0, 0, 0}, {0, 0, 5}, 0.0f, kGravity), Vector3(0.0f));
  EXPECT_EQ(Trajectory::LaunchVelocity({0, 0, 0}, {0, 0, 5}, -1.0f, kGravity), Vector3(0.0f));
  // NaN fails every ordered comparison, so a plain "time <= 0" test would not catch it.
  EXPECT_EQ(Trajectory::LaunchVelocity({0, 0, 0}, {0, 0, 5}, NAN, kGravity), Vector3(0.0f));
  EXPECT_TRUE(Trajectory::ArcPoints({0, 0, 0}, {0, 0, 5}, 0.0f, kGravity).empty());
  // Three refused launches and one refused arc, which reports once. The slow arc at the top is
  // valid and adds nothing.
  EXPECT_EQ(log.Count("cannot reach"), 4);
  // A huge arc is capped rather than filling memory.
  EXPECT_EQ(Trajectory::ArcPoints({0, 0, 0}, {0, 0, 1e6f}, 1.0f, kGravity).size(), 10000u);
}

// The body side of a launch as a physics step moves it: semi-implicit Euler in the fixed steps.
class SteppedBody : public Behaviour, public BodyVelocity {
 public:
  Vector3 velocity;
  Vector3 gravity = kGravity;
  // Tells one hand-over of the velocity from repeated ones.
  int setCalls = 0;
  void SetVelocity(const Vector3& v) override {
    velocity = v;
    ++setCalls;
  }
  void FixedUpdate() override {
    // Same order as Integrate, velocity first; swapping the two lines would change where the body
    // lands.
    velocity += gravity * kStep;
    GetTransform()->SetPosition(GetTransform()->Position() + velocity * kStep);
  }
};

class LauncherTest : public testing_support::EngineTest {};

TEST_F(LauncherTest, GlobalGravityIsTheProjectsUntilTheSourceIsSet) {
  EXPECT_EQ(Trajectory::Gravity(), Vector3(0.0f, -9.81f, 0.0f));
  Trajectory::SetGravitySource([] { return kGravity; });
  EXPECT_EQ(Trajectory::Gravity(), kGravity);
  Vector3 v = Trajectory::LaunchVelocity({0, 0, 0}, {0, 0, 10}, 1.0f);
  // With no height difference, half the gravity times the flight time remains: 26.9 * 1 / 2 =
  // 13.45. This overload takes its gravity from the source set above.
  EXPECT_NEAR(v.y, 13.45f, 1e-4f);
}

TEST_F(LauncherTest, TheLauncherHandsTheVelocityToTheBodyOnItsObject) {
  Trajectory::SetGravitySource([] { return kGravity; });
  GameObject* runner = GameObject::Create("runner");
  // Placed before launching, because the launcher starts the arc from the object's current
  // position.
  runner->GetTransform()->SetPosition({0, 1, 0});
  auto* body = runner->AddComponent<SteppedBody>();
  auto* launcher = runner->AddComponent<TrajectoryLauncher>();
  Launcher* found = runner->GetComponent<Launcher>();
  ASSERT_EQ(found, launcher) << "game code finds it by its interface";
  EXPECT_EQ(launcher->Body(), body);

  Vector3 target(0, 4, 8);
  ASSERT_TRUE(launcher->LaunchTo(target, 1.0f));
  EXPECT_EQ(body->setCalls, 1);
  ExpectNear(body->velocity, Trajectory::LaunchVelocity({0, 1, 0}, target, 1.0f, kGravity), 1e-5f,
             "launch velocity");
  // Flown by the runtime's own fixed steps for one second, it lands where the stepped arc says.
  Frames(50, kStep);
  // Each frame is as long as one fixed step, so 50 frames make the one-second flight. The launcher
  // gave the exact velocity, not the stepped one, so the body ends 0.269 below the target, at y =
  // 3.731 instead of 4.
  ExpectNear(runner->GetTransform()->Position(), target + kGravity * (kStep * 0.5f), 1e-3f,
             "after 50 fixed steps");
}

TEST_F(LauncherTest, WithoutABodyALaunchDoesNothingAndSaysSoOnce) {
  GameObject* crate = GameObject::Create("crate");
  auto* launcher = crate->AddComponent<TrajectoryLauncher>();
  LogCapture log;
  EXPECT_FALSE(launcher->Launch({0, 5, 0}));
  EXPECT_FALSE(launcher->LaunchTo({0, 5, 5}, 1.0f));
  // Both kinds of launch return false, yet the second adds no further message.
  EXPECT_EQ(log.Count("no body"), 1);
}

}  // namespace
