/*
 * Steps single tweens through simulated time and checks the value they write, the callbacks they
 * fire and what their handles report. A test starts a tween on a local variable, sets it up with
 * chained calls before time moves, then advances by quarter seconds and compares with a value
 * worked out by hand. The tween reaches that local by reference, so the local has to outlive the
 * updates.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/core/Color.h"
#include "platform/core/Math.h"
#include "platform/tween/Tween.h"
#include "tests/platform/tween/TweenTestSupport.h"

using namespace engine;
using namespace engine::tween;
using tween_test::Trace;

namespace {
class TweenSettings : public tween_test::TweenTest {};
}  // namespace

// Out-quad is 1 - (1 - t)^2, so half way through it has covered 0.75 of the distance: 7.5 of 10,
// not the 5 of a linear tween.
TEST_F(TweenSettings, DefaultEaseIsOutQuad) {
  float v = 0.0f;
  To([&] { return v; }, [&](float x) { v = x; }, 10.0f, 1.0f);
  Quarters(2);
  EXPECT_FLOAT_EQ(v, 7.5f);
  Quarters(2);
  EXPECT_FLOAT_EQ(v, 10.0f);
}

TEST_F(TweenSettings, LoopTypesAtExactTimes) {
  struct Case {
    LoopType type;
    std::vector<float> expected;  // after each quarter second, 3 loops of 1 s
  };
  // Restart reads 0 at 1 s and 2 s because an inner boundary already belongs to the next loop;
  // only the last loop shows its end. Yoyo ends at 1 because its third pass runs forward. The
  // thirteenth sample falls after the end and shows that the value holds.
  const Case cases[] = {
      {LoopType::Restart,
       {0.25f, 0.5f, 0.75f, 0.0f, 0.25f, 0.5f, 0.75f, 0.0f, 0.25f, 0.5f, 0.75f, 1.0f, 1.0f}},
      {LoopType::Yoyo, {0.25f, 0.5f, 0.75f, 1.0f, 0.75f, 0.5f, 0.25f, 0.0f, 0.25f, 0.5f, 0.75f, 1.0f, 1.0f}},
      {LoopType::Incremental,
       {0.25f, 0.5f, 0.75f, 1.0f, 1.25f, 1.5f, 1.75f, 2.0f, 2.25f, 2.5f, 2.75f, 3.0f, 3.0f}},
  };
  for (const Case& c : cases) {
    float v = 0.0f;
    int steps = 0, completes = 0;
    Tween t = Linear(v, 1.0f, 1.0f).SetLoops(3, c.type).OnStepComplete([&] { ++steps; }).OnComplete([&] {
      ++completes;
    });
    for (size_t i = 0; i < c.expected.size(); ++i) {
      Quarters(1);
      EXPECT_NEAR(v, c.expected[i], 1e-5f)
          << "loop type " << static_cast<int>(c.type) << " at " << (i + 1) * 0.25;
    }
    EXPECT_EQ(steps, 3);
    EXPECT_EQ(completes, 1);
    EXPECT_FALSE(t.IsActive());
  }
}

// The first pass takes v from 2 to 4 in 0.5 s and the second brings it back, so the tween comes to
// rest on 2.
TEST_F(TweenSettings, YoyoWithAnEvenCountEndsAtTheStart) {
  float v = 2.0f;
  Linear(v, 4.0f, 0.5f).SetLoops(2, LoopType::Yoyo);
  Quarters(1);
  EXPECT_FLOAT_EQ(v, 3.0f);
  Quarters(3);
  EXPECT_FLOAT_EQ(v, 2.0f);
}

TEST_F(TweenSettings, LoopsSkippedInOneLongFrameAllReport) {
  float v = 0.0f;
  int steps = 0;
  // A 0.25 s frame crosses five ends of a 0.05 s loop, so steps must be counted by loops crossed,
  // not by frames run.
  Linear(v, 1.0f, 0.05f).SetLoops(-1, LoopType::Incremental).OnStepComplete([&] { ++steps; });
  Frames(1, 0.25f);  // five loops in one frame
  EXPECT_EQ(steps, 5);
  EXPECT_NEAR(v, 5.0f, 1e-4f);
}

// A start read at the end of the delay takes in writes made during the wait: from 6 the distance
// is 4, and half of it gives 8.
TEST_F(TweenSettings, StartValueIsReadWhenTheDelayEnds) {
  float v = 0.0f;
  Linear(v, 10.0f, 1.0f).SetDelay(0.5f);
  Quarters(1);
  EXPECT_FLOAT_EQ(v, 0.0f);
  v = 6.0f;  // changed by game code while the tween waits
  Quarters(1);
  EXPECT_FLOAT_EQ(v, 6.0f);  // started: nothing played yet
  Quarters(2);
  EXPECT_FLOAT_EQ(v, 8.0f);  // half way from 6 to 10
}

TEST_F(TweenSettings, ExplicitFromIsWrittenAtOnce) {
  float v = 3.0f;
  Tween t = Linear(v, 10.0f, 1.0f).From(0.0f).SetDelay(1.0f);
  EXPECT_FLOAT_EQ(v, 0.0f);
  // Of these 1.5 s the delay takes the first second, which leaves 0.5 s of play: half way from 0
  // to 10.
  Quarters(6);
  EXPECT_FLOAT_EQ(v, 5.0f);
  // A value of the wrong type is refused, not reinterpreted.
  LogCapture log;
  float w = 1.0f;
  Linear(w, 2.0f, 1.0f).From(5);
  EXPECT_FLOAT_EQ(w, 1.0f);
  EXPECT_EQ(log.Count("From()"), 1);
}

TEST_F(TweenSettings, RelativeEndIsAnOffsetFromTheStart) {
  float v = 2.0f;
  Linear(v, 3.0f, 0.5f).SetRelative();
  Quarters(2);
  EXPECT_FLOAT_EQ(v, 5.0f);
}

TEST_F(TweenSettings, SpeedBasedDurationComesFromTheDistance) {
  float v = 0.0f;
  Tween t = Linear(v, 10.0f, 5.0f).SetSpeedBased();  // 5 units a second over 10 units
  Quarters(4);
  EXPECT_FLOAT_EQ(v, 5.0f);
  EXPECT_FLOAT_EQ(t.Duration(), 2.0f);
  Quarters(4);
  EXPECT_FLOAT_EQ(v, 10.0f);
  EXPECT_FALSE(t.IsActive());
}

TEST_F(TweenSettings, EveryValueType) {
  int i = 0;
  int64_t coins = 0;
  Vector2 v2(0.0f);
  Vector4 v4(0.0f);
  Color c = Color::Black();
  Quaternion q = Quat::Identity();
  To([&] { return i; }, [&](int x) { i = x; }, 5, 1.0f).SetEase(Ease::Linear);
  // Both the end and the midpoint lie beyond the 32-bit range, so a detour through a 32-bit int
  // would spoil them.
  To([&] { return coins; }, [&](int64_t x) { coins = x; }, int64_t{10'000'000'000}, 1.0f)
      .SetEase(Ease::Linear);
  To([&] { return v2; }, [&](const Vector2& x) { v2 = x; }, Vector2(2, 4), 1.0f).SetEase(Ease::Linear);
  To([&] { return v4; }, [&](const Vector4& x) { v4 = x; }, Vector4(4), 1.0f).SetEase(Ease::Linear);
  To([&] { return c; }, [&](const Color& x) { c = x; }, Color::White(), 1.0f).SetEase(Ease::Linear);
  To([&] { return q; }, [&](const Quaternion& x) { q = x; }, Quat::Euler(0, 90, 0), 1.0f)
      .SetEase(Ease::Linear);
  Quarters(2);
  EXPECT_EQ(i, 2);  // 2.5 rounds half to even
  EXPECT_EQ(coins, 5'000'000'000);
  EXPECT_FLOAT_EQ(v2.y, 2.0f);
  EXPECT_FLOAT_EQ(v4.w, 2.0f);
  EXPECT_FLOAT_EQ(c.g, 0.5f);
  EXPECT_NEAR(Quat::Angle(Quat::Identity(), q), 45.0f, 1e-3f);
  Quarters(2);
  EXPECT_EQ(i, 5);
  EXPECT_EQ(coins, 10'000'000'000);
  EXPECT_NEAR(Quat::Angle(Quat::Euler(0, 90, 0), q), 0.0f, 1e-2f);
}

// From 350 to 10 degrees is a turn of 20 through 0, so the midpoint is the identity; the long way
// round would pass 180.
TEST_F(TweenSettings, QuaternionTweensTakeTheShortWay) {
  Quaternion q = Quat::Euler(0, 350, 0);
  To([&] { return q; }, [&](const Quaternion& x) { q = x; }, Quat::Euler(0, 10, 0), 1.0f)
      .SetEase(Ease::Linear);
  Quarters(2);
  EXPECT_NEAR(Quat::Angle(Quat::Identity(), q), 0.0f, 1e-2f);
}

TEST_F(TweenSettings, CustomCurve) {
  float v = 0.0f;
  Linear(v, 10.0f, 1.0f).SetEase([](float t) { return t * t * t; });
  Quarters(2);
  EXPECT_FLOAT_EQ(v, 1.25f);
}

TEST_F(TweenSettings, CallbacksRunInOrder) {
  float v = 0.0f;
  Trace trace;
  int updates = 0;
  Tween t = Linear(v, 1.0f, 0.5f).SetLoops(2);
  trace.Hook(t);
  t.OnUpdate([&] { ++updates; });
  Quarters(4);
  // One L for each of the two loops, then completion, then the kill. Updates are counted apart
  // from the trace, one for each of the four frames.
  EXPECT_EQ(trace.text, "SPLLCK");
  EXPECT_EQ(updates, 4);
}

TEST_F(TweenSettings, PauseHoldsAndPlayResumes) {
  float v = 0.0f;
  Trace trace;
  Tween t = Linear(v, 1.0f, 1.0f);
  trace.Hook(t);
  Quarters(1);
  t.Pause();
  Quarters(2);
  EXPECT_FLOAT_EQ(v, 0.25f);
  EXPECT_FALSE(t.IsPlaying());
  t.Play();
  Quarters(1);
  EXPECT_FLOAT_EQ(v, 0.5f);
  EXPECT_EQ(trace.text, "SPP");  // onPlay at the start and again on resuming
}

TEST_F(TweenSettings, WithoutAutoKillACompleteTweenCanRestartAndRewind) {
  float v = 0.0f;
  int completes = 0;
  // With auto kill left on, the finished tween would be gone and the Restart and Rewind below
  // would do nothing.
  Tween t = Linear(v, 1.0f, 0.5f).SetAutoKill(false).OnComplete([&] { ++completes; });
  Quarters(3);
  EXPECT_TRUE(t.IsActive());
  EXPECT_TRUE(t.IsComplete());
  EXPECT_FLOAT_EQ(v, 1.0f);
  t.Restart();
  EXPECT_FLOAT_EQ(v, 0.0f);
  Quarters(1);
  EXPECT_FLOAT_EQ(v, 0.5f);
  Quarters(1);
  EXPECT_EQ(completes, 2);
  t.Rewind();
  EXPECT_FLOAT_EQ(v, 0.0f);
  Quarters(2);
  EXPECT_FLOAT_EQ(v, 0.0f);  // rewound tweens stay paused
  // Rewinding one that never started only pauses it: no start, no start value read yet.
  float w = 1.0f;
  Trace trace;
  Tween fresh = Linear(w, 2.0f, 1.0f);
  trace.Hook(fresh);
  fresh.Rewind();
  w = 1.5f;
  fresh.Play();
  // Play reads the start after w became 1.5, so half of the way to 2 is 1.75.
  Quarters(2);
  EXPECT_EQ(trace.text, "SP");
  EXPECT_FLOAT_EQ(w, 1.75f);
}

TEST_F(TweenSettings, GotoJumpsAndFiresWhatItCrosses) {
  float v = 0.0f;
  int steps = 0;
  Tween t = Linear(v, 1.0f, 1.0f).SetLoops(3, LoopType::Incremental).OnStepComplete([&] { ++steps; });
  // The jump to 2.5 s crosses the loop ends at 1 s and 2 s, hence two steps, and leaves the tween
  // paused.
  t.Goto(2.5f);
  EXPECT_FLOAT_EQ(v, 2.5f);
  EXPECT_EQ(steps, 2);
  EXPECT_FALSE(t.IsPlaying());
  Quarters(1);
  EXPECT_FLOAT_EQ(v, 2.5f);
  t.Goto(0.5f, true);
  EXPECT_FLOAT_EQ(v, 0.5f);
  Quarters(1);
  EXPECT_FLOAT_EQ(v, 0.75f);
}

TEST_F(TweenSettings, HandlesOfGoneTweensDoNothing) {
  float v = 0.0f;
  Tween t = Linear(v, 1.0f, 0.25f);
  Quarters(1);
  EXPECT_FALSE(t.IsActive());
  t.Restart();
  t.Goto(0.1f);
  t.Kill(true);
  Quarters(1);
  EXPECT_FLOAT_EQ(v, 1.0f);
  // A handle that never had a tween must still take the whole chain, as each call is made on what
  // the one before returned.
  Tween empty;
  empty.SetDelay(1).SetLoops(3).Kill();
  EXPECT_FALSE(empty.IsActive());
}
