/*
 * Plays short clips on a chest with a lid and checks the poses, states and events that result. The
 * fixture prepares two clips, and most tests add the animation component with a probe beside it.
 * Frames then moves time on by 1/60 s each, so the lid's position tells how far a clip has played,
 * and the probe's counts tell which events have fired.
 */
#include <gtest/gtest.h>

#include "platform/anim/Animation.h"
#include "platform/anim/Register.h"
#include "platform/core/GameObject.h"
#include "tests/platform/anim/AnimTestSupport.h"
#include "tests/support/TestSupport.h"

using namespace engine;
using anim_test::EventProbe;

namespace {
class AnimationTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    anim_test::RegisterProbe();
    chest = GameObject::Create("Chest");
    lid = GameObject::Create("Lid")->GetTransform();
    lid->SetParent(chest->GetTransform(), false);
    // The lid rises by 2 over one second, so its height is twice the clip's time, and 0.5 s reads
    // as 1.
    open = anim_test::PutClip("Open", R"({"length": 1, "curves": [ {"path": "Lid", "property": "position",
        "keys": [ {"t": 0, "v": [0, 0, 0]}, {"t": 1, "v": [0, 2, 0]} ]} ],
        "events": [ {"time": 0.5, "method": "Mark", "argument": "half"}, {"time": 1, "method": "Mark", "argument": "end"} ]})");
    shake = anim_test::PutClip(
        "Shake", R"({"length": 0.5, "loop": true, "curves": [ {"path": "Lid", "property": "position",
        "keys": [ {"t": 0, "v": [0, 0, 0]}, {"t": 0.25, "v": [1, 0, 0]}, {"t": 0.5, "v": [0, 0, 0]} ]} ],
        "events": [ {"time": 0.25, "method": "Step"} ]})");
  }
  // The probe sits on the same object as the animation, where the clip events find its Step and
  // Mark methods.
  Animation* AddAnimation(bool playAutomatically) {
    probe = chest->AddComponent<EventProbe>();
    auto* a = chest->AddComponent<Animation>();
    a->playAutomatically = playAutomatically;
    a->clips = {open, shake};
    return a;
  }

  GameObject* chest = nullptr;
  Transform* lid = nullptr;
  EventProbe* probe = nullptr;
  std::shared_ptr<AnimationClip> open, shake;
};
}  // namespace

// After 30 frames the clip is at 0.5 s, where the "half" event has already fired. Another 40
// frames pass the end, and the last 30 show that a finished clip fires nothing more.
TEST_F(AnimationTest, PlaysClipsByNameAndStopsAtTheEnd) {
  Animation* a = AddAnimation(false);
  EXPECT_FALSE(a->IsPlaying());
  EXPECT_TRUE(a->Play("Open"));
  Frames(30);
  EXPECT_TRUE(a->IsPlaying("Open"));
  EXPECT_NEAR(lid->LocalPosition().y, 1.0f, 1e-3);
  EXPECT_EQ(probe->Count("half"), 1);
  Frames(40);
  EXPECT_FALSE(a->IsPlaying());
  EXPECT_NEAR(lid->LocalPosition().y, 2.0f, 1e-5);  // the last frame stays
  EXPECT_EQ(probe->Count("end"), 1);
  Frames(30);
  EXPECT_EQ(probe->Count("half"), 1);

  EXPECT_FALSE(a->Play("Missing"));
}

TEST_F(AnimationTest, SpeedTimeAndSampleOfAState) {
  Animation* a = AddAnimation(false);
  a->Play("Open");
  a->GetState("Open")->speed = 2.0f;
  Frames(15);  // 0.25 s at double speed
  EXPECT_NEAR(a->GetState("Open")->time, 0.5f, 1e-4);
  EXPECT_NEAR(a->GetState("Open")->NormalizedTime(), 0.5f, 1e-4);

  // Setting the time alone does not move the lid. Sample applies the pose at once, without a
  // frame: 0.25 s gives a height of 0.5.
  a->GetState("Open")->time = 0.25f;
  a->Sample();
  EXPECT_NEAR(lid->LocalPosition().y, 0.5f, 1e-4);

  // Stop also rewinds the state, so the clip's time is back at 0.
  a->Stop();
  EXPECT_FALSE(a->IsPlaying("Open"));
  EXPECT_FLOAT_EQ(a->GetState("Open")->time, 0.0f);
}

TEST_F(AnimationTest, PlayingAnotherClipStopsTheFirstAndLoopingEventsRepeat) {
  Animation* a = AddAnimation(false);
  a->Play("Open");
  Frames(10);
  a->Play("Shake");
  EXPECT_FALSE(a->IsPlaying("Open"));
  EXPECT_TRUE(a->IsPlaying("Shake"));
  // The event at 0.25 s comes once in each loop, at 0.25 and 0.75 s of this second, hence two
  // calls.
  Frames(60);  // two loops of 0.5 s
  EXPECT_TRUE(a->IsPlaying("Shake"));
  EXPECT_EQ(probe->Count("Step"), 2);
}

TEST_F(AnimationTest, PlaysTheDefaultClipAutomatically) {
  probe = chest->AddComponent<EventProbe>();
  auto* a = chest->AddComponent<Animation>();
  a->clip = open;
  // The default clip is assigned after the component was added, so it is switched off and on to
  // start it with the clip in place.
  a->SetEnabled(false);
  a->SetEnabled(true);  // enabling with playAutomatically starts the default clip
  EXPECT_TRUE(a->IsPlaying("Open"));
  Frames(30);
  EXPECT_NEAR(lid->LocalPosition().y, 1.0f, 1e-3);
}

TEST_F(AnimationTest, ClipsOnTheObjectItselfMoveIt) {
  auto pop = anim_test::PutClip("Pop", R"({"length": 1, "curves": [ {"path": "", "property": "position",
      "keys": [ {"t": 0, "v": [0, 0, 0]}, {"t": 1, "v": [0, 3, 0]} ]} ]})");
  auto* a = chest->AddComponent<Animation>();
  a->playAutomatically = false;
  a->AddClip(pop, "Pop");
  a->Play("Pop");
  // 20 frames are a third of a second, and a third of the way to 3 is 1.
  Frames(20);
  EXPECT_NEAR(chest->GetTransform()->LocalPosition().y, 1.0f, 1e-3);
}
