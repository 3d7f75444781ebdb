/*
 * Drives the engine's frame loop with chosen delta times and checks which callbacks run, how often
 * and in what order. Recorder behaviours append strings such as "r.Update" to the vector that
 * g_log points at, and the fixture aims that pointer at its own log before each test. Tests create
 * objects, step time with Frames, then read the trace directly or through Count. A Recorder
 * callback dereferences g_log without a check, so the pointer has to be set for as long as one can
 * fire.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "tests/support/TestSupport.h"

using namespace engine;

namespace {

std::vector<std::string>* g_log = nullptr;

struct Recorder : Behaviour {
  std::string id = "r";
  void Awake() override { g_log->push_back(id + ".Awake"); }
  void OnEnable() override { g_log->push_back(id + ".OnEnable"); }
  void Start() override { g_log->push_back(id + ".Start"); }
  void FixedUpdate() override { g_log->push_back(id + ".FixedUpdate"); }
  void Update() override { g_log->push_back(id + ".Update"); }
  void LateUpdate() override { g_log->push_back(id + ".LateUpdate"); }
  void OnDisable() override { g_log->push_back(id + ".OnDisable"); }
  void OnDestroy() override { g_log->push_back(id + ".OnDestroy"); }
};

class FrameTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    g_log = &log;
  }
  // The base teardown runs first, while g_log still points at log, so a callback raised during it
  // has somewhere to write.
  void TearDown() override {
    EngineTest::TearDown();
    g_log = nullptr;
  }
  int Count(const std::string& entry) const {
    return static_cast<int>(std::count(log.begin(), log.end(), entry));
  }
  std::vector<std::string> log;
};

}  // namespace

TEST_F(FrameTest, OneFrameRunsEveryPhaseInOrder) {
  Recorder* r = GameObject::Create("obj")->AddComponent<Recorder>();
  for (Phase p : {Phase::Input, Phase::FixedTweens, Phase::FixedAnimators, Phase::Physics, Phase::Tweens,
                  Phase::Animators, Phase::LateTweens, Phase::Layout, Phase::Render, Phase::EndOfFrame}) {
    rt().AddHook(p, [this, p] { log.push_back("hook" + std::to_string(static_cast<int>(p))); });
  }
  // The lambda captures nothing because its closure is a temporary that dies with this statement
  // while the routine lives on. It reaches the log through the global instead.
  r->StartCoroutine([]() -> Routine {
    for (;;) {
      co_await NextFrame();
      g_log->push_back("routine");
    }
  }());
  // Awake and OnEnable were logged as soon as the component was added. Clearing here leaves the
  // trace of the one frame below.
  log.clear();
  Frames(1, 0.02f);  // exactly one fixed step
  const std::vector<std::string> expected = {
      "hook0", "r.Start", "r.FixedUpdate", "hook1", "hook2", "hook3", "r.Update", "routine",
      "hook4", "hook5",   "r.LateUpdate",  "hook6", "hook7", "hook8", "hook9",
  };
  EXPECT_EQ(log, expected);
}

TEST_F(FrameTest, FixedStepsPerFrameFollowTheAccumulator) {
  // expectedSteps is the scaled time divided by the 0.02 s step, rounded down. 4 frames of 0.05
  // make 0.2 s, so 10 steps; the capped third of a second gives 16.67, so 16.
  struct Case {
    float dt, timeScale;
    int frames, expectedSteps;
  } cases[] = {
      {0.02f, 1.0f, 10, 10},  // one per frame
      {0.01f, 1.0f, 10, 5},   // every other frame
      {0.05f, 1.0f, 4, 10},   // 2.5 per frame on average
      {0.02f, 0.5f, 10, 5},   // half speed
      {0.02f, 0.0f, 10, 0},   // paused
      {1.0f, 1.0f, 1, 16},    // one long frame is capped at maximumDeltaTime (1/3 s)
  };
  for (const auto& c : cases) {
    testing_support::TempDir dir;
    // A new Runtime per case keeps leftover accumulator time from one case out of the next.
    Runtime local;
    std::vector<std::string> mine;
    g_log = &mine;
    GameObject::Create("obj")->AddComponent<Recorder>();
    Time::SetTimeScale(c.timeScale);
    local.RunFrames(c.frames, c.dt);
    EXPECT_EQ(std::count(mine.begin(), mine.end(), "r.FixedUpdate"), c.expectedSteps)
        << "dt " << c.dt << " scale " << c.timeScale;
    // mine is declared after local, so it is destroyed first. Pointing g_log back at the fixture's
    // log keeps callbacks raised while local shuts down from writing to a dead vector.
    g_log = &log;
  }
}

TEST_F(FrameTest, DeltaTimeIsTheFixedStepInsideFixedUpdate) {
  struct Probe : Behaviour {
    // No frame has a negative delta, so a remaining -1 would show that the callback never ran.
    float fixedDt = -1, frameDt = -1;
    void FixedUpdate() override { fixedDt = Time::DeltaTime(); }
    void Update() override { frameDt = Time::DeltaTime(); }
  };
  Probe* p = GameObject::Create("probe")->AddComponent<Probe>();
  Frames(1, 0.05f);
  EXPECT_FLOAT_EQ(p->fixedDt, 0.02f);
  EXPECT_FLOAT_EQ(p->frameDt, 0.05f);
  EXPECT_FLOAT_EQ(Time::Time(), 0.05f);
}

TEST_F(FrameTest, LifecycleOfActivationAndDestruction) {
  GameObject* g = GameObject::Create("obj");
  g->SetActive(false);
  g->AddComponent<Recorder>();
  EXPECT_TRUE(log.empty()) << "an inactive object does not wake its components";
  Frames(1);
  EXPECT_TRUE(log.empty());
  g->SetActive(true);
  EXPECT_EQ(log, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
  Frames(1, 0.02f);
  EXPECT_EQ(Count("r.Start"), 1);
  // Off and on again with no frame between: the pair still logs OnDisable and a second OnEnable,
  // but Awake and Start stay at one.
  g->SetActive(false);
  g->SetActive(true);
  Frames(1, 0.02f);
  EXPECT_EQ(Count("r.Awake"), 1);
  EXPECT_EQ(Count("r.Start"), 1);
  EXPECT_EQ(Count("r.OnEnable"), 2);
  EXPECT_EQ(Count("r.OnDisable"), 1);

  Ref<GameObject> ref(g);
  Destroy(g);
  EXPECT_TRUE(ref) << "Destroy takes effect at the end of the frame";
  Frames(1, 0.02f);
  EXPECT_FALSE(ref);
  // The object was active when destroyed, so OnDisable is raised once more, after the one from the
  // toggle.
  EXPECT_EQ(Count("r.OnDisable"), 2);
  EXPECT_EQ(Count("r.OnDestroy"), 1);
}

TEST_F(FrameTest, DisabledBehaviourSkipsUpdatesAndStartsWhenEnabled) {
  Recorder* r = GameObject::Create("obj")->AddComponent<Recorder>();
  r->SetEnabled(false);
  Frames(2, 0.02f);
  EXPECT_EQ(Count("r.Start"), 0);
  EXPECT_EQ(Count("r.Update"), 0);
  r->SetEnabled(true);
  Frames(1, 0.02f);
  EXPECT_EQ(Count("r.Start"), 1);
  EXPECT_EQ(Count("r.Update"), 1);
}

TEST_F(FrameTest, ChildrenFollowTheirParentsActivation) {
  GameObject* parent = GameObject::Create("parent");
  GameObject* child = GameObject::Create("child");
  child->GetTransform()->SetParent(parent->GetTransform());
  Recorder* r = child->AddComponent<Recorder>();
  // The id changes after AddComponent has already logged "r.OnEnable", which is why the count of
  // "child.OnEnable" below is 1 and not 2.
  r->id = "child";
  parent->SetActive(false);
  EXPECT_FALSE(child->ActiveInHierarchy());
  EXPECT_TRUE(child->ActiveSelf());
  EXPECT_EQ(Count("child.OnDisable"), 1);
  parent->SetActive(true);
  EXPECT_TRUE(child->ActiveInHierarchy());
  EXPECT_EQ(Count("child.OnEnable"), 1);
}
