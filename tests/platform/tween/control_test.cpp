// Finding tweens by id or target, and the capacity of the tween lists.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/tween/Shortcuts.h"
#include "platform/tween/Tween.h"
#include "tests/platform/tween/TweenTestSupport.h"

using namespace engine;
using namespace engine::tween;

namespace {
// Checks the calls that act on many tweens at once, picked by id, by target or all together, and
// the growth of the lists that hold them. These calls return how many tweens they affected, and
// the tests compare that with the tweens they have just created. The lists are shared by all
// tweens, so the totals cover whatever is still alive from earlier in the same test.
class TweenControl : public tween_test::TweenTest {};
}  // namespace

TEST_F(TweenControl, IdsOfMixedKinds) {
  GameObject* obj = GameObject::Create("holder");
  // Too large for 32 bits: cut down to an int it would become 0, so this shows ids keep their full
  // width.
  const int64_t big = int64_t{1} << 40;
  // int and int64 are one kind; a string and an object never equal a number.
  EXPECT_EQ(TweenId(7), TweenId(int64_t{7}));
  EXPECT_NE(TweenId(7), TweenId("7"));
  EXPECT_NE(TweenId(obj->GetInstanceID()), TweenId(obj));
  EXPECT_EQ(TweenId(std::string("run")), TweenId("run"));
  EXPECT_FALSE(TweenId().IsSet());

  float v[5] = {};
  Linear(v[0], 1, 1).SetId(7);
  Linear(v[1], 1, 1).SetId(big);
  Linear(v[2], 1, 1).SetId("7");
  Linear(v[3], 1, 1).SetId(obj);
  Linear(v[4], 1, 1).SetId(obj->GetInstanceID());
  EXPECT_EQ(Kill(int64_t{7}), 1);
  EXPECT_FALSE(IsTweening(7));
  EXPECT_TRUE(IsTweening("7"));
  EXPECT_EQ(Kill(big), 1);
  EXPECT_EQ(Kill(obj), 1);
  EXPECT_TRUE(IsTweening(obj->GetInstanceID()));
  EXPECT_EQ(Kill("7"), 1);
  // Four of the five were killed one by one; the tween with the instance id is left.
  EXPECT_EQ(TotalActiveTweens(), 1);
  // An unset id finds nothing, even tweens without an id.
  float w = 0.0f;
  Linear(w, 1, 1);
  EXPECT_EQ(Kill(TweenId()), 0);
}

TEST_F(TweenControl, ATargetFindsItsTweensWhateverTheirId) {
  GameObject* go = GameObject::Create("box");
  Move(go->GetTransform(), {1, 0, 0}, 1.0f).SetId("slide");
  Scale(go->GetTransform(), 2.0f, 1.0f);
  EXPECT_TRUE(IsTweening(go->GetTransform()));
  EXPECT_FALSE(IsTweening(go));  // the shortcuts target the transform, not the object
  EXPECT_EQ(Pause(go->GetTransform()), 2);
  // The second argument asks for playing tweens only, and both are paused.
  EXPECT_FALSE(IsTweening(go->GetTransform(), true));
  EXPECT_EQ(Play("slide"), 1);
  EXPECT_EQ(TotalPlayingTweens(), 1);
  // Finds both by target, although one is playing and the other still paused.
  EXPECT_EQ(Kill(go->GetTransform()), 2);
}

TEST_F(TweenControl, KillAllSparesTheExceptions) {
  float v[4] = {};
  int kills = 0;
  Linear(v[0], 1, 1).SetId("keep").OnKill([&] { ++kills; });
  Linear(v[1], 1, 1).SetId(3).OnKill([&] { ++kills; });
  Linear(v[2], 1, 1).SetId("go").OnKill([&] { ++kills; });
  Linear(v[3], 1, 1).OnKill([&] { ++kills; });
  // Exceptions may mix strings and numbers. The tween called "go" and the one without an id are
  // killed.
  EXPECT_EQ(KillAll(false, {"keep", 3}), 2);
  EXPECT_EQ(kills, 2);
  EXPECT_TRUE(IsTweening("keep"));
  EXPECT_TRUE(IsTweening(3));
  // Passing true completes tweens before killing them, so the two spared values jump to 1. The
  // third was killed earlier without completing and stays at 0.
  EXPECT_EQ(KillAll(true), 2);
  EXPECT_FLOAT_EQ(v[0], 1.0f);
  EXPECT_FLOAT_EQ(v[1], 1.0f);
  EXPECT_FLOAT_EQ(v[2], 0.0f);
  EXPECT_EQ(TotalActiveTweens(), 0);
}

TEST_F(TweenControl, CompleteRestartRewindById) {
  float v = 0.0f;
  int completes = 0;
  // Without auto kill the tween outlives its completion, which lets it be restarted and rewound
  // later.
  Linear(v, 4.0f, 1.0f).SetId("bar").SetAutoKill(false).OnComplete([&] { ++completes; });
  Quarters(1);
  EXPECT_EQ(Complete("bar"), 1);
  EXPECT_EQ(Complete("bar"), 0);  // already complete
  EXPECT_FLOAT_EQ(v, 4.0f);
  EXPECT_EQ(completes, 1);
  EXPECT_TRUE(IsTweening("bar"));
  EXPECT_FALSE(IsTweening("bar", true));
  EXPECT_EQ(Restart("bar"), 1);
  EXPECT_FLOAT_EQ(v, 0.0f);
  // Half a second of a one-second tween to 4 gives 2.
  Quarters(2);
  EXPECT_FLOAT_EQ(v, 2.0f);
  EXPECT_EQ(Rewind("bar"), 1);
  EXPECT_FLOAT_EQ(v, 0.0f);
  // Rewinding also leaves the tween paused, so nothing is playing.
  EXPECT_EQ(TotalPlayingTweens(), 0);
}

TEST_F(TweenControl, CapacityGrowsWithOneLogLine) {
  LogCapture log;
  float v = 0.0f;
  // 200 tweens just fit; the next one doubles the capacity to 400. The 150 after it make 351,
  // which still fit.
  for (int i = 0; i < 200; ++i) Linear(v, 1, 1);
  EXPECT_EQ(log.Count("capacity"), 0);
  Linear(v, 1, 1);
  EXPECT_EQ(log.Count("capacity grows to 400"), 1);
  for (int i = 0; i < 150; ++i) Linear(v, 1, 1);
  EXPECT_EQ(log.Count("capacity"), 1);
  // Sequences have their own count.
  for (int i = 0; i < 126; ++i) NewSequence();
  EXPECT_EQ(log.Count("sequences alive; capacity grows to 250"), 1);
  // Killed tweens give their places back once the next update dropped them.
  KillAll();
  // Killing alone does not free the places; this update has to run before the lists are refilled.
  Frames(1);
  for (int i = 0; i < 400; ++i) Linear(v, 1, 1);
  // Still the two earlier lines, one for tweens and one for sequences: 400 new tweens fill the
  // capacity without exceeding it.
  EXPECT_EQ(log.Count("capacity"), 2);
  Linear(v, 1, 1);
  EXPECT_EQ(log.Count("more than 400 tweens alive; capacity grows to 800"), 1);
}

TEST_F(TweenControl, CapacityCanBeSetSmaller) {
  LogCapture log;
  SetCapacity(2, 1);
  float v = 0.0f;
  Linear(v, 1, 1);
  Linear(v, 1, 1);
  EXPECT_EQ(log.Count("capacity"), 0);
  // The third tween exceeds the capacity of 2, which doubles to 4.
  Linear(v, 1, 1);
  EXPECT_EQ(log.Count("more than 2 tweens alive; capacity grows to 4"), 1);
}
