// The finishes on the runner built in code: the race chest, the yarn roll, the score lanes and the
// multiplier strip.

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

#include "core/CameraMan.h"
#include "core/CameraMovement.h"
#include "core/GameTypes.h"
#include "core/LevelManager.h"
#include "core/PlaySceneManager.h"
#include "finishes/FinishHandler.h"
#include "finishes/FinishLineRun.h"
#include "finishes/FinishRace.h"
#include "finishes/FinishScript.h"
#include "finishes/FinishYarnRoll.h"
#include "platform/anim/AnimatorController.h"
#include "platform/core/AssetCache.h"
#include "platform/core/PlayerPrefs.h"
#include "platform/core/Time.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/WorldText.h"
#include "rope/ShaderProprieties.h"
#include "rope/StringCharacter.h"
#include "rope/StringPart.h"
#include "runners/BonusBox.h"
#include "tests/runners/RunnerFixture.h"

using engine::Color;
using engine::GameObject;
using engine::Vector3;

namespace {

// Absolute tolerance for positions, distances and colour channels. The angle checks use wider
// ones, 0.01 and 0.05 degrees.
constexpr float kEps = 1e-4f;

// The second list holds alpha 1 at both ends, so the gradient stays opaque and a test can work out
// expected colours from the two end colours alone.
engine::Gradient TwoKeys(const Color& from, const Color& to) {
  engine::Gradient g;
  g.SetKeys({{from, 0.0f}, {to, 1.0f}}, {{1.0f, 0.0f}, {1.0f, 1.0f}});
  return g;
}

GameObject* Child(GameObject* parent, const std::string& name) {
  GameObject* g = GameObject::Create(name);
  g->GetTransform()->SetParent(parent->GetTransform(), false);
  return g;
}

// An object drawing a cube with its own lit material.
GameObject* Tile(const std::string& name, GameObject* parent) {
  // A null parent gives a root object.
  GameObject* g = parent ? Child(parent, name) : GameObject::Create(name);
  g->AddComponent<engine::MeshFilter>();
  // A new material for each tile: with a shared one, colouring one lane or chunk would also change
  // its neighbours, and the lit and unlit checks could not tell them apart.
  g->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(std::make_shared<engine::Material>("Lit"));
  return g;
}

Color BaseColor(GameObject* g) {
  return g->GetComponent<engine::MeshRenderer>()->GetMaterial()->GetColor(game::ShaderProprieties::BaseColor);
}

// Alpha is compared too, which matters for lit lanes: they are expected with an alpha of 1.1, not
// 1.
void ExpectColor(const Color& actual, const Color& expected, const std::string& what) {
  EXPECT_NEAR(actual.r, expected.r, kEps) << what;
  EXPECT_NEAR(actual.g, expected.g, kEps) << what;
  EXPECT_NEAR(actual.b, expected.b, kEps) << what;
  EXPECT_NEAR(actual.a, expected.a, kEps) << what;
}

Color Grey(float g) {
  return Color(g, g, g, 1.0f);
}

// Extends the runner fixture with what the finishes look up: a level manager for the level kind,
// the score lanes reached through the scene manager, and the runner's animator states. The lanes
// stay empty here; LanesTest fills them.
class FinishTest : public runner_test::RunnerTest {
 protected:
  void SetUp() override {
    RunnerTest::SetUp();
    levels = Child(GameObject::Create("Levels"), "LevelManager");
    // Inactive: only its level kind is read; it builds nothing.
    levels->GetTransform()->Parent()->GetGameObject()->SetActive(false);
    gm->levelManager.Reset(levels->AddComponent<game::LevelManager>());
    GameObject* scene = GameObject::Create("PlayScene");
    lanes = scene->AddComponent<game::FinishLineRun>();
    scene->AddComponent<game::PlaySceneManager>()->myFinishLineRun.Reset(lanes);
    // The poses are checked by state name, so the animator needs the real controller that defines
    // states such as Dance and Cry.
    animator->myAnimator->controller =
        engine::AssetCache::Load<engine::AnimatorController>("animation/runner.controller.json");
  }

  // The two flags are independent, so a caller must pass a consistent pair; the race test sets
  // exactly one by passing the second as the negation of the first.
  void SetLevelKind(bool bonus, bool race) {
    gm->levelManager->isBonusLevel = bonus;
    gm->levelManager->isRaceLevel = race;
  }

  // The finish trigger's object with its finish, started.
  template <class T>
  T* MakeFinish(const char* tag) {
    GameObject* g = GameObject::Create("Finish");
    g->tag = tag;
    T* finish = g->AddComponent<T>();
    // One frame lets the new component start before the test engages it. It also moves the running
    // game on, so positions must be read after this call.
    Frames(1);
    return finish;
  }

  // While a crossfade is under way the next state has a name and is returned, so the pose being
  // entered counts as current. An empty next name means no transition, and the playing state is
  // used.
  std::string CurrentState() const {
    engine::AnimatorStateInfo next = animator->myAnimator->GetNextAnimatorStateInfo(0);
    return next.name.empty() ? animator->myAnimator->GetCurrentAnimatorStateInfo(0).name : next.name;
  }

  bool CameraOn(game::ActionCameraType type) const { return game::CameraMan::agent->IsOn(type); }

  GameObject* levels = nullptr;
  game::FinishLineRun* lanes = nullptr;
};

// ------------------------------------------------------------------ the race chest

struct RaceCase {
  const char* name;
  bool bonus;
  // Loaded into the game manager's finishedRaceFirst before the runner engages, so true means the
  // race is already decided.
  bool arrivedSecond;  // the opponent reached the chest first
  int gems;            // the reward shown, -1 for no win
  // Where the runner must end up, in the local space of the parent it had before the finish
  // detached it.
  Vector3 localPosition;
  const char* pose;
};

// GoogleTest finds this by argument lookup and prints the case name in failures instead of the raw
// bytes of the struct.
void PrintTo(const RaceCase& c, std::ostream* os) {
  *os << c.name;
}

class RaceFinishTest : public FinishTest, public testing::WithParamInterface<RaceCase> {};

TEST_P(RaceFinishTest, TheRunnerTurnsRoundAndWinsOnlyWhenFirst) {
  const RaceCase& c = GetParam();
  SetLevelKind(c.bonus, !c.bonus);
  manager->StartPlaying();
  Run(0.5f);
  // Tears limbs off first; without a torn limb the restore check further down would pass on an
  // untouched figure and prove nothing.
  figure->CollectScrissors();
  Frames(1);
  ASSERT_GT(TornLimbs(), 0);
  // The flag says that somebody has already arrived, not that the runner was first: preset to true
  // it costs the runner the win, and after Engage it is true in each case.
  gm->finishedRaceFirst = c.arrivedSecond;
  GameObject* chest = GameObject::Create("RaceChest");
  auto* finish = MakeFinish<game::FinishRace>("Race Finish");
  finish->box.Reset(chest->AddComponent<game::BonusBox>());
  // Taken before Engage, which leaves the runner without a parent; afterwards the expected world
  // point could no longer be derived from the mount.
  engine::Transform* mount = runner->GetTransform()->Parent();
  Vector3 expected = mount->TransformPoint(c.localPosition);

  finish->Engage();
  EXPECT_EQ(finish->isActive, c.arrivedSecond) << "the win stops the finish at once";
  EXPECT_TRUE(gm->isFinish);
  EXPECT_EQ(runner->GetTransform()->Parent(), nullptr) << "detached from the follower";
  EXPECT_NEAR(engine::Vec3::Distance(runner->GetTransform()->Position(), expected), 0.0f, kEps);
  EXPECT_FALSE(manager->isPlaying);
  // Two different flags: the runner manager's is set whether the race is won or lost, while the
  // game manager's, checked below, is set here only by a win.
  EXPECT_TRUE(manager->isGameOver);
  EXPECT_TRUE(body->IsKinematic());
  EXPECT_TRUE(CameraOn(game::ActionCameraType::FinishRace));
  EXPECT_FALSE(game::CameraMovement::agent->Enabled());
  EXPECT_TRUE(gm->finishedRaceFirst);
  EXPECT_EQ(gm->isGameOver, c.gems >= 0);
  // In the lost case this expects -1, so no score sequence may have been started.
  EXPECT_EQ(ui->lastScoreSequence, c.gems);
  // Only the race level's chest restores the limbs.
  EXPECT_EQ(TornLimbs() == 0, !c.bonus);

  Run(0.6f);
  EXPECT_NEAR(runner->GetTransform()->EulerAngles().y, 180.0f, 0.01f) << "faces back along the track";
  EXPECT_EQ(CurrentState(), c.pose);
  // Brings the time since Engage to 0.6 + 1.7 = 2.3 s, just short of the 2.5 s wait; the next 0.3
  // s takes it to 2.6 s, just past it.
  Run(1.7f);
  EXPECT_NE(ui->screenController->currentScreen, game::ScreenType::Win) << "the screens wait 2.5 s";
  Run(0.3f);
  // An equality, not a plain expectation: the lost case must still not show the win screen once
  // the wait is over.
  EXPECT_EQ(ui->screenController->currentScreen == game::ScreenType::Win, c.gems >= 0);
}

// The lambda turns each case name into part of the test name, so names must be unique and hold no
// spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(
    Arrivals, RaceFinishTest,
    testing::Values(RaceCase{"RaceLevelFirst", false, false, 300, Vector3(-1, 0, 0), "Dance"},
                    RaceCase{"BonusLevelFirst", true, false, 200, Vector3(0, 0, 0), "Dance"},
                    // The opponent's own finish has lost the level already; the chest only cries.
                    RaceCase{"RaceLevelSecond", false, true, -1, Vector3(-1, 0, 0), "Cry"}),
    [](const testing::TestParamInfo<RaceCase>& info) { return std::string(info.param.name); });

// ------------------------------------------------------------------ the yarn roll

struct RollCase {
  const char* name;
  float growth;  // of the figure's full size
  float fill;    // every limb's health
  // The clamped body score times 290: a growth of 0 and a fill of 1 average to 0.5 and give 145,
  // while 1 and 2 average to 1.5, are cut to 1 and give 290.
  float rollDistance;
};

void PrintTo(const RollCase& c, std::ostream* os) {
  *os << c.name;
}

class YarnRollTest : public FinishTest, public testing::WithParamInterface<RollCase> {
 protected:
  // The roll's finish line just behind the runner, the lanes' reward as last set, and the figure
  // made to the case's size and health right before it engages.
  game::FinishYarnRoll* EngageRoll(float growth, float fill) {
    manager->StartPlaying();
    Frames(2);
    auto* roll = MakeFinish<game::FinishYarnRoll>("Run Finish");
    GameObject* line = GameObject::Create("FinishLine");
    // Read only after the frames above have run, as the runner moves during them. The roll's
    // target is measured from this line, not from the runner, which starts 0.5 past it.
    lineZ = runner->GetTransform()->Position().z - 0.5f;
    line->GetTransform()->SetPosition(Vector3(0, 0, lineZ));
    roll->finishLineTransform.Reset(line->GetTransform());
    // A recognisable value that the win must hand on as its reward; no lanes are built in these
    // tests.
    lanes->currentReward = 4;
    figure->scale = growth * figure->maxScaleReachingTime;
    // Every part gets the same fill, so the average health of the limbs equals the case's value.
    for (auto& part : figure->stringParts) part->fillMultiplier = fill;
    roll->Engage();
    return roll;
  }
  float lineZ = 0.0f;
};

TEST_P(YarnRollTest, RollsAsFarAsTheBodyScoreAndWinsOnceWithTheLanesReward) {
  const RollCase& c = GetParam();
  // Set up before the roll engages, so the line logged at its end is captured even when the roll
  // ends on its first frame.
  engine::LogCapture log;
  int wins = 0;
  gm->onGameWin.AddListener([&] { ++wins; });
  game::FinishYarnRoll* roll = EngageRoll(c.growth, c.fill);
  // The stored score is not clamped: the third case keeps 1.5 here, and only the distance in the
  // next check is limited.
  EXPECT_NEAR(roll->endBodyScore, (c.growth + c.fill) * 0.5f, kEps);
  EXPECT_NEAR(roll->rollTarget, lineZ + c.rollDistance, kEps);
  EXPECT_TRUE(manager->pauseRunning);
  EXPECT_TRUE(body->IsKinematic());
  EXPECT_TRUE(manager->bigYarnCollider->Enabled());
  EXPECT_TRUE(CameraOn(game::ActionCameraType::RollCamera));

  // Stops the test if the roll has not ended by the limit. The longest roll, 290 units, takes
  // about 4.5 s at the full 65 units a second, plus the ramp, so 12 s leaves room.
  ASSERT_TRUE(rt().RunUntil([&] { return roll->finishedSequence; }, 60 * 12));
  float z = runner->GetTransform()->Position().z;
  EXPECT_GE(z, roll->rollTarget);
  // It stops within one step of the target: one step's travel at full speed at most.
  EXPECT_LT(z, roll->rollTarget + game::FinishYarnRoll::kRollSpeed * engine::Time::FixedDeltaTime() + kEps);
  EXPECT_EQ(wins, 1);
  EXPECT_EQ(ui->lastScoreSequence, 4) << "the reward is the lane last lit";
  EXPECT_FALSE(roll->isActive) << "the win stops the finish";
  // Called by hand after the end, to show that a further update neither logs a second ending nor
  // moves the ball.
  roll->OnUpdate();
  roll->OnFixedUpdate();
  EXPECT_EQ(log.Count("Roll finish: stopped over lane 4"), 1) << "the roll ends once";
  EXPECT_FLOAT_EQ(runner->GetTransform()->Position().z, z) << "a finished roll moves no more";
  Run(1.1f);
  EXPECT_EQ(ui->screenController->currentScreen, game::ScreenType::Win);
}

INSTANTIATE_TEST_SUITE_P(
    BodyScores, YarnRollTest,
    testing::Values(
        // The line and the target coincide: the roll ends at its first frame, with no division.
        RollCase{"NothingLeftEndsAtOnce", 0.0f, 0.0f, 0.0f},
        RollCase{"HalfScoreRollsHalfWay", 0.0f, 1.0f, 145.0f},
        // A score of 1.5 rolls no farther than 290 units.
        RollCase{"ScoreAboveOneIsClamped", 1.0f, 2.0f, 290.0f}),
    [](const testing::TestParamInfo<RollCase>& info) { return std::string(info.param.name); });

// A plain test on the parameterised fixture: GetParam has no value here, so growth and fill are
// passed directly.
TEST_F(YarnRollTest, TheBallRampsUpToSixtyFiveUnitsASecondAndSpinsOnlyInTheRollPose) {
  // A score of 0.75 gives a roll of 217.5 units. Even at full speed the 3.1 s run below covers at
  // most 201.5, so the roll cannot end before the last checks.
  game::FinishYarnRoll* roll = EngageRoll(0.5f, 1.0f);
  EXPECT_FLOAT_EQ(roll->speedMultiplier, 0.1f);
  EXPECT_FLOAT_EQ(roll->rotationMultiplier, 0.0f);
  Run(1.0f);
  engine::Transform* root = runner->GetTransform();
  const float dt = engine::Time::FixedDeltaTime();
  struct Step {
    const char* when;
    bool rollPose;
  } steps[] = {{"ramping", false}, {"in the roll pose", true}};
  for (const Step& s : steps) {
    // The pose flag is forced and the step called directly, with no frame in between in which the
    // animator could change the flag back.
    animator->isInRollPose = s.rollPose;
    Vector3 before = root->Position();
    engine::Quaternion turn = root->Rotation();
    // Read before the step, because the distance and the turn are expected to follow from the
    // multipliers in force when it begins.
    float speed = roll->speedMultiplier, spin = roll->rotationMultiplier;
    // Both bounds matter: at a multiplier of 1 the distance check could not show that the speed is
    // scaled at all.
    ASSERT_GT(speed, 0.1f) << s.when;
    ASSERT_LT(speed, 1.0f) << s.when;
    roll->OnFixedUpdate();
    EXPECT_NEAR(root->Position().z - before.z, 65.0f * dt * speed, kEps) << s.when;
    EXPECT_FLOAT_EQ(root->Position().x, before.x) << s.when;
    EXPECT_FLOAT_EQ(root->Position().y, roll->currentBallY) << s.when;
    // This angle is unsigned and tops out at 180 degrees, which is enough for a single step: at
    // 800 degrees a second, a step of 0.02 s turns at most 16.
    float turned = engine::Quat::Angle(turn, root->Rotation());
    EXPECT_NEAR(turned, s.rollPose ? 800.0f * dt * spin : 0.0f, 0.05f) << s.when;
  }
  // With the first second this makes 3.1 s, by which both ramps must have reached exactly 1 and
  // stopped there.
  Run(2.1f);
  EXPECT_FLOAT_EQ(roll->speedMultiplier, 1.0f);
  EXPECT_FLOAT_EQ(roll->rotationMultiplier, 1.0f);
}

// ------------------------------------------------------------------ engage, stop, reset

TEST_F(FinishTest, AWinStopsAFinishAndTheRestartResetsIt) {
  auto* roll = MakeFinish<game::FinishYarnRoll>("Run Finish");
  auto* plain = MakeFinish<game::FinishHandler>("Run Finish");
  manager->StartPlaying();
  roll->Engage();
  plain->Engage();
  // Set by hand to tell the two calls apart: the win only deactivates the finishes and leaves this
  // flag, while the restart clears it.
  roll->finishedSequence = true;
  ASSERT_TRUE(gm->isFinish);
  gm->Win(0.0f, 0, 0.0f);
  EXPECT_FALSE(roll->isActive);
  EXPECT_FALSE(plain->isActive);
  EXPECT_TRUE(roll->finishedSequence) << "a stop keeps the ending";
  gm->onRestartEvent.Invoke();
  EXPECT_FALSE(roll->finishedSequence);
  EXPECT_FALSE(gm->isFinish);
  EXPECT_FALSE(CameraOn(game::ActionCameraType::RollCamera));
}

// ------------------------------------------------------------------ the score lanes

TEST(LaneGrey, IsTheBrightnessScaledAndKeptBetweenTheBounds) {
  // The expected values fit a scale of 1.25 with bounds 0.55 and 0.75: mid grey gives 0.5 * 1.25 =
  // 0.625, white's 1.25 is cut to 0.75, and red and black fall below 0.55 and are raised to it.
  struct Case {
    const char* name;
    Color color;
    float grey;
  } cases[] = {{"red", Color(1, 0, 0, 1), 0.55f},
               {"white", Color(1, 1, 1, 1), 0.75f},
               {"mid grey", Color(0.5f, 0.5f, 0.5f, 1), 0.625f},
               {"black", Color(0, 0, 0, 1), 0.55f}};
  for (const Case& c : cases) EXPECT_NEAR(game::FinishLineRun::LaneGrey(c.color), c.grey, kEps) << c.name;
}

class LanesTest : public FinishTest {
 protected:
  // Three lanes, black to white; the middle one has no label.
  void BuildLanes(int count = 3) {
    root = GameObject::Create("Lanes");
    for (int i = 0; i < count; ++i) {
      GameObject* lane = Tile("Lane" + std::to_string(i), root);
      if (i != 1) Child(lane, "Label")->AddComponent<engine::WorldText>();
      lanes->contentB.emplace_back(lane->GetTransform());
    }
    // Lane i takes the gradient at i / (count - 1), so three lanes get black, mid grey and white.
    lanes->myGradientB = TwoKeys(Color(0, 0, 0, 1), Color(1, 1, 1, 1));
    for (int i = 0; i < 2; ++i) {
      GameObject* group = Child(root, "GemGroup");
      // The group stays active and only its child starts hidden; that child is what Engage shows
      // and the reset hides again.
      Child(group, "Gems")->SetActive(false);
      lanes->secondGems.emplace_back(group);
    }
    GameObject* chest = GameObject::Create("FinalChest");
    chest->AddComponent<game::BonusBox>()->isFinalChest = true;
    lanes->finalBox3.Reset(chest->GetComponent<game::BonusBox>());
    rollB = GameObject::Create("RollCameraB");
    // Starts inactive, so finding it active later proves that the lanes' first frame switched it
    // on.
    rollB->SetActive(false);
    game::CameraMan::agent->cameraRollB.Reset(rollB);
  }
  // The lanes' first frame.
  void StartLanes() { Frames(1); }
  GameObject* Lane(int i) const { return lanes->contentB[static_cast<size_t>(i)]->GetGameObject(); }
  // Not for lane 1, which has no child to read.
  std::string LabelText(int i) const {
    return Lane(i)->GetTransform()->GetChild(0)->GetGameObject()->GetComponent<engine::WorldText>()->text;
  }
  bool GemsShown(int group) const {
    return lanes->secondGems[static_cast<size_t>(group)]
        ->GetTransform()
        ->GetChild(0)
        ->GetGameObject()
        ->ActiveSelf();
  }
  GameObject* root = nullptr;
  GameObject* rollB = nullptr;
};

TEST_F(LanesTest, AtTheFirstFrameTheLanesAreGreyAndLabelled) {
  BuildLanes();
  StartLanes();
  ExpectColor(BaseColor(Lane(0)), Grey(0.55f), "black lane");
  ExpectColor(BaseColor(Lane(1)), Grey(0.625f), "mid grey lane");
  ExpectColor(BaseColor(Lane(2)), Grey(0.75f), "white lane");
  EXPECT_EQ(LabelText(0), "x1");
  EXPECT_EQ(LabelText(2), "x3");
  EXPECT_TRUE(rollB->ActiveSelf());
}

TEST_F(LanesTest, ASingleLaneTakesTheGradientsStartColour) {
  BuildLanes(1);
  // Replaced before the first frame, since that is when the lanes are greyed from the gradient.
  // With one lane, i / (count - 1) would be 0 / 0, so the start colour is expected instead.
  lanes->myGradientB = TwoKeys(Color(1, 0, 0, 1), Color(0, 0, 1, 1));
  StartLanes();
  ExpectColor(lanes->LaneColor(0), Color(1, 0, 0, 1), "lane colour");
  ExpectColor(BaseColor(Lane(0)), Grey(0.55f), "grey of red");
}

TEST_F(LanesTest, ALitLaneTakesItsColourAndAPulsingLabelKeepsTheReward) {
  BuildLanes();
  StartLanes();
  engine::Transform* label = Lane(2)->GetTransform()->GetChild(0);
  lanes->ColorLane(1);
  EXPECT_EQ(lanes->currentReward, 2) << "a lane without a label counts at once";
  lanes->ColorLane(2);
  EXPECT_EQ(lanes->currentReward, 3);
  Run(0.1f);
  EXPECT_GT(label->LocalScale().x, 1.0f) << "the label pulses";
  // The reward follows the last lane that counted, not the highest: it drops from 3 to 1.
  lanes->ColorLane(0);
  EXPECT_EQ(lanes->currentReward, 1);
  lanes->ColorLane(2);
  EXPECT_EQ(lanes->currentReward, 1) << "lane 3's label is still pulsing from its first hit";
  // 0.4 s after lane 3 was first hit, its pulse is over and the label is back at its normal size.
  Run(0.3f);
  EXPECT_NEAR(label->LocalScale().x, 1.0f, kEps);
  // The factor applies to all four channels: mid grey gives 0.5 * 1.1 = 0.55 and alpha goes to
  // 1.1.
  ExpectColor(BaseColor(Lane(1)), Color(0.55f, 0.55f, 0.55f, 1.1f), "1.1 times the lane's colour");
  ExpectColor(BaseColor(Lane(2)), Color(1.1f, 1.1f, 1.1f, 1.1f), "1.1 times white");
  lanes->ColorLane(2);
  EXPECT_EQ(lanes->currentReward, 3) << "pulse over: the lane counts again";
  // Valid indices are 0 to 2; one past either end must leave the reward alone.
  lanes->ColorLane(3);
  lanes->ColorLane(-1);
  EXPECT_EQ(lanes->currentReward, 3) << "no such lane";
}

TEST_F(LanesTest, EngageShowsTheGemsAndTheResetGreysTheLanesAgain) {
  BuildLanes();
  StartLanes();
  lanes->Engage();
  EXPECT_TRUE(GemsShown(0));
  EXPECT_TRUE(GemsShown(1));
  lanes->ColorLane(2);
  // Lets the label's pulse finish, so the reset is tested on a lane that is lit and at rest.
  Run(0.4f);
  lanes->ResetMe();
  ExpectColor(BaseColor(Lane(2)), Grey(0.75f), "greyed again");
  EXPECT_EQ(LabelText(2), "x3") << "labels keep their text";
  EXPECT_FALSE(GemsShown(0));
  EXPECT_FALSE(GemsShown(1));
}

TEST_F(LanesTest, UpdateTextsLabelsTheLanesWithTheirGems) {
  BuildLanes();
  StartLanes();
  lanes->UpdateTexts();
  EXPECT_EQ(LabelText(0), "5<sprite=0>");
  // Each lane is worth 5 more than the one before: 5, 10, 15. The middle 10 has no label to show
  // it.
  EXPECT_EQ(LabelText(2), "15<sprite=0>") << "the unlabelled lane still takes its step";
  EXPECT_EQ(lanes->finalBox3->myReward, 200);
  // A stored level of 3 adds 2 gems to the first lane, 5 to 7, and the same 2 to the chest, 200 to
  // 202.
  engine::PlayerPrefs::SetInt("SCORE_LVL", 3);
  lanes->UpdateTexts();
  EXPECT_EQ(LabelText(0), "7<sprite=0>");
  EXPECT_EQ(lanes->finalBox3->myReward, 202);
}

// ------------------------------------------------------------------ the multiplier strip

TEST(ChunkLabel, ShowsTheRunningMultiplierWithOneDecimal) {
  // The multiplier grows by about 0.3448 a chunk from 1: chunk 2 gives 1.690, shown as x1.7, and
  // chunk 10 gives 4.448, shown as x4.4.
  struct Case {
    int chunk;
    const char* label;
  } cases[] = {{0, "x1.0"}, {1, "x1.3"}, {2, "x1.7"}, {3, "x2.0"}, {10, "x4.4"}};
  for (const Case& c : cases) EXPECT_EQ(game::FinishScript::ChunkLabel(c.chunk), c.label) << c.chunk;
}

class StripTest : public FinishTest {
 protected:
  void BuildStrip() {
    GameObject* player = GameObject::Create("Watched");
    watched = player->GetTransform();
    GameObject* g = GameObject::Create("Strip");
    // Kept inactive while it is put together, so the strip starts with its chunks, gradient and
    // watched transform in place; activating it and running one frame then starts it.
    g->SetActive(false);
    strip = g->AddComponent<game::FinishScript>();
    for (int i = 0; i < 3; ++i) {
      GameObject* chunk = Child(g, "Chunk" + std::to_string(i));
      // Chunks at z 10, 20 and 30, which puts the lighting points three units earlier, at 7, 17
      // and 27.
      chunk->GetTransform()->SetPosition(Vector3(0, 0, 10.0f * static_cast<float>(i + 1)));
      // The label hangs below the tile, not the chunk, so the tile is the chunk's first child and
      // the label is searched for from there.
      Child(Tile("Tile", chunk), "Label")->AddComponent<engine::WorldText>();
      strip->chuncks.emplace_back(chunk->GetTransform());
    }
    strip->enabledGradient = TwoKeys(Color(1, 0, 0, 1), Color(0, 0, 1, 1));
    strip->player.Reset(watched);
    g->SetActive(true);
    Frames(1);
  }
  GameObject* TileOf(int i) const {
    return strip->chuncks[static_cast<size_t>(i)]->GetChild(0)->GetGameObject();
  }
  std::string LabelOf(int i) const { return TileOf(i)->GetComponentInChildren<engine::WorldText>()->text; }
  // Divides by the number of chunks, unlike the lanes: the last of three sits at 2/3 and never
  // reaches the gradient's end colour.
  Color Lit(int i) const { return strip->enabledGradient.Evaluate(static_cast<float>(i) / 3.0f); }
  Color Unlit(int i) const {
    Color c = Lit(i);
    // Plain weighted brightness without the lanes' bounds, so pure red becomes 0.299 here and not
    // 0.55.
    return Grey(0.299f * c.r + 0.587f * c.g + 0.114f * c.b);
  }
  engine::Transform* watched = nullptr;
  game::FinishScript* strip = nullptr;
};

TEST_F(StripTest, ChunksLightAsTheRunnerPassesThreeUnitsBeforeThem) {
  BuildStrip();
  for (int i = 0; i < 3; ++i) ExpectColor(BaseColor(TileOf(i)), Unlit(i), "unlit " + std::to_string(i));
  EXPECT_EQ(LabelOf(0), "x1.0");
  EXPECT_EQ(LabelOf(1), "x1.3");
  EXPECT_EQ(LabelOf(2), "x1.7");
  EXPECT_FLOAT_EQ(strip->currentPlayerTarget, 7.0f);

  // Exactly on the target: the comparison is strict, so the chunk lights only once the runner is
  // beyond 7.
  watched->SetPosition(Vector3(0, 0, 7.0f));
  Frames(1);
  EXPECT_EQ(strip->currentBonusIndex, 0) << "at the target, not past it";
  watched->SetPosition(Vector3(0, 0, 7.5f));
  Frames(1);
  EXPECT_EQ(strip->currentBonusIndex, 1);
  EXPECT_NEAR(strip->currentMulti, 1.3448276f, kEps);
  EXPECT_FLOAT_EQ(strip->currentPlayerTarget, 17.0f);
  ExpectColor(BaseColor(TileOf(0)), Lit(0), "lit 0");
  ExpectColor(BaseColor(TileOf(1)), Unlit(1), "still unlit 1");
}

TEST_F(StripTest, PastTheLastChunkTheMultiplierIsTwentyAndTheRestartStartsOver) {
  BuildStrip();
  watched->SetPosition(Vector3(0, 0, 40.0f));
  Frames(1);
  EXPECT_EQ(strip->currentBonusIndex, 1) << "one chunk a frame";
  EXPECT_GE(strip->currentMulti, 20.0f) << "20 before the last chunk is lit";
  // Two frames light the remaining chunks; the third shows that the index stays at 3 instead of
  // running past the end.
  Frames(3);
  EXPECT_EQ(strip->currentBonusIndex, 3);
  EXPECT_FLOAT_EQ(strip->currentMulti, 20.0f);
  // multiplier() lies one step below currentMulti: 20 - 0.3448 = 19.655.
  EXPECT_NEAR(strip->multiplier(), 20.0f - 0.3448276f, kEps);
  for (int i = 0; i < 3; ++i) ExpectColor(BaseColor(TileOf(i)), Lit(i), "lit " + std::to_string(i));

  // Moved back behind the first target before the restart. No frame runs after the event, so the
  // checks below see what the restart itself has reset.
  watched->SetPosition(Vector3(0.0f));
  gm->onRestartEvent.Invoke();
  EXPECT_EQ(strip->currentBonusIndex, 0);
  EXPECT_FLOAT_EQ(strip->currentMulti, 1.0f);
  EXPECT_FLOAT_EQ(strip->currentPlayerTarget, 7.0f);
  ExpectColor(BaseColor(TileOf(2)), Unlit(2), "unlit again");
}

}  // namespace
