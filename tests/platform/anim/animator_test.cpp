/*
 * Runs Animator components on a small two-object rig and checks what comes out: state names, bone
 * positions, event counts and log entries. A test stores its clips under test/ paths first,
 * because the controller JSON refers to them by path, then builds a controller, attaches it,
 * changes parameters or calls Play, and steps the game with Frames. Expected values come from
 * frame arithmetic at 1/60 s unless a step is passed, so changing a clip length, a key or a frame
 * count means reworking the numbers beside it. Tables of cases share one figure and remove the
 * animator after each case.
 */
#include <gtest/gtest.h>

#include <functional>

#include "platform/anim/Animator.h"
#include "platform/anim/Register.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneLoader.h"
#include "platform/core/Time.h"
#include "tests/platform/anim/AnimTestSupport.h"
#include "tests/support/TestSupport.h"

using namespace engine;
using anim_test::EventProbe;
using anim_test::MakeController;
using anim_test::PutClip;
using anim_test::PutSlide;

namespace {

// The rig is a Figure with one child named Bone. Clips find the child by that path, so renaming it
// would leave the curves in nearly all of these tests without a target.
class AnimatorTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    RegisterAnimComponents();
    anim_test::RegisterProbe();
    figure = GameObject::Create("Figure");
    bone = GameObject::Create("Bone")->GetTransform();
    // Parenting comes after both objects exist; Bone stays a direct child, so its path from the
    // animated object is the single name "Bone".
    bone->SetParent(figure->GetTransform(), false);
  }

  // The controller is assigned after the component has been created, so the animator has to pick
  // it up from the field later. Tests that swap controllers in mid-play depend on the same
  // behaviour.
  Animator* AddAnimator(const std::string& controllerJson) {
    auto* a = figure->AddComponent<Animator>();
    a->controller = MakeController(controllerJson);
    return a;
  }
  // While a cross-fade runs this still gives the state being left; the target is reported by
  // GetNextAnimatorStateInfo until the blend ends.
  std::string State(Animator* a, int layer = 0) { return a->GetCurrentAnimatorStateInfo(layer).name; }

  GameObject* figure = nullptr;
  Transform* bone = nullptr;
};

// The graph has dead ends on purpose of its table: Fast and Left have no transition of their own
// out, so a case that reaches them stays there unless Jump is set. Jump leaves by exit time alone,
// and its "any" transition can be taken from whichever state is current.
const char* kLocomotion = R"({
  "parameters": [ {"name": "Run", "type": "bool"}, {"name": "Jump", "type": "trigger"},
                  {"name": "Speed", "type": "float", "default": 0}, {"name": "Lane", "type": "int", "default": 0} ],
  "layers": [ { "name": "Base", "defaultState": "Idle",
    "states": [ {"name": "Idle", "clip": "test/idle.clip.json"}, {"name": "Run", "clip": "test/run.clip.json"},
                {"name": "Jump", "clip": "test/jump.clip.json"}, {"name": "Fast", "clip": "test/run.clip.json"},
                {"name": "Left", "clip": "test/idle.clip.json"} ],
    "transitions": [
      {"from": "any", "to": "Jump", "conditions": [ {"parameter": "Jump", "mode": "if"} ]},
      {"from": "Idle", "to": "Run", "conditions": [ {"parameter": "Run", "mode": "if"} ]},
      {"from": "Run", "to": "Idle", "conditions": [ {"parameter": "Run", "mode": "ifNot"} ]},
      {"from": "Run", "to": "Fast", "conditions": [ {"parameter": "Speed", "mode": "greater", "threshold": 0.5} ]},
      {"from": "Idle", "to": "Left", "conditions": [ {"parameter": "Lane", "mode": "equals", "threshold": -1} ]},
      {"from": "Jump", "to": "Idle", "hasExitTime": true, "exitTime": 1} ] } ] })";

// The jump clip lasts 0.5 s and does not loop, so the exit time of 1 in the controller is reached
// after 30 frames. Fast reuses the run clip and Left the idle clip, which is why three clips serve
// five states.
void PutLocomotionClips() {
  PutSlide("idle", "Bone", 0, 0);
  PutSlide("run", "Bone", 0, 2);
  PutSlide("jump", "Bone", 0, 1, 0.5f, false);
}

}  // namespace

TEST_F(AnimatorTest, TransitionsFollowParameterChanges) {
  PutLocomotionClips();
  // A step applies its change, runs its frames and then compares the state, so a change is never
  // checked before at least one frame has evaluated it.
  struct Step {
    std::function<void(Animator&)> change;
    int frames;
    const char* expected;
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
  };
  // Speed 0.5 against threshold 0.5 stays in Run, since "greater" excludes equality; 0.8 moves on
  // to Fast. In the last case 20 + 12 = 32 frames make 0.53 s, past the 0.5 s clip. Run is
  // switched off during the jump, otherwise Idle would lead straight back to Run and the final
  // check would see the wrong state.
  const std::vector<Case> cases = {
      {"bool on and off",
       {{[](Animator& a) { a.SetBool("Run", true); }, 1, "Run"},
        {[](Animator& a) { a.SetBool("Run", false); }, 1, "Idle"}}},
      {"float threshold is strict",
       {{[](Animator& a) { a.SetBool("Run", true); }, 1, "Run"},
        {[](Animator& a) { a.SetFloat("Speed", 0.5f); }, 3, "Run"},
        {[](Animator& a) { a.SetFloat("Speed", 0.8f); }, 1, "Fast"}}},
      {"a condition of another state does nothing",
       {{[](Animator& a) { a.SetFloat("Speed", 0.8f); }, 5, "Idle"}}},
      {"int equals",
       {{[](Animator& a) { a.SetInteger("Lane", 1); }, 2, "Idle"},
        {[](Animator& a) { a.SetInteger(Animator::StringToHash("Lane"), -1); }, 1, "Left"}}},
      {"any-state trigger, then exit time",
       {{[](Animator& a) { a.SetBool("Run", true); }, 1, "Run"},
        {[](Animator& a) { a.SetTrigger("Jump"); }, 1, "Jump"},
        {[](Animator& a) { a.SetBool("Run", false); }, 20, "Jump"},  // 0.33 s into a 0.5 s clip
        {[](Animator&) {}, 12, "Idle"}}},                            // past its end
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Animator* a = AddAnimator(kLocomotion);
    // One frame with untouched parameters shows that the default state holds by itself before the
    // steps begin.
    Frames(1);
    ASSERT_EQ(State(a), "Idle");
    for (size_t i = 0; i < c.steps.size(); ++i) {
      c.steps[i].change(*a);
      Frames(c.steps[i].frames);
      EXPECT_EQ(State(a), c.steps[i].expected) << "step " << i;
    }
    // The next case needs default parameters and no second animator writing to the same bone, so
    // this one goes at once rather than at the end of a frame.
    DestroyImmediate(a);
  }
}

// Both directions between A and B wait for the same trigger. If taking A to B left Flip set, the
// next evaluation would take B to A, and the state would alternate from frame to frame.
TEST_F(AnimatorTest, TriggerIsConsumedByTheTransitionThatFires) {
  PutSlide("a", "Bone", 0, 1);
  PutSlide("b", "Bone", 1, 2);
  Animator* a = AddAnimator(R"({
    "parameters": [ {"name": "Flip", "type": "trigger"} ],
    "layers": [ { "name": "Base", "states": [ {"name": "A", "clip": "test/a.clip.json"}, {"name": "B", "clip": "test/b.clip.json"} ],
      "transitions": [ {"from": "A", "to": "B", "conditions": [ {"parameter": "Flip", "mode": "if"} ]},
                       {"from": "B", "to": "A", "conditions": [ {"parameter": "Flip", "mode": "if"} ]} ] } ] })");
  a->SetTrigger("Flip");
  // GetBool also reads triggers. Flip stays set until a frame lets a transition use it up, which
  // is what the second read after the frame confirms.
  EXPECT_TRUE(a->GetBool("Flip"));
  Frames(1);
  EXPECT_EQ(State(a), "B");
  EXPECT_FALSE(a->GetBool("Flip"));
  Frames(5);
  EXPECT_EQ(State(a), "B");  // not bounced back by the same trigger

  a->SetTrigger("Flip");
  // Set and reset fall between two frames, so no evaluation sees the trigger and B remains
  // current.
  a->ResetTrigger("Flip");
  Frames(2);
  EXPECT_EQ(State(a), "B");

  // Scene events and animation events reach the animator's described methods by name.
  EXPECT_EQ(SendMessage(figure, "SetTrigger", "Flip"), 1);
  Frames(1);
  EXPECT_EQ(State(a), "A");

  // The parameter list lets the game reset every trigger.
  a->SetTrigger("Flip");
  // Filtering by type matters once a controller mixes kinds, as a reset is meant for triggers.
  // Flip is cleared here before a frame can evaluate it, so A stays current.
  for (const auto& p : a->Parameters())
    if (p.type == AnimatorControllerParameterType::Trigger) a->ResetTrigger(p.name);
  Frames(1);
  EXPECT_EQ(State(a), "A");
}

// The expected count is the number of event times passed since entry, however the time is cut into
// frames. An event skipped over by a long frame still counts, and one that a frame lands on
// exactly counts once.
TEST_F(AnimatorTest, EventsFireOncePerLoopEvenWhenAFrameSkipsThem) {
  PutSlide("loop", "Bone", 0, 1);
  // No defaultState is given, so the first state listed is the one that starts.
  const char* controller =
      R"({ "layers": [ { "name": "Base", "states": [ {"name": "Loop", "clip": "test/loop.clip.json",
      "events": [ {"time": 0.25, "method": "Step"}, {"time": 0.75, "method": "Step"} ]} ] } ] })";
  struct Case {
    float dt;
    int frames;
    float animatorSpeed;
    int expected;
  };
  // At 0.3 s a frame and speed 4, two frames cover 2.4 loops and pass 0.25, 0.75, 1.25, 1.75 and
  // 2.25, which makes five. In the last row 0.2 s has gone by, short of the first event at 0.25.
  const std::vector<Case> cases = {
      {1.0f / 60.0f, 120, 1.0f, 4},  // 2 s: .25 .75 1.25 1.75
      {0.25f, 8, 1.0f, 4},           // lands exactly on each event: no double firing
      {0.3f, 7, 1.0f, 4},            // 2.1 s
      {0.3f, 2, 4.0f, 5},            // 1.2 loops a frame: several events in one frame
      {0.1f, 2, 1.0f, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "dt " << c.dt << " speed " << c.animatorSpeed);
    // A new probe for each case starts its count at zero; an old one would carry calls over from
    // the case before.
    auto* probe = figure->AddComponent<EventProbe>();
    Animator* a = AddAnimator(controller);
    a->speed = c.animatorSpeed;
    Frames(c.frames, c.dt);
    EXPECT_EQ(probe->Count("Step"), c.expected);
    DestroyImmediate(a);
    DestroyImmediate(probe);
  }
}

// Time 0 is the edge case here: no time has passed before it, so entering the state has to fire
// it, and each wrap back to the start has to fire it again.
TEST_F(AnimatorTest, EventAtTheStartFiresOnEntryAndArgumentsArrive) {
  PutSlide("loop", "Bone", 0, 1);
  auto* probe = figure->AddComponent<EventProbe>();
  AddAnimator(R"({ "layers": [ { "name": "Base", "states": [ {"name": "Loop", "clip": "test/loop.clip.json",
      "events": [ {"time": 0, "method": "Mark", "argument": "start"} ]} ] } ] })");
  Frames(1);
  // The probe is asked for the argument text rather than the method name, so a call that arrived
  // without its argument would fail the check.
  EXPECT_EQ(probe->Count("start"), 1);
  Frames(59);  // 1 s: the next loop's start
  EXPECT_EQ(probe->Count("start"), 2);
}

TEST_F(AnimatorTest, EventWithoutReceiverIsLoggedOnce) {
  PutSlide("loop", "Bone", 0, 1);
  LogCapture log;
  AddAnimator(R"({ "layers": [ { "name": "Base", "states": [ {"name": "Loop", "clip": "test/loop.clip.json",
      "events": [ {"time": 0.5, "method": "NobodyHasThis"} ]} ] } ] })");
  // 200 frames make 3.33 s, so the event comes due at 0.5, 1.5 and 2.5 s. Three misses must leave
  // one entry in the log, or a looping clip would flood it.
  Frames(200);  // more than 3 loops
  EXPECT_EQ(log.Count("NobodyHasThis"), 1);
}

// The expected x is 1 + upper * (3 - 1) + lift * 2: an override layer pulls the result towards its
// own value, while the additive layer puts its offset on top. With both weights at 0.5 that is 1 +
// 1 + 1 = 3.
TEST_F(AnimatorTest, LayerWeightsBlendOverrideAndAdditiveLayers) {
  PutSlide("base", "Bone", 1, 1);
  PutSlide("upper", "Bone", 3, 3);
  // This clip does not loop, so after its one second it holds its end value and the later frames
  // of the table all see the same +2. The other two clips are constant and do not depend on time.
  PutSlide("lift", "Bone", 0, 2, 1.0f, false);
  Animator* a = AddAnimator(R"({ "layers": [
    { "name": "Base", "states": [ {"name": "S", "clip": "test/base.clip.json"} ] },
    { "name": "Upper", "weight": 0, "states": [ {"name": "S", "clip": "test/upper.clip.json"} ] },
    { "name": "Lift", "weight": 0, "blending": "additive", "states": [ {"name": "S", "clip": "test/lift.clip.json"} ] } ] })");
  struct Case {
    float upper, lift, expectedX;
  };
  const std::vector<Case> cases = {{0, 0, 1}, {1, 0, 3},    {0.5f, 0, 2},
                                   {0, 1, 3}, {0, 0.5f, 2}, {0.5f, 0.5f, 3}};
  Frames(70);  // the additive clip has reached its end (+2)
  for (const Case& c : cases) {
    // Layers can be addressed by looked-up name or by position in the list. Upper must resolve to
    // index 1, since the weight is read back through that number below.
    a->SetLayerWeight(a->GetLayerIndex("Upper"), c.upper);
    a->SetLayerWeight(2, c.lift);
    // The bone takes the new weights when the animator next updates, so a frame has to pass before
    // its position is read.
    Frames(1);
    EXPECT_NEAR(bone->LocalPosition().x, c.expectedX, 1e-4) << "upper " << c.upper << " lift " << c.lift;
    EXPECT_FLOAT_EQ(a->GetLayerWeight(1), c.upper);
  }
  // Base names no weight in its JSON and still has to report full weight.
  EXPECT_FLOAT_EQ(a->GetLayerWeight(0), 1.0f);
}

// A curve with an empty path belongs to the animated object itself. It is treated as travel rather
// than as a pose, so the figure must keep moving forward when the clip wraps instead of jumping
// back by 2 units.
TEST_F(AnimatorTest, RootMotionMovesTheObjectOnlyWhenOn) {
  PutClip("walk", R"({"length": 1, "loop": true, "curves": [
      {"path": "", "property": "position", "keys": [ {"t": 0, "v": [0, 0, 0]}, {"t": 1, "v": [0, 0, 2]} ]},
      {"path": "Bone", "property": "position", "keys": [ {"t": 0, "v": [0, 1, 0]}, {"t": 1, "v": [0, 1, 0]} ]} ]})");
  const char* controller =
      R"({ "layers": [ { "name": "Base", "states": [ {"name": "Walk", "clip": "test/walk.clip.json"} ] } ] })";
  for (bool on : {false, true}) {
    SCOPED_TRACE(on ? "on" : "off");
    // Position and rotation are set again for each pass, so the distance is measured from the
    // origin whatever the previous pass did.
    figure->GetTransform()->SetPosition({0, 0, 0});
    figure->GetTransform()->SetRotation(Quat::Euler(0, 90, 0));  // forward is +x
    Animator* a = AddAnimator(controller);
    a->applyRootMotion = on;
    Frames(90);  // 1.5 loops: 3 units of travel, across a loop end
    Vector3 p = figure->GetTransform()->Position();
    // The clip travels 2 units along z per loop, and 1.5 loops give 3. The figure is turned by 90
    // degrees, so its own z axis points along world x and the distance shows up there.
    EXPECT_NEAR(p.x, on ? 3.0f : 0.0f, 1e-3);
    EXPECT_NEAR(p.z, 0.0f, 1e-3);
    // The delta is reported in both passes, so a game can leave root motion off and apply the
    // movement itself. It is in the figure's own axes: z, although the figure moves along world x.
    EXPECT_GT(a->DeltaPosition().z, 0.0f);
    EXPECT_NEAR(bone->LocalPosition().y, 1.0f, 1e-5);  // bones animate either way
    DestroyImmediate(a);
  }
}

// The clip is one second long, so normalized time equals elapsed seconds and shows directly which
// clock drove the animator.
TEST_F(AnimatorTest, UpdateModesAdvanceWithTheirClock) {
  PutSlide("loop", "Bone", 0, 1);
  const char* controller =
      R"({ "layers": [ { "name": "Base", "states": [ {"name": "Loop", "clip": "test/loop.clip.json"} ] } ] })";
  struct Case {
    AnimatorUpdateMode mode;
    float timeScale;
    float expected;  // normalized time after one 0.05 s frame
  };
  // A frame of 0.05 s holds two whole fixed steps of 0.02 and leaves 0.01 over, hence 0.04 for the
  // physics mode. At time scale 0 no scaled time passes and no fixed step runs, while the unscaled
  // mode still advances.
  const std::vector<Case> cases = {
      {AnimatorUpdateMode::Normal, 1.0f, 0.05f},
      {AnimatorUpdateMode::AnimatePhysics, 1.0f, 0.04f},  // two fixed steps of 0.02
      {AnimatorUpdateMode::Normal, 0.0f, 0.0f},
      {AnimatorUpdateMode::AnimatePhysics, 0.0f, 0.0f},
      {AnimatorUpdateMode::UnscaledTime, 0.0f, 0.05f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << EnumName(c.mode) << " at time scale " << c.timeScale);
    Time::SetTimeScale(1.0f);
    Frames(1, 0.0f);  // a frame that leaves no fixed-step remainder behind
    // The fixed-step remainder outlives a case. If 0.01 s were left from the one before, the next
    // 0.05 s frame would hold three steps, and the physics mode would reach 0.06 instead of 0.04.
    rt().Time().accumulator = 0.0;
    Animator* a = AddAnimator(controller);
    // The mode and the time scale are set before the animator has seen a frame, so the measured
    // frame is its first and normalized time starts from 0.
    a->updateMode = c.mode;
    Time::SetTimeScale(c.timeScale);
    Frames(1, 0.05f);
    EXPECT_NEAR(a->GetCurrentAnimatorStateInfo(0).normalizedTime, c.expected, 1e-5);
    DestroyImmediate(a);
  }
}

TEST_F(AnimatorTest, PlayCrossFadeAndBlendByParameter) {
  PutSlide("walk", "Bone", 0, 0);
  PutSlide("run", "Bone", 2, 2);
  Animator* a = AddAnimator(R"({ "parameters": [ {"name": "Speed", "type": "float"} ],
    "layers": [ { "name": "Base", "states": [
      {"name": "Idle", "clip": "test/walk.clip.json"},
      {"name": "Move", "blend": {"parameter": "Speed", "motions": [ {"clip": "test/walk.clip.json", "threshold": 0},
                                                                 {"clip": "test/run.clip.json", "threshold": 1} ]}} ] } ] })");
  // Play switches the state at once; the info can be read without running a frame.
  a->Play("Move");
  EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Move"));
  // A state answers to its bare name and to the name prefixed with its layer.
  EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Base.Move"));
  EXPECT_FALSE(a->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
  // The two motions sit at x = 0 and x = 2 with thresholds 0 and 1, so speed 0.25 gives 0.5. Speed
  // 3 lies beyond the last threshold and holds the last motion at 2 rather than extrapolating to
  // 6.
  for (float speed : {0.0f, 0.25f, 0.5f, 1.0f, 3.0f}) {
    a->SetFloat("Speed", speed);
    Frames(1);
    EXPECT_NEAR(bone->LocalPosition().x, 2.0f * Mathf::Clamp01(speed), 1e-4) << "speed " << speed;
  }

  Frames(10);
  float t = a->GetCurrentAnimatorStateInfo(0).normalizedTime;
  a->Play("Move");  // already playing: keeps its time
  EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo(0).normalizedTime, t);
  // An explicit start time makes the difference: with it the current state restarts, without it
  // the call above leaves the running state alone.
  a->Play("Move", 0, 0.0f);
  EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.0f);

  // The duration is in seconds, not in fractions of the clip: 0.2 s is 12 frames. Speed is still 3
  // from the loop above, so the blend starts from x = 2.
  a->CrossFadeInFixedTime("Idle", 0.2f);
  EXPECT_TRUE(a->IsInTransition(0));
  EXPECT_EQ(a->GetNextAnimatorStateInfo(0).name, "Idle");
  Frames(6);  // 0.1 s: half way from x=2 to x=0
  EXPECT_NEAR(bone->LocalPosition().x, 1.0f, 0.05f);
  EXPECT_EQ(State(a), "Move");
  // 6 + 7 = 13 frames, one past the 12 the blend needs, so rounding in the summed frame times
  // cannot leave it unfinished.
  Frames(7);
  EXPECT_FALSE(a->IsInTransition(0));
  EXPECT_EQ(State(a), "Idle");
  EXPECT_NEAR(bone->LocalPosition().x, 0.0f, 1e-4);

  LogCapture log;
  // An unknown name must leave the current state as it is and report the name in the log.
  a->Play("NoSuchState");
  EXPECT_EQ(State(a), "Idle");
  EXPECT_EQ(log.Count("NoSuchState"), 1);
}

TEST_F(AnimatorTest, ClipsRotateBonesAndDisablingResetsState) {
  PutClip("wave", R"({"length": 1, "curves": [ {"path": "Bone", "property": "rotation",
      "keys": [ {"t": 0, "v": [0, 0, 0]}, {"t": 1, "v": [0, 0, 90]} ]} ]})");
  PutSlide("still", "Bone", 0, 0);
  Animator* a =
      AddAnimator(R"({ "parameters": [ {"name": "Wave", "type": "bool"} ], "layers": [ { "name": "Base",
    "states": [ {"name": "Still", "clip": "test/still.clip.json"}, {"name": "Wave", "clip": "test/wave.clip.json"} ],
    "transitions": [ {"from": "Still", "to": "Wave", "conditions": [ {"parameter": "Wave", "mode": "if"} ]} ] } ] })");
  a->SetBool("Wave", true);
  // This frame takes the transition and must add no time to the wave. The clip turns 1.5 degrees a
  // frame, so one extra frame would give 46.5 degrees and miss the 0.5 degree tolerance below.
  Frames(1);
  Frames(30);  // 0.5 s into the wave
  EXPECT_NEAR(Quat::Angle(bone->LocalRotation(), Quat::Euler(0, 0, 45)), 0.0f, 0.5f);

  // Switching off and on again without a frame in between is enough to reset: the default state
  // comes back and the parameters return to their defaults.
  a->SetEnabled(false);
  a->SetEnabled(true);
  EXPECT_EQ(State(a), "Still");
  EXPECT_FALSE(a->GetBool("Wave"));

  // With this flag set the state survives. The check goes through the GameObject this time, since
  // deactivating it disables the animator by another route. Wave has to be set again because the
  // reset above cleared it.
  a->keepAnimatorStateOnDisable = true;
  a->SetBool("Wave", true);
  Frames(1);
  figure->SetActive(false);
  figure->SetActive(true);
  EXPECT_EQ(State(a), "Wave");
}

// Mistakes in parameter names or types must neither change a value nor stop the game. The log
// counts match parts of the messages, so rewording those messages means changing the strings here.
TEST_F(AnimatorTest, ParameterMistakesAreLoggedNotFatal) {
  PutSlide("loop", "Bone", 0, 1);
  Animator* a = AddAnimator(R"({ "parameters": [ {"name": "Speed", "type": "float", "default": 1.5} ],
    "layers": [ { "name": "Base", "states": [ {"name": "S", "clip": "test/loop.clip.json"} ] } ] })");
  LogCapture log;
  EXPECT_FLOAT_EQ(a->GetFloat("Speed"), 1.5f);
  a->SetBool("Speed", true);
  a->SetFloat("Missing", 1.0f);
  // The same missing name is used three times, in two writes and one read, and must be logged
  // once.
  a->SetFloat("Missing", 2.0f);
  EXPECT_FLOAT_EQ(a->GetFloat("Speed"), 1.5f);
  EXPECT_FLOAT_EQ(a->GetFloat("Missing"), 0.0f);
  EXPECT_EQ(log.Count("'Missing' does not exist"), 1);
  EXPECT_EQ(log.Count("'Speed' is a float parameter"), 1);

  Animator* empty = figure->AddComponent<Animator>();  // no controller: every call is harmless
  // Without a controller the state info comes back with an empty name, and the two frames at the
  // end check that updating such an animator works as well.
  empty->SetTrigger("Jump");
  empty->Play("Run");
  EXPECT_EQ(empty->GetCurrentAnimatorStateInfo(0).name, "");
  Frames(2);
}

TEST_F(AnimatorTest, LoadsFromSceneDataAndAnimates) {
  PutSlide("loop", "Bone", 0, 4);
  auto controller = MakeController(
      R"({ "layers": [ { "name": "Base", "states": [ {"name": "S", "clip": "test/loop.clip.json"} ] } ] })");
  // The controller is put in the cache under the path the scene JSON names, so loading the scene
  // needs no file on disk.
  AssetCache::Put("test/scene.controller.json", controller);
  Json doc = ParseJson(R"({ "name": "T", "objects": [ { "name": "Runner",
      "components": [ {"type": "Animator", "controller": "test/scene.controller.json", "updateMode": "UnscaledTime"} ],
      "children": [ {"name": "Bone"} ] } ] })",
                       "scene.json");
  auto roots = SceneLoader::BuildScene(*rt().ActiveScene(), doc, "scene.json");
  // The loaded animator is fetched from the returned root. The fixture has a Bone of its own under
  // Figure, so the position check also searches below this root rather than the whole scene.
  auto* a = roots.at(0)->GetComponent<Animator>();
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->updateMode, AnimatorUpdateMode::UnscaledTime);
  Frames(15);  // a quarter of the loop
  // The slide runs from 0 to 4 in one second, so 15 frames (0.25 s) put the bone at 1.
  EXPECT_NEAR(roots[0]->GetTransform()->Find("Bone")->LocalPosition().x, 1.0f, 1e-3);
}

// Whether a blend may be broken off is decided by the transition that is running, here A to B, and
// not by the one that wants to start.
TEST_F(AnimatorTest, OnlyInterruptibleBlendsGiveWayToNewTransitions) {
  PutSlide("a", "Bone", 0, 0);
  PutSlide("b", "Bone", 1, 1);
  PutSlide("c", "Bone", 2, 2);
  for (bool interruptible : {false, true}) {
    SCOPED_TRACE(interruptible ? "interruptible" : "not interruptible");
    // The JSON is cut in two around the value of canInterrupt; the rest of the controller is the
    // same in both passes.
    Animator* a = AddAnimator(
        std::string(
            R"({ "parameters": [ {"name": "Go", "type": "trigger"}, {"name": "Hit", "type": "trigger"} ],
      "layers": [ { "name": "Base", "states": [ {"name": "A", "clip": "test/a.clip.json"}, {"name": "B", "clip": "test/b.clip.json"},
                                                 {"name": "C", "clip": "test/c.clip.json"} ],
        "transitions": [ {"from": "A", "to": "B", "duration": 1, "canInterrupt": )") +
        (interruptible ? "true" : "false") + R"(, "conditions": [ {"parameter": "Go", "mode": "if"} ]},
                         {"from": "any", "to": "C", "conditions": [ {"parameter": "Hit", "mode": "if"} ]} ] } ] })");
    a->SetTrigger("Go");
    // Six frames are 0.1 s of a one-second blend, so Hit arrives well before it ends.
    Frames(6);
    ASSERT_TRUE(a->IsInTransition(0));
    a->SetTrigger("Hit");
    Frames(1);
    // The transition to C has no duration, so an interrupted blend is replaced by a direct switch
    // and nothing is in transition afterwards. Otherwise A is still reported, and Hit stays set
    // until the blend is over.
    EXPECT_EQ(State(a), interruptible ? "C" : "A");
    EXPECT_EQ(a->IsInTransition(0), !interruptible);
    Frames(60);  // the blend is over and the waiting trigger fires
    EXPECT_EQ(State(a), "C");
    EXPECT_NEAR(bone->LocalPosition().x, 2.0f, 1e-4);
    DestroyImmediate(a);
  }
}

// The exit point at 0.5 recurs in each loop, at 0.5 s, 1.5 s and so on. A condition that becomes
// true after the point has passed waits for the next one; a plain test for time beyond 0.5 would
// leave at once.
TEST_F(AnimatorTest, ExitTimeOnALoopWaitsForThatPointOfALoop) {
  PutSlide("loop", "Bone", 0, 1);
  PutSlide("rest", "Bone", 5, 5);
  Animator* a = AddAnimator(R"({ "parameters": [ {"name": "Stop", "type": "bool"} ],
    "layers": [ { "name": "Base", "states": [ {"name": "Loop", "clip": "test/loop.clip.json"}, {"name": "Rest", "clip": "test/rest.clip.json"} ],
      "transitions": [ {"from": "Loop", "to": "Rest", "hasExitTime": true, "exitTime": 0.5,
                        "conditions": [ {"parameter": "Stop", "mode": "if"} ]} ] } ] })");
  Frames(42);  // 0.7 s: past this loop's exit point
  a->SetBool("Stop", true);
  Frames(42);  // 1.4 s
  EXPECT_EQ(State(a), "Loop");
  Frames(9);  // 1.55 s: the next loop's exit point has passed
  EXPECT_EQ(State(a), "Rest");
}

TEST_F(AnimatorTest, SwappingTheControllerStartsFromItsDefaults) {
  PutSlide("loop", "Bone", 0, 1);
  // The first controller has two layers and no parameters, the replacements one layer and one
  // parameter, so layers or values carried over would show in the checks.
  Animator* a = AddAnimator(
      R"({ "layers": [ { "name": "Base", "states": [ {"name": "One", "clip": "test/loop.clip.json"} ] },
                                             { "name": "Extra", "states": [ {"name": "Two", "clip": "test/loop.clip.json"} ] } ] })");
  Frames(5);
  for (int i = 0; i < 3; ++i) {  // the freed controller's memory may well hold the next one
    a->controller = MakeController(R"({ "parameters": [ {"name": "N", "type": "int", "default": 7} ],
        "layers": [ { "name": "Base", "states": [ {"name": "Solo", "clip": "test/loop.clip.json"} ] } ] })");
    // These reads come straight after the assignment, with no frame between, so the animator has
    // to notice the new controller when it is asked and not just when it updates.
    EXPECT_EQ(a->LayerCount(), 1);
    EXPECT_EQ(State(a), "Solo");
    EXPECT_EQ(a->GetInteger("N"), 7);
    Frames(3);
    // From the second pass on, the old and new states are both named Solo. The time starting again
    // from zero is then the proof that the swap was noticed: three frames, not six or nine.
    EXPECT_NEAR(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 3.0f / 60.0f, 1e-5);
  }
}

TEST_F(AnimatorTest, BonesTheNewStateLeavesAloneReturnToRest) {
  Transform* other = GameObject::Create("Other")->GetTransform();
  other->SetParent(figure->GetTransform(), false);
  // The pose is set before the animator exists, so this is what it takes as the bone's rest
  // position. It differs from zero to tell a return to rest from a reset to the origin.
  bone->SetLocalPosition({0, 0.5f, 0});
  PutSlide("reach", "Bone", 1, 1);
  PutSlide("wave", "Other", 2, 2);
  Animator* a = AddAnimator(R"({ "layers": [ { "name": "Base",
    "states": [ {"name": "Reach", "clip": "test/reach.clip.json"}, {"name": "Wave", "clip": "test/wave.clip.json"} ] } ] })");
  Frames(1);
  // A position curve replaces all three axes, so the rest height of 0.5 is gone while Reach plays.
  EXPECT_EQ(bone->LocalPosition(), Vector3(1, 0, 0));
  EXPECT_EQ(other->LocalPosition(), Vector3(0, 0, 0));  // rest, though nothing played it yet
  a->Play("Wave");
  Frames(1);
  // Wave has no curve for Bone. Without the return to rest the bone would stay at the last
  // position Reach gave it.
  EXPECT_EQ(bone->LocalPosition(), Vector3(0, 0.5f, 0));
  EXPECT_EQ(other->LocalPosition(), Vector3(2, 0, 0));
}
