#include <gtest/gtest.h>

#include <vector>

#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/tween/Tween.h"
#include "tests/platform/tween/TweenTestSupport.h"

using namespace engine;
using namespace engine::tween;

namespace {
class SequenceTest : public tween_test::TweenTest {
 protected:
  // Frames of an eighth of a second: exact in float.
  void Eighths(int n) { Frames(n, 0.125f); }
};
}  // namespace

TEST_F(SequenceTest, AppendJoinAndInsertPlaceTweensOnOneTimeline) {
  float a = 0.0f, b = 0.0f, d = 0.0f, e = 0.0f;
  float calledAt = -1.0f;
  Sequence s = NewSequence();
  s.Append(Linear(a, 1.0f, 1.0f))            // [0, 1]
      .Join(Linear(b, 1.0f, 0.5f))           // [0, 0.5]
      .Append(Linear(a, 3.0f, 1.0f))         // [1, 2], from where a is at 1
      .Insert(0.75f, Linear(d, 1.0f, 0.5f))  // [0.75, 1.25]
      .Join(Linear(e, 2.0f, 0.25f))          // [0.75, 1.0]
      .InsertCallback(0.3f, [&] { calledAt = Time::Time(); });
  EXPECT_FLOAT_EQ(s.Duration(), 2.0f);

  Eighths(5);  // 0.625
  EXPECT_FLOAT_EQ(a, 0.625f);
  EXPECT_FLOAT_EQ(b, 1.0f);
  EXPECT_FLOAT_EQ(d, 0.0f);
  EXPECT_FLOAT_EQ(calledAt, 0.375f);  // the first frame past 0.3
  Eighths(2);                         // 0.875
  EXPECT_FLOAT_EQ(d, 0.25f);
  EXPECT_FLOAT_EQ(e, 1.0f);
  Eighths(5);  // 1.5
  EXPECT_FLOAT_EQ(a, 2.0f);
  EXPECT_FLOAT_EQ(d, 1.0f);
  EXPECT_FLOAT_EQ(e, 2.0f);
  Eighths(4);  // 2.0
  EXPECT_FLOAT_EQ(a, 3.0f);
  EXPECT_FALSE(s.IsActive());
}

TEST_F(SequenceTest, PrependIntervalsAndCallbacks) {
  float a = 0.0f, b = 0.0f;
  int callbacks = 0, completes = 0;
  Sequence s = NewSequence();
  s.Append(Linear(a, 1.0f, 1.0f))
      .PrependInterval(0.5f)
      .Prepend(Linear(b, 1.0f, 0.25f))
      .AppendCallback([&] { ++callbacks; })
      .AppendInterval(0.5f);
  s.OnComplete([&] { ++completes; });
  // b [0, 0.25], gap, a [0.75, 1.75], callback at 1.75, end at 2.25.
  EXPECT_FLOAT_EQ(s.Duration(), 2.25f);
  Eighths(2);
  EXPECT_FLOAT_EQ(b, 1.0f);
  EXPECT_FLOAT_EQ(a, 0.0f);
  Eighths(8);  // 1.25
  EXPECT_FLOAT_EQ(a, 0.5f);
  Eighths(4);  // 1.75
  EXPECT_EQ(callbacks, 1);
  EXPECT_EQ(completes, 0);
  Eighths(4);
  EXPECT_EQ(callbacks, 1);
  EXPECT_EQ(completes, 1);
}

TEST_F(SequenceTest, NestedTweensLoseTheirOwnSettings) {
  LogCapture log;
  float a = 0.0f;
  Tween child = Linear(a, 1.0f, 1.0f).SetUpdate(true).SetId("child").SetLoops(-1);
  Sequence s = NewSequence();
  s.Append(child);
  EXPECT_EQ(log.Count("endless loops cannot play inside a sequence"), 1);
  EXPECT_EQ(Kill("child"), 0);  // ids reach only top-level tweens
  Quarters(1);
  EXPECT_FLOAT_EQ(a, 0.25f);
  Time::SetTimeScale(0.0f);  // the sequence runs on scaled time, so its unscaled child waits too
  Quarters(2);
  EXPECT_FLOAT_EQ(a, 0.25f);
  Time::SetTimeScale(1.0f);
  Quarters(3);
  EXPECT_FLOAT_EQ(a, 1.0f);
  EXPECT_FALSE(child.IsActive());  // the child went with its sequence
}

TEST_F(SequenceTest, LoopsRestartAndYoyo) {
  struct Case {
    LoopType type;
    float atThreeQuarters, atEnd;
    int callsAtThreeQuarters;  // of the callback at 0
  };
  for (Case c : {Case{LoopType::Restart, 0.5f, 1.0f, 2}, Case{LoopType::Yoyo, 0.5f, 0.0f, 1}}) {
    float a = 0.0f;
    int atZero = 0, steps = 0, starts = 0;
    Sequence s = NewSequence();
    s.Append(Linear(a, 1.0f, 0.5f).OnStart([&] { ++starts; })).InsertCallback(0.0f, [&] { ++atZero; });
    s.SetLoops(2, c.type).OnStepComplete([&] { ++steps; });
    Quarters(3);
    EXPECT_FLOAT_EQ(a, c.atThreeQuarters);
    // Restart passes 0 at the top of each loop; yoyo passes it again only on its way back.
    EXPECT_EQ(atZero, c.callsAtThreeQuarters);
    Quarters(1);
    EXPECT_FLOAT_EQ(a, c.atEnd);
    EXPECT_EQ(atZero, 2);
    EXPECT_EQ(steps, 2);
    EXPECT_EQ(starts, 1);  // start values are read once
    EXPECT_FALSE(s.IsActive());
  }
}

TEST_F(SequenceTest, RestartedLoopsReplayFromTheStartValues) {
  float a = 0.0f;
  Sequence s = NewSequence();
  s.Append(Linear(a, 1.0f, 0.5f)).Append(Linear(a, 5.0f, 0.5f));
  s.SetLoops(2);
  Quarters(5);  // 0.25 into the second loop: the first child again, from 0
  EXPECT_FLOAT_EQ(a, 0.5f);
  Quarters(2);  // 0.75: the second child, from the 1 it read the first time
  EXPECT_FLOAT_EQ(a, 3.0f);
}

TEST_F(SequenceTest, RefusesWhatCannotJoin) {
  LogCapture log;
  float a = 0.0f, b = 0.0f;
  Tween started = Linear(a, 1.0f, 1.0f);
  Quarters(1);
  Sequence s = NewSequence();
  s.Append(started);
  Tween once = Linear(b, 1.0f, 1.0f);
  Sequence other = NewSequence();
  s.Append(once);
  other.Append(once);
  s.Append(s);
  EXPECT_EQ(log.Count("only a new tween"), 3);
  EXPECT_FLOAT_EQ(s.Duration(), 1.0f);
  Quarters(1);
  s.Append(Linear(b, 1.0f, 1.0f));
  EXPECT_EQ(log.Count("cannot change once it started"), 1);
  EXPECT_FLOAT_EQ(started.Elapsed(), 0.5f);  // still its own tween
}

TEST_F(SequenceTest, KillingASequenceTakesItsChildren) {
  float a = 0.0f, b = 0.0f;
  int childKills = 0, childCompletes = 0;
  Sequence s = NewSequence();
  s.Append(Linear(a, 1.0f, 1.0f)).Append(Linear(b, 1.0f, 1.0f).OnComplete([&] { ++childCompletes; }));
  s.Append(Linear(b, 2.0f, 1.0f).OnKill([&] { ++childKills; }));
  Quarters(1);
  s.Kill(true);  // plays every child to its end first
  EXPECT_FLOAT_EQ(a, 1.0f);
  EXPECT_FLOAT_EQ(b, 2.0f);
  EXPECT_EQ(childCompletes, 1);
  EXPECT_EQ(childKills, 0);  // children go quietly with their sequence
  EXPECT_EQ(TotalActiveTweens(), 0);
}

TEST_F(SequenceTest, NestedSequences) {
  float a = 0.0f, b = 0.0f;
  Sequence inner = NewSequence();
  inner.Append(Linear(a, 1.0f, 0.5f)).Append(Linear(b, 1.0f, 0.5f));
  Sequence outer = NewSequence();
  outer.AppendInterval(0.5f).Append(inner);
  EXPECT_FLOAT_EQ(outer.Duration(), 1.5f);
  Quarters(3);
  EXPECT_FLOAT_EQ(a, 0.5f);
  EXPECT_FLOAT_EQ(b, 0.0f);
  Quarters(3);
  EXPECT_FLOAT_EQ(b, 1.0f);
}
