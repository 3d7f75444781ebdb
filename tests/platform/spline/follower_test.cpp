// SplineFollower: speed, direction, ends, wrapping, update phases and what it applies.

#include <gtest/gtest.h>

#include "platform/core/Runtime.h"
#include "platform/core/Time.h"
#include "platform/spline/SplineFollower.h"
#include "tests/platform/spline/SplineFixtures.h"
#include "tests/support/TestSupport.h"

using namespace engine;
using spline_test::ExpectNear;
using spline_test::MakeSpline;

namespace {
// Moves followers along straight-sided splines and checks their percent, their transform and the
// events they raise at either end. Each test gets its follower from the fixture, then moves it by
// running frames, by calling Move or by setting a percent directly. Expected values are worked out
// from spline length, speed and time. The fixture's two counters are shared by all followers a
// test creates, so they add up over a whole test.
class SplineFollowerTest : public testing_support::EngineTest {
 protected:
  SplineFollower* MakeFollower(SplineComputer* s, float speed, SplineDirection direction,
                               SplineUpdateMethod method = SplineUpdateMethod::Update) {
    auto* f = GameObject::Create("Follower")->AddComponent<SplineFollower>();
    f->spline = s;
    f->followSpeed = speed;
    f->direction = direction;
    f->updateMethod = method;
    // The listeners capture the fixture itself, so a follower must not raise events after the
    // fixture is gone.
    f->onEndReached.AddListener([this] { ++ends; });
    f->onBeginningReached.AddListener([this] { ++beginnings; });
    return f;
  }
  int ends = 0;
  int beginnings = 0;
};
}  // namespace

TEST_F(SplineFollowerTest, BackwardFromNearTheEndReachesZeroOnTimeAndStops) {
  // 100 units along z: 0.991 is 99.1 units from the start, 11.011 s at 9 units/s.
  SplineComputer* s = MakeSpline({{0, 0, 0}, {0, 0, 100}}, SplineType::Linear);
  SplineFollower* f = MakeFollower(s, 9.0f, SplineDirection::Backward, SplineUpdateMethod::FixedUpdate);
  // No frame has run before the next check, so setting the percent has to place the transform at
  // once.
  f->SetPercent(0.991);
  ExpectNear(f->GetTransform()->Position(), {0, 0, 99.1f}, 1e-3f);

  const double step = Time::FixedDeltaTime();
  // Rounding up counts the last, partial step. The small subtraction keeps a quotient that
  // rounding left just above a whole number from costing an extra step. With a step of 0.02 s,
  // 99.1 / 0.18 is 550.56, which gives 551 steps.
  const auto stepsNeeded = static_cast<int64_t>(std::ceil(99.1 / (9.0 * step) - 1e-9));
  int64_t startSteps = rt().FixedStepCount();
  int64_t arrivedAt = -1;
  for (int frame = 0; frame < 2000 && arrivedAt < 0; ++frame) {
    Frames(1, static_cast<float>(step));
    // Arrival is counted in fixed steps, not frames, because a frame need not run exactly one
    // fixed step.
    if (f->Percent() <= 0.0) arrivedAt = rt().FixedStepCount() - startSteps;
    if (arrivedAt < 0) {
      // On the way, it has covered exactly speed x time.
      double travelled = 9.0 * step * static_cast<double>(rt().FixedStepCount() - startSteps);
      ASSERT_NEAR(f->Percent(), 0.991 - travelled / 100.0, 1e-6);
    }
  }
  EXPECT_EQ(arrivedAt, stepsNeeded);
  EXPECT_EQ(beginnings, 1);
  Frames(30, static_cast<float>(step));
  // An exact comparison: the percent has to land on 0, not merely close to it or below it.
  EXPECT_EQ(f->Percent(), 0.0);
  ExpectNear(f->GetTransform()->Position(), {0, 0, 0});
  EXPECT_EQ(beginnings, 1);  // reported once, not on every frame spent at the end
  EXPECT_EQ(ends, 0);
}

TEST_F(SplineFollowerTest, FrameUpdateUsesScaledTimeAndStopsAtTheEnd) {
  SplineComputer* s = MakeSpline({{0, 0, 0}, {0, 0, 10}}, SplineType::Linear);
  SplineFollower* f = MakeFollower(s, 2.0f, SplineDirection::Forward);
  Time::SetTimeScale(0.5f);
  // 2 units/s at half time scale for one second is 1 unit of 10, hence 0.1.
  Frames(60);  // one second, half of it scaled
  EXPECT_NEAR(f->Percent(), 0.1, 1e-4);
  Time::SetTimeScale(1.0f);

  // Disabled, it holds still; off `follow`, too.
  f->SetEnabled(false);
  Frames(30);
  EXPECT_NEAR(f->Percent(), 0.1, 1e-4);
  f->SetEnabled(true);
  f->follow = false;
  Frames(30);
  EXPECT_NEAR(f->Percent(), 0.1, 1e-4);
  f->follow = true;

  // The 9 units left take 4.5 s, about 270 frames at 60 a second. The remaining frames are spent
  // at the end, where the event must not repeat.
  Frames(400);
  EXPECT_EQ(f->Percent(), 1.0);
  EXPECT_EQ(ends, 1);
  ExpectNear(f->GetTransform()->Position(), {0, 0, 10});
}

TEST_F(SplineFollowerTest, WrapsOnlyAClosedSplineThatAsksForIt) {
  const std::vector<Vector3> square = {{0, 0, 0}, {0, 0, 10}, {10, 0, 10}, {10, 0, 0}};
  struct Case {
    const char* name;
    bool closed;
    SplineWrapMode wrap;
    double expected;
  };
  const Case cases[] = {
      {"closed loop wraps", true, SplineWrapMode::Loop, 0.05},  // 0.95 + 4 units of 40 = 1.05
      {"closed clamp stops", true, SplineWrapMode::Clamp, 1.0},
      {"open loop stops", false, SplineWrapMode::Loop, 1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SplineComputer* s = MakeSpline(square, SplineType::Linear, c.closed);
    // Speed 0 leaves Move as the only thing that advances the follower.
    SplineFollower* f = MakeFollower(s, 0.0f, SplineDirection::Forward);
    f->wrapMode = c.wrap;
    double length = s->CalculateLength();
    // Starts each case 2 units before the end whatever the length: 0.95 on the closed 40-unit
    // loop, about 0.933 on the open 30-unit path. Moving 4 units then overshoots by 2.
    f->SetPercent(1.0 - 0.05 * 40.0 / length);
    f->Move(4.0);
    EXPECT_NEAR(f->Percent(), c.expected, 1e-6);
    ExpectNear(f->GetTransform()->Position(), s->EvaluatePosition(c.expected));
  }
  EXPECT_EQ(ends, 3);  // the wrap passes the end too
}

TEST_F(SplineFollowerTest, AppliesPositionAndRotationWithOffsetsWhenAsked) {
  SplineComputer* s = MakeSpline({{0, 0, 0}, {10, 0, 0}}, SplineType::Linear);  // forward is +x
  SplineFollower* f = MakeFollower(s, 0.0f, SplineDirection::Forward);
  f->positionOffset = {0, 1, 2};  // up 1, ahead 2
  f->rotationOffset = {0, 90, 0};
  f->SetPercent(0.5);
  // The offset follows the spline's frame: from the sample at x = 5, 2 ahead along +x gives 7 and
  // 1 up gives y = 1.
  ExpectNear(f->GetTransform()->Position(), {7, 1, 0});
  ExpectNear(f->GetTransform()->Forward(), {0, 0, -1});  // +x turned 90 degrees about y
  // The result keeps the plain spline sample, without the offsets.
  ExpectNear(f->Result().position, {5, 0, 0});

  f->applyPosition = false;
  f->applyRotation = false;
  // Clears what the earlier SetPercent wrote, so any further write to the transform would show.
  f->GetTransform()->SetPosition({0, 0, 0});
  f->GetTransform()->SetRotation(Quat::Identity());
  f->SetPercent(0.2);
  ExpectNear(f->GetTransform()->Position(), {0, 0, 0});
  ExpectNear(f->GetTransform()->Forward(), {0, 0, 1});
  ExpectNear(f->Result().position, {2, 0, 0});

  // Rebuild re-samples after the spline moved under it; a missing spline is no crash.
  f->applyPosition = true;
  s->SetPoint(1, SplinePoint({10, 0, 10}));
  f->Rebuild();
  ExpectNear(f->Result().position, {2, 0, 2});
  // Nothing is compared after this; the calls cover a rebuild, a manual move and the frame update
  // without a spline.
  f->spline = nullptr;
  f->Rebuild();
  f->Move(1.0);
  Frames(2);
}
