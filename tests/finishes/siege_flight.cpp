// The siege's flight on the runner built in code, with a short ramp ahead of it and the aim point
// 30 units further on (no castle, so the ball flies the whole arc): the arc it is launched along,
// the order of the ball's step and the path's step within one physics step, and the flight time.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "finishes/FinishCastleAttack.h"
#include "platform/core/Routine.h"
#include "platform/services/Trajectory.h"
#include "platform/spline/SplineComputer.h"
#include "tests/runners/RunnerFixture.h"

namespace {

using engine::GameObject;
using engine::Vector3;
using game::FinishCastleAttack;

constexpr float kStep = 0.02f;
const Vector3 kTarget(0.0f, 4.0f, 40.0f);

// Where the ball and the arc's travelling point stand at the end of every physics step.
struct StepRecord {
  Vector3 ball, aux;
  bool shot, ended, signal;
};

class SiegeFlightTest : public runner_test::RunnerTest {
 protected:
  void SetUp() override {
    RunnerTest::SetUp();
    GameObject* finish = GameObject::Create("CastleFinish");
    finish->tag = "Run Finish";
    GameObject* ramp = Child(finish, "Ramp");
    auto* spline = ramp->AddComponent<engine::SplineComputer>();
    spline->SetType(engine::SplineType::Linear);
    std::vector<engine::SplinePoint> points(3);
    points[0].position = Vector3(0, 0, 2);
    points[1].position = Vector3(0, 2, 6);
    points[2].position = Vector3(0, 4, 10);
    spline->SetPoints(points);
    spline->RebuildImmediate();
    GameObject* shoot = Child(finish, "ShootPoint");
    shoot->GetTransform()->SetPosition(Vector3(0, 4, 10));
    GameObject* target = Child(finish, "ShootTarget");
    target->GetTransform()->SetPosition(kTarget);
    siege = finish->AddComponent<FinishCastleAttack>();
    siege->finishLaneSpline = spline;
    siege->shootPoint = shoot->GetTransform();
    siege->shootTarget = target->GetTransform();
    signal = Child(finish, "InFlight");
    signal->SetActive(false);
    siege->flightSignal = signal;
    Frames(1);

    // Recorded after each physics step, once the path and the ball have both moved.
    GameObject::Create("Probe")->AddComponent<ProbeHost>()->StartCoroutine(
        [](FinishCastleAttack* s, engine::Transform* ball, GameObject* shown,
           std::vector<StepRecord>* out) -> engine::Routine {
          for (;;) {
            co_await engine::WaitForFixedUpdate();
            out->push_back({ball->Position(), s->auxTransform->Position(), s->shouldShoot, s->reachedEnd,
                            shown->ActiveInHierarchy()});
          }
        }(siege, runner->GetTransform(), signal, &steps));
  }

  struct ProbeHost : engine::Behaviour {};

  static GameObject* Child(GameObject* parent, const char* name) {
    GameObject* g = GameObject::Create(name);
    g->GetTransform()->SetParent(parent->GetTransform(), false);
    return g;
  }

  // Engages the siege and plays until the arc has ended (or 12 s).
  void Fly() {
    siege->Engage();
    for (int i = 0; i < 12 * 60 && !siege->reachedEnd; ++i) Frames(1);
    ASSERT_TRUE(siege->shouldShoot) << "the ball reached the shoot point";
  }

  // The index of the physics step that launched the ball.
  size_t LaunchStep() const {
    for (size_t i = 0; i < steps.size(); ++i)
      if (steps[i].shot) return i;
    return steps.size();
  }

  FinishCastleAttack* siege = nullptr;
  GameObject* signal = nullptr;
  std::vector<StepRecord> steps;
};

TEST_F(SiegeFlightTest, TheArcHasOnePointPerUnitOfLaunchSpeedLessAHalfFromOneStepAfterTheStart) {
  Fly();
  const size_t launch = LaunchStep();
  ASSERT_GT(launch, 0u);
  ASSERT_LT(launch, steps.size());
  // The launch reads where the ramp left the ball; the arc ends level with the aim, above the ball's x.
  const Vector3 start = steps[launch - 1].ball;
  const Vector3 end(start.x, kTarget.y, kTarget.z);
  const Vector3 g = engine::Trajectory::Gravity();
  const Vector3 v = engine::Trajectory::LaunchVelocity(start, end, siege->time, g);
  const float speed = glm::length(v);
  ASSERT_GT(speed, 2.0f);
  ASSERT_EQ(siege->arc.size(), static_cast<size_t>(std::floor(speed - 0.5f))) << "|v| = " << speed;
  const float dt = siege->time / speed;
  auto near = [](const Vector3& a, const Vector3& b) { return glm::length(a - b) < 1e-3f; };
  EXPECT_TRUE(near(siege->arc.front(), engine::Trajectory::PositionAt(start, v, g, dt)));
  EXPECT_TRUE(near(siege->arc.back(),
                   engine::Trajectory::PositionAt(start, v, g, dt * static_cast<float>(siege->arc.size()))));
  EXPECT_TRUE(near(steps[launch].ball, siege->arc.front()))
      << "the launch step puts the ball on the first point";
}

TEST_F(SiegeFlightTest, EachStepTheBallTakesThePointThePathReachedTheStepBeforeThenThePathMovesOn) {
  Fly();
  const size_t launch = LaunchStep();
  size_t flown = 0;
  for (size_t k = launch + 1; k < steps.size() && !steps[k].ended; ++k) {
    // The game's fixed updates run before the fixed-update tweens: the ball is placed from the
    // path's point of the previous step, and the path then advances past it.
    EXPECT_LT(glm::length(steps[k].ball - steps[k - 1].aux), 1e-4f) << "step " << k - launch;
    EXPECT_GT(glm::length(steps[k].aux - steps[k].ball), 1e-3f) << "step " << k - launch;
    ++flown;
  }
  // Speed level 1: the path takes 5 s, 250 steps, and the arc's end closes the flight.
  EXPECT_NEAR(static_cast<float>(flown), FinishCastleAttack::LaunchDuration(1) / kStep, 2.0f);
  EXPECT_TRUE(siege->reachedEnd);
  EXPECT_TRUE(siege->exploded);
  EXPECT_LT(glm::length(siege->auxTransform->Position() - siege->arc.back()), 1e-3f);
}

// Scripted players drag only while the signal shows, so it shows exactly while a drag steers.
TEST_F(SiegeFlightTest, TheFlightSignalShowsFromTheLaunchUntilTheShotEnds) {
  Fly();
  ASSERT_TRUE(siege->reachedEnd);
  for (int i = 0; i < 5; ++i) Frames(1);
  size_t flying = 0, after = 0;
  for (size_t k = 0; k < steps.size(); ++k) {
    bool steering = steps[k].shot && !steps[k].ended;
    EXPECT_EQ(steps[k].signal, steering) << "step " << k;
    flying += steering;
    after += steps[k].ended;
  }
  EXPECT_GT(flying, 100u);
  EXPECT_GT(after, 0u);
}

TEST_F(SiegeFlightTest, AResetInFlightHidesTheFlightSignal) {
  siege->Engage();
  for (int i = 0; i < 12 * 60 && !siege->shouldShoot; ++i) Frames(1);
  Frames(2);
  ASSERT_TRUE(signal->ActiveInHierarchy());
  siege->Reset();
  EXPECT_FALSE(signal->ActiveInHierarchy());
}

}  // namespace
