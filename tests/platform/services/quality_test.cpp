/*
 * Checks how a quality chooser picks a level from measured frame times, and how the local
 * vibration and connectivity services record what they are told. Time advances through Frames,
 * which takes a frame count and an optional frame length, so a test sets the frame rate by
 * choosing that length. The chooser is a component reached through a static instance, which is
 * tied to the current runtime: replacing the runtime clears it. Readings come back through its
 * level fields, its frame rate text and an overlay that stores what it was given.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/services/QualityChooser.h"
#include "platform/services/Register.h"
#include "platform/services/Services.h"
#include "tests/support/TestSupport.h"

using namespace engine;

namespace {

class QualityTest : public testing_support::EngineTest {};

// Keeps the last visibility and text it received, so a test can read them after the frames have
// run.
class RecordingOverlay : public FrameRateOverlay {
 public:
  void SetVisible(bool v) override { visible = v; }
  void SetText(const std::string& t) override { text = t; }
  bool visible = false;
  std::string text;
};

TEST_F(QualityTest, TheInstanceIsMadeOnFirstUseAndAFreshRuntimeStartsWithout) {
  RegisterServicesComponents();
  EXPECT_EQ(AutoQualityChooser::Existing(), nullptr);
  AutoQualityChooser& q = AutoQualityChooser::Instance();
  EXPECT_EQ(&AutoQualityChooser::Instance(), &q);
  EXPECT_EQ(q.GetGameObject()->name, "AutoQualityChooser");
  // The old runtime is destroyed before its successor is built; assigning alone would construct
  // the new one while the old still existed.
  runtime_.reset();
  runtime_ = std::make_unique<Runtime>();
  EXPECT_EQ(AutoQualityChooser::Existing(), nullptr);
}

TEST_F(QualityTest, TheFirstInstanceIsKeptAndALaterOneRemovesItself) {
  GameObject* a = GameObject::Create("first");
  auto* first = a->AddComponent<AutoQualityChooser>();
  // A Ref tests false once its object is destroyed, where a raw pointer would dangle after the
  // frame below.
  Ref<GameObject> b(GameObject::Create("second"));
  b->AddComponent<AutoQualityChooser>();
  Frames(1);
  EXPECT_EQ(AutoQualityChooser::Existing(), first);
  // Like every keep-first singleton, the later one takes its own object with it.
  EXPECT_FALSE(b);
}

TEST_F(QualityTest, TheLevelFollowsTheMeasuredFrameRateOneStepPerSample) {
  AutoQualityChooser& q = AutoQualityChooser::Instance();
  Frames(120);  // 60 frames a second: the top level stays
  EXPECT_EQ(q.currentQualityLevel, 5);
  EXPECT_EQ(q.FrameRateText(), "60 FPS");
  // 25 frames a second reaches level 1 (20 and more), one step per one-second sample.
  std::vector<int> levels;
  std::vector<int> changedAtFrame;
  // Six seconds at 25 frames a second. Four samples take the level from 5 to 1, and the rest show
  // that it settles there.
  for (int frame = 0; frame < 25 * 6; ++frame) {
    int before = q.currentQualityLevel;
    Frames(1, 1.0f / 25.0f);
    if (q.currentQualityLevel != before) {
      levels.push_back(q.currentQualityLevel);
      changedAtFrame.push_back(frame);
    }
  }
  EXPECT_EQ(levels, (std::vector<int>{4, 3, 2, 1}));
  ASSERT_EQ(changedAtFrame.size(), 4u);
  for (size_t i = 1; i < changedAtFrame.size(); ++i) EXPECT_EQ(changedAtFrame[i] - changedAtFrame[i - 1], 25);
  EXPECT_EQ(q.ChosenLevel(), 1);
  EXPECT_EQ(q.FrameRateText(), "25 FPS");
  // Three seconds at 60 frames a second give three samples, so the level goes 1, 2, 3, 4 and has
  // not yet reached the top.
  Frames(60 * 3);
  EXPECT_EQ(q.currentQualityLevel, 4) << "climbs back one step per sample";
}

TEST_F(QualityTest, SettingALevelStopsTheChoiceAndIsClamped) {
  AutoQualityChooser& q = AutoQualityChooser::Instance();
  q.SetQualityLevel(9);
  EXPECT_EQ(q.currentQualityLevel, 5);
  q.SetQualityLevel(-2);
  EXPECT_EQ(q.currentQualityLevel, 0);
  Frames(180);
  EXPECT_EQ(q.currentQualityLevel, 0) << "no longer chosen from the frame time";
  // The measured choice is kept apart from the level in force: it still reads 5 while the set
  // level holds at 0.
  EXPECT_EQ(q.ChosenLevel(), 5);
}

TEST_F(QualityTest, TheFrameRateCounterReachesItsOverlay) {
  AutoQualityChooser& q = AutoQualityChooser::Instance();
  auto overlay = std::make_shared<RecordingOverlay>();
  q.SetOverlay(overlay);
  EXPECT_FALSE(overlay->visible);
  q.ShowFrameRateCounter(true);
  EXPECT_TRUE(overlay->visible);
  EXPECT_TRUE(q.showFrameRateCounter);
  // Thirty frames of 1/30 s fill one sampling second, which is when the text is refreshed.
  Frames(30, 1.0f / 30.0f);
  EXPECT_EQ(overlay->text, "30 FPS");
  q.ShowFrameRateCounter(false);
  EXPECT_FALSE(overlay->visible);
}

TEST_F(QualityTest, AnEmptyLevelTableKeepsOneLevel) {
  GameObject* g = GameObject::Create("q");
  // The object is inactive while the component is added, so the level table can be emptied before
  // activation reads it.
  g->SetActive(false);
  auto* q = g->AddComponent<AutoQualityChooser>();
  q->levelFrameRates.clear();
  LogCapture log;
  g->SetActive(true);
  EXPECT_EQ(q->LevelCount(), 1);
  EXPECT_EQ(q->currentQualityLevel, 0);
  EXPECT_EQ(log.Count("no levels"), 1);
}

TEST_F(QualityTest, VibrationIsLoggedAndCountedAndConnectivityIsSettable) {
  LogCapture log;
  Services::Vibration().Vibrate(30);
  Services::Vibration().Vibrate(50);
  // A zero length is logged as ignored and leaves the totals alone: two vibrations, 30 + 50 = 80
  // ms, the last one 50.
  Services::Vibration().Vibrate(0);
  LocalVibration* v = Services::LocalVibrationService();
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->Count(), 2);
  EXPECT_EQ(v->TotalMilliseconds(), 80);
  EXPECT_EQ(v->LastMilliseconds(), 50);
  EXPECT_EQ(log.Count("vibration: 30 ms"), 1);
  EXPECT_EQ(log.Count("ignored"), 1);

  EXPECT_TRUE(Services::Connectivity().IsReachable());
  Services::LocalConnectivityService()->SetReachable(false);
  EXPECT_FALSE(Services::Connectivity().IsReachable());
}

}  // namespace
