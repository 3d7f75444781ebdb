// The behaviours game rules lean on.
#include <gtest/gtest.h>

#include <memory>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/tween/Shortcuts.h"
#include "platform/tween/Tween.h"
#include "tests/platform/tween/TweenTestSupport.h"

using namespace engine;
using namespace engine::tween;
using tween_test::Trace;

namespace {
class TweenSemantics : public tween_test::TweenTest {};

// Records, in its LateUpdate, the values the frame's tween phases wrote so far.
class LateReader : public Behaviour {
 public:
  const float* normal = nullptr;
  const float* late = nullptr;
  float normalSeen = -1.0f, lateSeen = -1.0f;

 protected:
  void LateUpdate() override {
    normalSeen = *normal;
    lateSeen = *late;
  }
};
}  // namespace

TEST_F(TweenSemantics, DelayedCallNeverRunsInsideItsCreatingCall) {
  int calls = 0;
  DelayedCall(0.0f, [&] { ++calls; });
  EXPECT_EQ(calls, 0);
  Frames(1);
  EXPECT_EQ(calls, 1);
  Frames(3);
  EXPECT_EQ(calls, 1);
}

TEST_F(TweenSemantics, DelayedCallMadeDuringATweenUpdateWaitsForTheNextOne) {
  int frameOfCall = -1;
  DelayedCall(0.0f, [&] { DelayedCall(0.0f, [&] { frameOfCall = Time::FrameCount(); }); });
  Frames(1);
  EXPECT_EQ(frameOfCall, -1);
  Frames(1);
  EXPECT_EQ(frameOfCall, 2);
}

TEST_F(TweenSemantics, DelayedCallsRunOnUnscaledTimeUnlessAsked) {
  int unscaled = 0, scaled = 0;
  DelayedCall(0.5f, [&] { ++unscaled; });
  DelayedCall(
      0.5f, [&] { ++scaled; }, false);
  Time::SetTimeScale(0.0f);
  Quarters(2);
  EXPECT_EQ(unscaled, 1);
  EXPECT_EQ(scaled, 0);
  Time::SetTimeScale(1.0f);
  Quarters(2);
  EXPECT_EQ(scaled, 1);
}

TEST_F(TweenSemantics, TimeScaleZeroFreezesScaledTweensOnly) {
  float scaled = 0.0f, unscaled = 0.0f;
  Linear(scaled, 1.0f, 1.0f);
  Linear(unscaled, 1.0f, 1.0f).SetUpdate(true);
  Time::SetTimeScale(0.0f);
  Quarters(2);
  EXPECT_FLOAT_EQ(scaled, 0.0f);
  EXPECT_FLOAT_EQ(unscaled, 0.5f);
  Time::SetTimeScale(1.0f);
  Quarters(1);
  EXPECT_FLOAT_EQ(scaled, 0.25f);
}

TEST_F(TweenSemantics, CompletingAnEndlessTweenLeavesItAlone) {
  float v = 0.0f;
  Trace trace;
  Tween t = Linear(v, 1.0f, 1.0f).SetLoops(-1);
  trace.Hook(t);
  Quarters(1);
  t.Complete();
  EXPECT_EQ(Complete(TweenId()), 0);
  EXPECT_FLOAT_EQ(v, 0.25f);
  EXPECT_TRUE(t.IsPlaying());
  // Kill with complete only kills it: onKill yes, onComplete no.
  t.Kill(true);
  EXPECT_FLOAT_EQ(v, 0.25f);
  EXPECT_FALSE(t.IsActive());
  EXPECT_EQ(trace.text, "SPK");
}

TEST_F(TweenSemantics, KillWithCompleteRunsTheCompleteCallbackOnce) {
  float v = 0.0f;
  Trace trace;
  Tween t = Linear(v, 1.0f, 1.0f).SetId("bar");
  trace.Hook(t);
  Quarters(1);
  EXPECT_EQ(Kill("bar", true), 1);
  EXPECT_FLOAT_EQ(v, 1.0f);
  EXPECT_EQ(trace.text, "SPLCK");
  // A finished tween kept alive has had its completion: killing it with complete adds only the kill.
  float w = 0.0f;
  Trace kept;
  Tween k = Linear(w, 1.0f, 0.25f).SetAutoKill(false);
  kept.Hook(k);
  Quarters(1);
  k.Kill(true);
  EXPECT_EQ(kept.text, "SPLCK");
  // A tween that never started still starts, completes and dies, once each.
  float u = 0.0f;
  Trace fresh;
  Tween f = Linear(u, 2.0f, 1.0f).SetDelay(5.0f);
  fresh.Hook(f);
  f.Kill(true);
  EXPECT_FLOAT_EQ(u, 2.0f);
  EXPECT_EQ(fresh.text, "SPLCK");
}

TEST_F(TweenSemantics, DestroyedTargetKillsItsTweensQuietly) {
  GameObject* go = GameObject::Create("mover");
  Trace trace;
  int updates = 0;
  Tween t = Move(go->GetTransform(), {10, 0, 0}, 1.0f).SetLoops(3).OnUpdate([&] { ++updates; });
  trace.Hook(t);
  float v = 0.0f;
  Tween shadow = Linear(v, 1.0f, 1.0f).SetTarget(go);
  Quarters(1);
  ASSERT_EQ(updates, 1);
  Destroy(go);
  // Destroy takes effect at the end of the next frame, which still moves the object; after that
  // it is freed and the tween must never write to it again.
  Quarters(1);
  EXPECT_EQ(updates, 2);
  Quarters(4);
  EXPECT_EQ(updates, 2);
  EXPECT_EQ(trace.text, "SP");
  EXPECT_FALSE(t.IsActive());
  EXPECT_FALSE(shadow.IsActive());
  EXPECT_FLOAT_EQ(v, 0.5f);
  EXPECT_EQ(TotalActiveTweens(), 0);
}

TEST_F(TweenSemantics, ATweenMayKillItselfOrOthersFromItsCallbacks) {
  float a = 0.0f, b = 0.0f, c = 0.0f;
  int aUpdates = 0, bKills = 0;
  Tween ta = Linear(a, 1.0f, 1.0f);
  Tween tb = Linear(b, 1.0f, 1.0f).OnKill([&] { ++bKills; });
  ta.OnUpdate([&] {
    ++aUpdates;
    ta.Kill();
    tb.Kill();
  });
  // KillAll from a step callback, its own tween included.
  Tween tc = Linear(c, 1.0f, 0.25f).SetLoops(-1).OnStepComplete([] { KillAll(); });
  Quarters(3);
  EXPECT_EQ(aUpdates, 1);
  EXPECT_EQ(bKills, 1);
  EXPECT_FLOAT_EQ(a, 0.25f);
  EXPECT_FLOAT_EQ(b, 0.0f);  // killed before its turn in the same update
  EXPECT_FALSE(tc.IsActive());
  EXPECT_EQ(TotalActiveTweens(), 0);
}

TEST_F(TweenSemantics, ACallbackThatRestartsItsTweenHasTheLastWord) {
  // Restarting from onComplete keeps the tween alive instead of auto-killing it.
  float v = 0.0f;
  int completes = 0;
  Tween t = Linear(v, 1.0f, 0.5f);
  t.OnComplete([&] {
    ++completes;
    t.Restart();
  });
  Quarters(6);
  EXPECT_EQ(completes, 3);
  EXPECT_TRUE(t.IsActive());
  EXPECT_FLOAT_EQ(v, 0.0f);
  // Restarting from a step callback stops the move it interrupted, even over several loops at once.
  float w = 0.0f;
  int steps = 0;
  Tween u = Linear(w, 1.0f, 0.1f).SetLoops(5);
  u.OnStepComplete([&] {
    ++steps;
    u.Restart();
  });
  Quarters(1);
  EXPECT_EQ(steps, 1);
  EXPECT_FLOAT_EQ(w, 0.0f);
  EXPECT_TRUE(u.IsPlaying());
}

TEST_F(TweenSemantics, ATweenHoldingItsOwnHandleIsFreedOnceDead) {
  float v = 0.0f;
  Tween t = Linear(v, 1.0f, 0.25f);
  t.OnComplete([t] { EXPECT_TRUE(t.IsComplete()); });  // the callback keeps a handle to its tween
  Sequence s = NewSequence();
  s.Append(Linear(v, 0.0f, 0.25f)).AppendCallback([s] { EXPECT_TRUE(s.IsActive()); });
  std::weak_ptr<tween::detail::Core> tween = t.Shared(), sequence = s.Shared();
  t = Tween();
  s = Sequence();
  Quarters(3);
  EXPECT_TRUE(tween.expired());
  EXPECT_TRUE(sequence.expired());
}

TEST_F(TweenSemantics, TweensCreatedDuringAnUpdateStartOnTheNextUpdate) {
  float a = 0.0f, b = 0.0f;
  Tween tb;
  Linear(a, 1.0f, 1.0f).OnStart([&] { tb = Linear(b, 1.0f, 1.0f); });
  Quarters(1);
  ASSERT_TRUE(tb.IsActive());
  EXPECT_FLOAT_EQ(b, 0.0f);
  EXPECT_FLOAT_EQ(tb.Elapsed(), 0.0f);
  Quarters(1);
  EXPECT_FLOAT_EQ(b, 0.25f);
}

TEST_F(TweenSemantics, FixedTweensAdvanceOncePerPhysicsStep) {
  float v = 0.0f;
  int updates = 0;
  Linear(v, 1.0f, 10.0f).SetUpdate(UpdateType::Fixed).OnUpdate([&] { ++updates; });
  const int64_t before = rt().FixedStepCount();
  // Frame times that do not divide the step: some frames hold no step, some two.
  const float dts[] = {0.013f, 0.031f, 0.005f, 0.047f, 0.0f, 0.02f, 0.1f};
  for (float dt : dts) Frames(1, dt);
  const int64_t steps = rt().FixedStepCount() - before;
  ASSERT_GT(steps, 5);
  EXPECT_EQ(updates, steps);
  EXPECT_NEAR(v, steps * Time::FixedDeltaTime() / 10.0f, 1e-5f);
  // Time scale 0 runs no physics steps, so fixed tweens hold.
  Time::SetTimeScale(0.0f);
  Frames(5, 0.05f);
  EXPECT_EQ(updates, steps);
}

TEST_F(TweenSemantics, LateTweensRunAfterLateUpdate) {
  float normal = 0.0f, late = 0.0f;
  auto* reader = GameObject::Create("reader")->AddComponent<LateReader>();
  reader->normal = &normal;
  reader->late = &late;
  Linear(normal, 1.0f, 1.0f);
  Linear(late, 1.0f, 1.0f).SetUpdate(UpdateType::Late);
  Quarters(2);
  EXPECT_FLOAT_EQ(reader->normalSeen, 0.5f);
  EXPECT_FLOAT_EQ(reader->lateSeen, 0.25f);
  EXPECT_FLOAT_EQ(late, 0.5f);
}

TEST_F(TweenSemantics, ChangingUpdateTypeBackAndForthAdvancesOncePerFrame) {
  float v = 0.0f;
  int updates = 0;
  Tween t = Linear(v, 1.0f, 1.0f).OnUpdate([&] { ++updates; });
  t.SetUpdate(UpdateType::Late).SetUpdate(UpdateType::Fixed).SetUpdate(UpdateType::Normal);
  Quarters(1);
  EXPECT_FLOAT_EQ(v, 0.25f);
  EXPECT_EQ(updates, 1);
  // Moved from inside its own update: the late pass of the same frame picks it up.
  t.OnUpdate([&] {
    ++updates;
    t.SetUpdate(UpdateType::Late);
  });
  Quarters(1);
  EXPECT_EQ(updates, 3);
  EXPECT_FLOAT_EQ(v, 0.75f);
  Quarters(1);
  EXPECT_EQ(updates, 4);
  EXPECT_FLOAT_EQ(v, 1.0f);
}

TEST_F(TweenSemantics, EachRuntimeStartsWithoutTweens) {
  float v = 0.0f;
  Linear(v, 1.0f, 1.0f).SetId(1);
  EXPECT_EQ(TotalActiveTweens(), 1);
  Tween outlived;
  float w = 0.0f;
  {
    Runtime other;  // the current runtime while it lives
    EXPECT_EQ(TotalActiveTweens(), 0);
    EXPECT_FALSE(IsTweening(1));
    outlived = Linear(w, 1.0f, 1.0f).OnKill([] { ADD_FAILURE() << "no callback runs as a runtime goes"; });
  }
  EXPECT_TRUE(IsTweening(1));
  // A handle kept past its runtime reads as killed and does nothing.
  EXPECT_FALSE(outlived.IsActive());
  outlived.Restart();
  outlived.Kill(true);
  EXPECT_FLOAT_EQ(w, 0.0f);
}
