/*
 * Checks the game's core flow: which level, theme and reward belong to a stored index, how a level
 * is built and placed, and how a run starts, ends and restarts. The LevelChoice and
 * GameBalanceTest cases call plain functions with worked values. The GameCoreTest cases build a
 * small scene with BuildScene, wait until the game manager allows play, then call its endings and
 * watch the screens, the stored values and the events. Stored values are what links one level to
 * the next, so a test that needs a certain level writes "LEVEL" before the scene reads it. Many
 * timing checks look just before and just after the moment a step is due.
 */
#include <gtest/gtest.h>

#include <climits>

#include "core/AudioController.h"
#include "core/LoadingUI.h"
#include "economy/CastleScript.h"
#include "economy/GameBalance.h"
#include "finishes/EnemyCastleBreaker.h"
#include "finishes/EnemyCastleManager.h"
#include "finishes/FinishCastleAttack.h"
#include "finishes/FinishLineRun.h"
#include "platform/core/Log.h"
#include "platform/core/PlayerPrefs.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/spline/SplineComputer.h"
#include "platform/spline/SplineFollower.h"
#include "platform/tween/Tween.h"
#include "prefs/PlayerPrefsUtility.h"
#include "runners/CharacterManager.h"
#include "runners/CharacterMovement.h"
#include "tests/core/GameCoreFixture.h"
#include "ui/NextMapBar.h"
#include "ui/ScreenType.h"
#include "ui/UIManager.h"

using namespace engine;
using namespace game;
using game_test::GameCoreTest;

namespace {
// An enemy castle whose breaker keeps the last explosion; the manager is on the same object.
EnemyCastleBreaker* MakeEnemyCastle() {
  GameObject* castle = GameObject::Create("EnemyCastle");
  auto* manager = castle->AddComponent<EnemyCastleManager>();
  auto* breaker = castle->AddComponent<EnemyCastleBreaker>();
  // The manager reaches the last explosion through this reference. Without it a save finds nothing
  // to store, as ASiegeWithoutACastleStoresNothing shows.
  manager->CastleBreaker.Reset(breaker);
  return breaker;
}

// Names the templates by their position, so an expected "t21" says directly which entry was
// picked.
std::vector<std::string> Levels(int n) {
  std::vector<std::string> v;
  for (int i = 0; i < n; ++i) v.push_back("t" + std::to_string(i));
  return v;
}
}  // namespace

// Past the end, the list repeats from entry 20 on. With 60 levels the tail has 40 entries, so
// level 61 is tail entry (61 - 20) % 40 = 1 and gives t21. An override's index means a level
// inside the list but a tail entry past its end.
TEST(LevelChoice, TemplateByIndexWithAndWithoutOverrides) {
  const auto levels = Levels(60);
  const std::vector<LevelOverride> overrides = {
      {3, "o3a"}, {3, "o3b"}, {0, "tail0"}, {0, "tail0b"}, {39, "tail39"}};
  struct Case {
    int level, ab;
    std::string expected;
  } cases[] = {
      {3, 0, "t3"},      {3, 2, "o3b"},      // inside the list: only at switch 2, the last match wins
      {0, 2, "tail0b"},  {59, 2, "t59"},     // index 0 inside the list is overridden like any other
      {60, 0, "tail0"},  {60, 2, "tail0"},   // past the end: the first override of the tail index, any switch
      {99, 1, "tail39"}, {100, 0, "tail0"},  // 99 is tail entry 39, 100 wraps to 0
      {61, 0, "t21"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ChooseLevelTemplate(levels, overrides, c.level, c.ab), c.expected)
        << "level " << c.level << " ab " << c.ab;
  // With no overrides the tail entry itself is used: 20 + (99 - 20) % 40 = 59.
  EXPECT_EQ(ChooseLevelTemplate(levels, {}, 99, 0), "t59");
}

// The kind follows the level's number, which is its index plus one. Index 9 is number 10, a race;
// index 4 is number 5, a bonus level; the other indexes tried are castle levels.
TEST(LevelChoice, KindByIndex) {
  for (int i : {9, 19, 29, 99}) EXPECT_EQ(KindOfLevel(i), LevelKind::Race) << i;
  for (int i : {4, 14, 24}) EXPECT_EQ(KindOfLevel(i), LevelKind::Bonus) << i;
  for (int i : {0, 1, 2, 3, 5, 6, 7, 8, 10}) EXPECT_EQ(KindOfLevel(i), LevelKind::Castle) << i;
}

// The two clips leave gaps at 0 to 0.2, 0.4 to 0.6 and 0.9 to 1. A percent inside a gap has no
// road, but the very ends 0 and 1 count as road although neither clip reaches them, and a clip's
// own start, 0.6, belongs to it.
TEST(LevelChoice, RoadBelowFollowsTheChannelClips) {
  SplineMeshChannel a, b;
  a.clipFrom = 0.2;
  a.clipTo = 0.4;
  b.clipFrom = 0.6;
  b.clipTo = 0.9;
  const std::vector<SplineMeshChannel> gapped = {a, b};
  struct Case {
    double percent;
    bool road;
  } cases[] = {{1.0, true}, {0.0, true}, {0.3, true}, {0.5, false}, {0.95, false}, {0.6, true}, {0.1, false}};
  for (const auto& c : cases) EXPECT_EQ(HasRoadAt(gapped, c.percent), c.road) << c.percent;
  EXPECT_TRUE(HasRoadAt({a}, 0.5)) << "a single channel is road everywhere";
}

// A theme lasts five levels, by (level - 1) / 5 modulo the count. Level 6 gives 1, and level 21
// gives 4, which wraps to 0 with four themes. Level 0 joins the first group, and a count of 0
// gives 0 instead of a division by zero.
TEST(LevelChoice, ThemeIndexByLevel) {
  struct Case {
    int level, count, expected;
  } cases[] = {{0, 4, 0},  {5, 4, 0},  {6, 4, 1},  {10, 4, 1}, {11, 4, 2},
               {16, 4, 3}, {21, 4, 0}, {26, 4, 1}, {3, 0, 0}};
  for (const auto& c : cases) EXPECT_EQ(ThemeIndexForLevel(c.level, c.count), c.expected) << c.level;
}

// The wreck reward is taken at full damage, 1.0, and the base reward is about a third higher: 250
// against 333, 3056 against 4075. Rewards do not simply grow with the level, as the drop from
// level 9 to level 10 shows.
TEST(GameBalanceTest, CastleRewardsMatchTheWorkedValues) {
  struct Case {
    int level, wreck, base;
  } cases[] = {{0, 250, 333},   {1, 500, 667},    {2, 754, 1005},
               {9, 3056, 4075}, {10, 1288, 1718}, {30, 1325, 1767}};
  for (const auto& c : cases) {
    EXPECT_EQ(GameBalance::GetRewardForWreack(c.level, 1.0f), c.wreck) << c.level;
    EXPECT_EQ(GameBalance::GetBaseReward(c.level), c.base) << c.level;
  }
}

TEST_F(GameCoreTest, TheFirstLevelIsBuiltAndPlacedThenPlayIsAllowed) {
  BuildScene();
  Seconds(0.45f);
  EXPECT_FALSE(lm->currentLevel) << "the level is built half a second after the first frame";
  Seconds(0.1f);
  ASSERT_TRUE(lm->currentLevel);
  EXPECT_EQ(lm->currentLevel->name, "Level0");
  // A built level is not yet a playable one, because the runners and the camera still have to be
  // placed.
  EXPECT_FALSE(gm->canStartPlaying);
  EXPECT_TRUE(castle->ActiveSelf());
  EXPECT_FALSE(chest->ActiveSelf());
  EXPECT_FALSE(chestLane->ActiveSelf());
  ASSERT_TRUE(RunUntilPlayable());
  // 0.5 s before the build, then 0.5 s, three ends of frame and 0.25 s of placing.
  EXPECT_NEAR(Time::Time(), 1.25f + 3.0f / 60.0f, 3.0f / 60.0f);
  // The runners run from percent 1 toward 0: the finish marker sits at the spline's first point.
  EXPECT_NEAR(lm->finish->GetTransform()->Position().z, 100.0f, 1e-3f);
  EXPECT_NEAR(lm->start->Position().z, 0.0f, 1e-3f);
  // The label shows the level's number, which is the stored index plus one.
  EXPECT_EQ(ui->levelText, 1);
  EXPECT_FALSE(builder->isOpen);
}

TEST_F(GameCoreTest, TheOverlayCoversTheFirstBuildAndFadesOutBeforePlay) {
  BuildScene();
  EXPECT_TRUE(overlay->ActiveSelf()) << "the game manager shows it at creation";
  EXPECT_FLOAT_EQ(overlayGroup->alpha, 1.0f) << "at once, without fading in";
  ASSERT_TRUE(rt().RunUntil([&] { return bool(lm->currentLevel); }, 60));
  EXPECT_TRUE(overlay->ActiveSelf()) << "the level is built under the overlay";
  EXPECT_FLOAT_EQ(overlayGroup->alpha, 1.0f);
  // Still covered while the runners are placed and the camera aligned.
  ASSERT_TRUE(rt().RunUntil([&] { return overlayGroup->alpha < 1.0f; }, 120));
  EXPECT_FALSE(gm->canStartPlaying);
  EXPECT_NEAR(Time::Time(), 1.25f + 3.0f / 60.0f, 3.0f / 60.0f) << "it fades once the camera is aligned";
  ASSERT_TRUE(RunUntilPlayable());
  EXPECT_TRUE(overlay->ActiveSelf()) << "play is allowed while it still fades";
  // A quarter of a second is enough for the rest of the fade. The overlay object is then switched
  // off and not just transparent.
  Seconds(0.25f);
  EXPECT_FALSE(overlay->ActiveSelf());
  EXPECT_FLOAT_EQ(overlayGroup->alpha, 0.0f);
}

TEST_F(GameCoreTest, ARaceLevelPlacesTheRunnersSideBySide) {
  // Index 9 is level number 10, a race. It is stored before BuildScene so that the first build
  // picks it up.
  PlayerPrefs::SetInt("LEVEL", 9);
  BuildScene();
  ASSERT_TRUE(RunUntilPlayable());
  EXPECT_TRUE(lm->isRaceLevel);
  EXPECT_TRUE(chest->ActiveSelf());
  EXPECT_FALSE(castle->ActiveSelf());
  // The two runners share the track and are kept apart by their local x, one unit to either side
  // of its middle.
  EXPECT_NEAR(player->GetTransform()->LocalPosition().x, -1.0f, 1e-4f);
  EXPECT_NEAR(opponent->GetTransform()->LocalPosition().x, 1.0f, 1e-4f);
  EXPECT_EQ(ui->levelText, 10);
}

TEST_F(GameCoreTest, HammersOpenTheCastleBuilderAndDelayPlay) {
  // Hammers are held in the encrypted store, so a plain PlayerPrefs value would not be read here.
  PlayerPrefsUtility::SetEncryptedInt("HAMMER_COUNT", 5);
  BuildScene();
  ASSERT_TRUE(rt().RunUntil([&] { return builder->isOpen; }, 300));
  float opened = Time::Time();
  ASSERT_TRUE(RunUntilPlayable());
  // The builder holds play back for 0.75 s after it opens. The two-frame margin allows for steps
  // falling on frame boundaries.
  EXPECT_NEAR(Time::Time() - opened, 0.75f, 2.0f / 60.0f);
}

TEST_F(GameCoreTest, EndingsAreGuardedSoOnlyTheFirstCounts) {
  BuildScene();
  ASSERT_TRUE(RunUntilPlayable());
  gm->StartPlaying();
  EXPECT_TRUE(player->isPlaying);
  EXPECT_EQ(ui->screenController->currentScreen, ScreenType::Gameplay);
  int wins = 0, losses = 0;
  gm->onGameWin.AddListener([&] { ++wins; });
  gm->onGameLost.AddListener([&] { ++losses; });
  // The loss comes first, so the win, the race finish and the continue control that follow must
  // neither raise an event nor advance the level.
  gm->Lost();
  gm->Win(0, 100, 0.5f);
  gm->RaceFinish();
  gm->Continue();
  EXPECT_EQ(losses, 1);
  EXPECT_EQ(wins, 0);
  EXPECT_EQ(PlayerPrefs::GetInt("LEVEL", 0), 0) << "a lost level does not advance";
  Seconds(0.6f);
  EXPECT_EQ(ui->screenController->currentScreen, ScreenType::Lose);
  EXPECT_TRUE(ui->screenController->combinedPlacement);
}

TEST_F(GameCoreTest, RaceFinishPaysThreeHundredAndShowsTheWinScreenAfterTwoAndAHalfSeconds) {
  BuildScene();
  ASSERT_TRUE(RunUntilPlayable());
  gm->StartPlaying();
  gm->RaceFinish();
  EXPECT_EQ(ui->lastScoreSequence, 300);
  EXPECT_EQ(PlayerPrefs::GetInt("LEVEL", 0), 1);
  // The two waits fall on either side of the 2.5 s delay: at 2.4 s the gameplay screen is still
  // up, and at 2.6 s the win screen shows. The reward and the stored level are already in place
  // before that.
  Seconds(2.4f);
  EXPECT_EQ(ui->screenController->currentScreen, ScreenType::Gameplay);
  Seconds(0.2f);
  EXPECT_EQ(ui->screenController->currentScreen, ScreenType::Win);
  gm->Lost();
  EXPECT_FALSE(gm->isGameOver == false) << "a loss after a win changes nothing";
  EXPECT_EQ(ui->screenController->currentScreen, ScreenType::Win);
}

TEST_F(GameCoreTest, WinningLevelTwoAfterTheBikeShowsTheNewVehiclePopUp) {
  // Index 1 is level two. Winning stores index 2, and the pop-up tests that new value, so it is
  // the level won here that counts.
  PlayerPrefs::SetInt("LEVEL", 1);
  BuildScene();
  ASSERT_TRUE(RunUntilPlayable());
  gm->collectedBike = true;
  gm->Win(0, 50, 0.0f);
  Frames(2);
  EXPECT_EQ(ui->controlGroupPopUps, 1);
  EXPECT_EQ(ui->screenController->currentScreen, ScreenType::Win);
}

TEST_F(GameCoreTest, TheReviveControlIsHiddenAfterAFallAndOnRaceLevels) {
  struct Case {
    int level;
    bool fell, shown;
  } cases[] = {{0, false, true}, {0, true, false}, {9, false, false}};
  for (const auto& c : cases) {
    // Clearing comes before the case's own level is stored, or it would wipe that level again. The
    // old scenes go too, so a case cannot see the managers of the one before.
    PlayerPrefs::DeleteAll();
    PlayerPrefs::SetInt("LEVEL", c.level);
    ClearScenes();
    BuildScene();
    GameObject* revive = GameObject::Create("Revive");
    gm->reviveButton.Reset(revive);
    auto* movement = player->GetGameObject()->AddComponent<CharacterMovement>();
    player->CharacterMovement.Reset(movement);
    ASSERT_TRUE(RunUntilPlayable());
    // The loss screen looks at how the runner died, so the flag has to be set before Lost().
    movement->deadByFall = c.fell;
    gm->Lost();
    Seconds(0.6f);
    EXPECT_EQ(revive->ActiveSelf(), c.shown) << "level " << c.level << " fell " << c.fell;
  }
}

// Spending the exact balance is allowed and leaves 0. One gem more than the balance is refused,
// and the balance stays as it was.
TEST_F(GameCoreTest, SpendGemsAtTheEdges) {
  BuildScene();
  PlayerPrefs::SetInt("GEMS", 120);
  EXPECT_TRUE(gm->SpendGems(120));
  EXPECT_EQ(GameManager::Gems(), 0);
  EXPECT_FALSE(gm->SpendGems(1));
  EXPECT_EQ(GameManager::Gems(), 0);
  PlayerPrefs::SetInt("GEMS", 10);
  EXPECT_FALSE(gm->SpendGems(11));
  EXPECT_EQ(GameManager::Gems(), 10);
}

TEST_F(GameCoreTest, SavedSiegesAppendToBothArraysInStep) {
  BuildScene();
  EnemyCastleBreaker* breaker = MakeEnemyCastle();
  auto* manager = breaker->GetComponent<EnemyCastleManager>();
  breaker->lastExplosionPoint = {1, 2, 3};
  breaker->lastExplosionRadius = 4;
  // A save adds one point and one radius at the same position in two separate arrays. Entry 1 of
  // one array belongs to entry 1 of the other, so they must grow together.
  gm->SaveCastleProgress();
  EXPECT_EQ(PlayerPrefsUtility::GetVector3Array("exp_hits").size(), 1u);
  breaker->lastExplosionPoint = {5, 6, 7};
  breaker->lastExplosionRadius = 8;
  gm->SaveCastleProgress();
  auto hits = PlayerPrefsUtility::GetVector3Array("exp_hits");
  auto radii = PlayerPrefsUtility::GetFloatArray("exp_rad");
  ASSERT_EQ(hits.size(), 2u);
  ASSERT_EQ(radii.size(), 2u);
  EXPECT_EQ(hits[1], Vector3(5, 6, 7));
  EXPECT_EQ(radii[1], 8.0f);
  // The flag covers a single save: that save stores nothing and clears the flag, and the arrays
  // keep their two entries.
  manager->resetted = true;
  gm->SaveCastleProgress();
  EXPECT_FALSE(manager->resetted);
  EXPECT_EQ(PlayerPrefsUtility::GetVector3Array("exp_hits").size(), 2u)
      << "a siege right after a reset stores nothing";
}

TEST_F(GameCoreTest, ContinuePaysTheSiegeRewardAndSaves) {
  BuildScene();
  ASSERT_TRUE(RunUntilPlayable());
  auto* attack = GameObject::Create("Siege")->AddComponent<FinishCastleAttack>();
  // Full damage at castle level 0 pays the wreck reward of 250. With 7 of loot, the base reward of
  // 333 and a fixed 100, the total shown is 690.
  attack->damageDone = 1.0f;
  MakeEnemyCastle();
  GameManager::raidLootAmount = 7;
  gm->Continue();
  EXPECT_EQ(ui->lastScoreSequence, 250 + 7 + 333 + 100);
  EXPECT_EQ(PlayerPrefs::GetInt("LEVEL", 0), 1);
  EXPECT_EQ(ui->screenController->currentScreen, ScreenType::Win) << "the end sequence runs at once";
  EXPECT_EQ(PlayerPrefsUtility::GetFloatArray("exp_rad").size(), 1u);
}

TEST_F(GameCoreTest, SoftResetBuildsTheNextLevelAndIgnoresASecondRestart) {
  BuildScene();
  ASSERT_TRUE(RunUntilPlayable());
  gm->StartPlaying();
  gm->Win(0, 10, 0.0f);
  int restarts = 0;
  gm->onRestartEvent.AddListener([&] { ++restarts; });
  // A result text tween survives the restart; another one is completed by it.
  float kept = 0, completed = 0;
  // Both tweens would need ten seconds, so a value of 1 right after the restart means the tween
  // was completed and not that it ran. The one carrying the id is left running.
  tween::To([&] { return kept; }, [&](float v) { kept = v; }, 1.0f, 10.0f).SetId("progressionTextScale");
  tween::To([&] { return completed; }, [&](float v) { completed = v; }, 1.0f, 10.0f);
  gm->Restart(false);
  EXPECT_FLOAT_EQ(completed, 1.0f);
  EXPECT_TRUE(tween::IsTweening(tween::TweenId("progressionTextScale")));
  EXPECT_FALSE(gm->canStartPlaying);
  // Six frames put the second call in the middle of the first reset. Were it not ignored, the
  // restart event would be counted twice.
  Frames(6);
  gm->Restart(false);  // the reset is still running: ignored
  ASSERT_TRUE(RunUntilPlayable());
  EXPECT_EQ(restarts, 1);
  EXPECT_FALSE(gm->isRestarting);
  EXPECT_FALSE(gm->isGameOver);
  EXPECT_EQ(lm->currentLevel->name, "Level1");
  Frames(1);
  int levels = 0;
  // Counts root objects whose name begins with "Level" but is more than that word alone, so
  // "Level1" counts and an object named just "Level" does not.
  for (GameObject* g : rt().ActiveScene()->GetRootGameObjects())
    levels += g->name.rfind("Level", 0) == 0 && g->name != "Level";
  EXPECT_EQ(levels, 1) << "the old level is gone";
  EXPECT_FALSE(finishGems->ActiveSelf()) << "the score lanes are reset";
  EXPECT_TRUE(dispatcher->Enabled());
}

TEST_F(GameCoreTest, TheSoftResetsStepsRunWhileThePlacingRoutineWaits) {
  BuildScene();
  ASSERT_TRUE(RunUntilPlayable());
  Seconds(0.3f);  // the overlay has faded out
  ASSERT_FALSE(overlay->ActiveSelf());
  gm->StartPlaying();
  gm->Win(0, 10, 0.0f);
  Frames(1);
  ASSERT_EQ(ui->screenController->currentScreen, ScreenType::Win);
  // Cameras and dispatcher are put in the state opposite to the expected one, so the checks at the
  // end can pass only if the reset really changed them.
  for (auto& camera : cameraMan->cameras) camera->SetActive(true);
  dispatcher->SetEnabled(false);
  int restarts = 0;
  gm->onRestartEvent.AddListener([&] { ++restarts; });
  gm->Restart(false);
  // Four ends of frame, then the reset's first steps at once, the rest 0.25 s later.
  Frames(5);
  EXPECT_TRUE(overlay->ActiveSelf()) << "1: the overlay comes up";
  EXPECT_LT(overlayGroup->alpha, 1.0f) << "1: fading in";
  EXPECT_EQ(lm->currentLevel->name, "Level1") << "2: the next level is spawned";
  EXPECT_FALSE(player->isPlaying) << "3: the player's runner is reset";
  EXPECT_FALSE(player->isGameOver);
  // Nothing of steps 7 to 12 yet.
  EXPECT_TRUE(finishGems->ActiveSelf()) << "the score lanes are not reset yet";
  EXPECT_EQ(restarts, 0);
  EXPECT_TRUE(gm->isGameOver);
  EXPECT_EQ(ui->screenController->currentScreen, ScreenType::Win);
  EXPECT_TRUE(cameraMan->cameras[1]->ActiveSelf());
  EXPECT_FALSE(dispatcher->Enabled());
  // Gets past the 0.25 s wait, so the later steps have run. Play stays blocked, because the
  // placing routine takes longer than that.
  Seconds(0.3f);
  EXPECT_FLOAT_EQ(overlayGroup->alpha, 1.0f);
  EXPECT_FALSE(finishGems->ActiveSelf()) << "7: the finish is reset";
  EXPECT_EQ(restarts, 1) << "8: the game manager's reset raises the restart event";
  EXPECT_FALSE(gm->isGameOver) << "8";
  EXPECT_EQ(ui->screenController->currentScreen, ScreenType::MainMenu) << "9: the screens are reset";
  for (int i = 0; i < 10; ++i)
    EXPECT_EQ(cameraMan->cameras[static_cast<size_t>(i)]->ActiveSelf(), i == 0 || i == 6)
        << "10: only the running and main-menu cameras, not camera " << i;
  EXPECT_TRUE(dispatcher->Enabled()) << "11: the dispatcher is on again";
  EXPECT_FALSE(gm->canStartPlaying) << "the placing routine is still in its first half second";
}

namespace {
// A drawn track as the editor leaves it: percent 0 beyond the end circle (x = 30), percent 1
// behind the start circle (x = 0), under the editor's root.
SplineComputer* DrawnTrack() {
  GameObject* editor = GameObject::Create("Editor");
  // The root stands off the origin on purpose. A track that lost its world pose when taken out
  // from under the root would come out shifted by 5 along x.
  editor->GetTransform()->SetPosition({5, 0, 0});
  GameObject* track = GameObject::Create("Drawn");
  track->GetTransform()->SetParent(editor->GetTransform(), false);
  auto* spline = track->AddComponent<SplineComputer>();
  spline->SetPoints({SplinePoint({30, 0, 0}), SplinePoint({15, 0, 0}), SplinePoint({0, 0, 0})});
  spline->RebuildImmediate();
  return spline;
}
}  // namespace

TEST_F(GameCoreTest, CustomLevelPlayPutsTheRunnerOnTheDrawnTrack) {
  BuildScene();
  ASSERT_TRUE(RunUntilPlayable());
  SplineComputer* drawn = DrawnTrack();
  gm->customLevel.Reset(drawn);
  Rigidbody* body = player->myRigidbody.Get();
  ASSERT_NE(body, nullptr);
  // Both markers are hidden first, so finding them active afterwards proves that the setup shows
  // them.
  lm->finish->GetGameObject()->SetActive(false);
  lm->start->GetGameObject()->SetActive(false);
  Time::SetTimeScale(0.0f);  // the body's release counts unscaled time

  gm->SetupCustomLevelPlay();
  EXPECT_TRUE(body->IsKinematic());
  EXPECT_FALSE(ui->GetGameObject()->ActiveSelf());
  SplineFollower* follower = lm->_splineFollower.Get();
  EXPECT_EQ(follower->spline.Get(), drawn);
  // The runner starts near percent 1, at the start circle, and runs toward 0. On this 30-unit
  // track the missing 0.009 is about 0.27 units.
  EXPECT_NEAR(follower->Percent(), 0.991, 1e-9);
  struct Marker {
    Transform* t;
    float x;
  };
  for (const Marker& m : {Marker{lm->finish->GetTransform(), 30.0f}, Marker{lm->start.Get(), 0.0f}}) {
    EXPECT_TRUE(m.t->GetGameObject()->ActiveSelf()) << m.t->GetGameObject()->name;
    EXPECT_NEAR(m.t->Position().x, m.x, 1e-3f) << m.t->GetGameObject()->name;
    // Both look the way the runner runs, toward the end circle.
    EXPECT_NEAR(m.t->Forward().x, 1.0f, 1e-4f) << m.t->GetGameObject()->name;
  }
  EXPECT_EQ(drawn->GetTransform()->Parent(), nullptr);
  EXPECT_NEAR(drawn->EvaluatePosition(1.0).x, 0.0f, 1e-3f) << "the track keeps its world pose";

  // The two waits fall on either side of the 0.2 s release. With the time scale at 0, a timer on
  // scaled time would leave the body kinematic for good.
  Seconds(0.15f);
  EXPECT_TRUE(body->IsKinematic());
  Seconds(0.1f);
  EXPECT_FALSE(body->IsKinematic()) << "the body falls free 0.2 s later, even with time stopped";
  // The time scale is global state, so it is put back to normal before the test ends.
  Time::SetTimeScale(1.0f);
}

TEST_F(GameCoreTest, CustomLevelPlayWithoutADrawnTrackChangesNothing) {
  BuildScene();
  ASSERT_TRUE(RunUntilPlayable());
  SplineFollower* follower = lm->_splineFollower.Get();
  // The level's own spline is remembered, to show that the refused call leaves the follower on it.
  SplineComputer* level = follower->spline.Get();
  LogCapture log;
  gm->SetupCustomLevelPlay();
  EXPECT_EQ(log.Count("no drawn track"), 1);
  EXPECT_EQ(follower->spline.Get(), level);
  EXPECT_FALSE(player->myRigidbody->IsKinematic());
  EXPECT_TRUE(ui->GetGameObject()->ActiveSelf());
}

TEST_F(GameCoreTest, AStartAfterTheRunEndedStartsNothingUntilTheRestart) {
  BuildScene();
  ASSERT_TRUE(RunUntilPlayable());
  int starts = 0;
  gm->onGameStart.AddListener([&] { ++starts; });
  gm->StartPlaying();
  ASSERT_EQ(starts, 1);
  gm->Lost();
  Seconds(0.6f);
  ASSERT_EQ(ui->screenController->currentScreen, ScreenType::Lose);
  // The run is over at this point, so the call must raise no start event and must leave the lose
  // screen up. The restart below is what makes starting possible again.
  gm->StartPlaying();  // a tap on the start control after the loss
  EXPECT_EQ(starts, 1) << "no second run on a lost level";
  EXPECT_EQ(ui->screenController->currentScreen, ScreenType::Lose);
  gm->Restart(false);
  ASSERT_TRUE(RunUntilPlayable());
  gm->StartPlaying();
  EXPECT_EQ(starts, 2) << "the restarted level runs";
  EXPECT_EQ(ui->screenController->currentScreen, ScreenType::Gameplay);
}

// Each ending's steps as the other subsystems see them: what is already done when its event is
// raised, what follows at once, and what waits.
TEST_F(GameCoreTest, LostRaisesItsEventBeforeEndingTheRunAndShowsTheLoseScreenHalfASecondLater) {
  BuildScene();
  ASSERT_TRUE(RunUntilPlayable());
  gm->StartPlaying();
  // Starts out as true, so the check also fails if the listener was not called.
  bool overWhenRaised = true;
  gm->onGameLost.AddListener([&] { overWhenRaised = gm->isGameOver; });
  Time::SetTimeScale(0.0f);  // the screen's delay counts unscaled time
  gm->Lost();
  EXPECT_FALSE(overWhenRaised) << "the event comes before the run is marked over";
  EXPECT_TRUE(gm->isGameOver);
  // The waits of 0.45 s and 0.1 s fall on either side of the half-second delay, while the time
  // scale is 0.
  Seconds(0.45f);
  EXPECT_EQ(ui->screenController->currentScreen, ScreenType::Gameplay);
  Seconds(0.1f);
  EXPECT_EQ(ui->screenController->currentScreen, ScreenType::Lose);
  EXPECT_TRUE(ui->screenController->showRewardedButtons);
  EXPECT_TRUE(ui->screenController->combinedPlacement);
  Time::SetTimeScale(1.0f);
}

TEST_F(GameCoreTest, WinMarksTheRunOverThenRaisesItsEventAndAdvancesTheLevelLast) {
  BuildScene();
  ASSERT_TRUE(RunUntilPlayable());
  gm->StartPlaying();
  // The starting values differ from what the listener should see, so a listener that did not run
  // fails the checks. A score of -1 in the checks means that no score sequence has been shown yet,
  // which is why the default here is -2.
  struct Seen {
    bool over = false;
    int level = -1, score = -2;
  } seen;
  gm->onGameWin.AddListener([&] {
    seen = {gm->isGameOver, PlayerPrefs::GetInt("LEVEL", 0), ui->lastScoreSequence};
  });
  // The arguments ask for 40 gems and a one-second wait. The score and the stored level change
  // during the call, and only the end screen waits.
  gm->Win(0, 40, 1.0f);
  EXPECT_TRUE(seen.over) << "1 before 2";
  EXPECT_EQ(seen.score, -1) << "the gem reward is shown after the event";
  EXPECT_EQ(seen.level, 0) << "\"LEVEL\" grows last";
  EXPECT_EQ(ui->lastScoreSequence, 40);
  EXPECT_EQ(PlayerPrefs::GetInt("LEVEL", 0), 1);
  EXPECT_EQ(ui->screenController->currentScreen, ScreenType::Gameplay) << "the end screen waits its delay";
  Seconds(1.05f);
  EXPECT_EQ(ui->screenController->currentScreen, ScreenType::Win);
  EXPECT_TRUE(ui->screenController->showRewardedButtons);
  EXPECT_FALSE(ui->screenController->combinedPlacement);
}

TEST_F(GameCoreTest, ContinueAdvancesTheLevelThenSavesTheSiegeThenPaysAndEndsAtOnce) {
  BuildScene();
  ASSERT_TRUE(RunUntilPlayable());
  MakeEnemyCastle();
  struct Seen {
    bool over = false;
    int level = -1, score = -2;
    // Nine is no expected count, so an unset value cannot pass for the empty array of 0 entries.
    size_t saved = 9;
  } seen;
  gm->onGameWin.AddListener([&] {
    seen = {gm->isGameOver, PlayerPrefs::GetInt("LEVEL", 0), ui->lastScoreSequence,
            PlayerPrefsUtility::GetFloatArray("exp_rad").size()};
  });
  // The siege raised the castle level before the continue control: the next castle pays.
  PlayerPrefsUtility::SetEncryptedInt("CASTLE_LEVEL", 1);
  // No siege object exists in this scene, so the damage share is 0 in the sum below. Castle level
  // 1 has a base reward of 667 in the worked values above.
  gm->Continue();
  EXPECT_TRUE(seen.over);
  EXPECT_EQ(seen.level, 0);
  EXPECT_EQ(seen.score, -1);
  EXPECT_EQ(seen.saved, 0u) << "the siege is saved after the event";
  EXPECT_EQ(PlayerPrefs::GetInt("LEVEL", 0), 1);
  EXPECT_EQ(PlayerPrefsUtility::GetFloatArray("exp_rad").size(), 1u);
  EXPECT_EQ(ui->lastScoreSequence,
            GameBalance::GetRewardForWreack(1, 0.0f) + GameBalance::GetBaseReward(1) + 100);
  EXPECT_EQ(ui->screenController->currentScreen, ScreenType::Win);
}

TEST_F(GameCoreTest, TheEndSequenceOffersTheHatFirstThenTheChestRoomThenTheWinScreen) {
  BuildScene();
  ASSERT_TRUE(RunUntilPlayable());
  struct Case {
    bool hat, chest;
    ScreenType screen;
  } cases[] = {{true, true, ScreenType::HatOffer},
               {true, false, ScreenType::HatOffer},
               {false, true, ScreenType::ChestRoom},
               {false, false, ScreenType::Win}};
  for (const auto& c : cases) {
    // The screen chosen by the case before is still showing, so it is put back first, or a call
    // that changed nothing could pass.
    ui->SetScreen(ScreenType::Gameplay);
    ui->shouldShowHatOffer = c.hat;
    // Three keys make the chest room due, and no keys rule it out. With both offers due the hat
    // comes first, and the win screen is what remains when neither is.
    PlayerPrefs::SetInt("KEYS_COUNT", c.chest ? 3 : 0);
    gm->EndSequenceScheme();
    EXPECT_EQ(ui->screenController->currentScreen, c.screen) << "hat " << c.hat << " chest " << c.chest;
  }
  // The new-vehicle pop-up comes over whichever screen was chosen, only at level index 2.
  struct PopUp {
    int level;
    bool bike;
    int shown;
  } popUps[] = {{2, true, 1}, {2, false, 0}, {1, true, 0}, {3, true, 0}};
  for (const auto& p : popUps) {
    ui->controlGroupPopUps = 0;
    // The hat offer stays due in these cases, so the screen underneath is the same and only the
    // pop-up count varies.
    ui->shouldShowHatOffer = true;
    PlayerPrefs::SetInt("LEVEL", p.level);
    gm->collectedBike = p.bike;
    gm->EndSequenceScheme();
    EXPECT_EQ(ui->controlGroupPopUps, p.shown) << "level " << p.level << " bike " << p.bike;
    EXPECT_EQ(ui->screenController->currentScreen, ScreenType::HatOffer);
  }
}

TEST_F(GameCoreTest, ASiegeWithoutACastleStoresNothing) {
  BuildScene();
  PlayerPrefsUtility::SetVector3Array("exp_hits", {{1, 2, 3}});
  PlayerPrefsUtility::SetFloatArray("exp_rad", {4});
  GameObject* castleObj = GameObject::Create("EnemyCastle");
  // Covers both ways of having no explosion: a castle without a breaker, and then no castle at
  // all. The pair stored earlier must survive both.
  castleObj->AddComponent<EnemyCastleManager>();  // no breaker: no explosion was recorded
  gm->SaveCastleProgress();
  // Destroyed at once, because the next save runs in the same frame and must find no castle.
  DestroyImmediate(castleObj);
  gm->SaveCastleProgress();
  EXPECT_EQ(PlayerPrefsUtility::GetVector3Array("exp_hits"), std::vector<Vector3>({{1, 2, 3}}));
  EXPECT_EQ(PlayerPrefsUtility::GetFloatArray("exp_rad"), std::vector<float>({4}));
}

TEST_F(GameCoreTest, ADamagedStoredExplosionCostsOnlyItsOwnPair) {
  BuildScene();
  EnemyCastleBreaker* breaker = MakeEnemyCastle();
  breaker->lastExplosionPoint = {9, 9, 9};
  breaker->lastExplosionRadius = 9;
  struct Case {
    // In the stored text a bar ends an entry and commas part a point's three numbers. The kept
    // columns list what must remain of the old pairs before the new siege is added.
    const char *hits, *radii;
    std::vector<Vector3> keptHits;
    std::vector<float> keptRadii;
  } cases[] = {
      {"1,2,3|x,y|7,8,9|", "1|2|3|", {{1, 2, 3}, {7, 8, 9}}, {1, 3}},  // a bad point drops its radius
      {"1,2,3|4,5,6|", "1|bad|", {{1, 2, 3}}, {1}},                    // a bad radius drops its point
      {"1,2,3|4,5,6|7,8,9|", "1|2|", {{1, 2, 3}, {4, 5, 6}}, {1, 2}},  // out of step: the common part
  };
  for (const auto& c : cases) {
    // Written as raw text under the array's own prefix, since the array setters take typed values
    // and could not produce a damaged entry.
    PlayerPrefs::SetString(std::string(PlayerPrefsUtility::vector3ArrayPrefix) + "exp_hits", c.hits);
    PlayerPrefs::SetString(std::string(PlayerPrefsUtility::floatArrayPrefix) + "exp_rad", c.radii);
    LogCapture log;
    gm->SaveCastleProgress();
    auto hits = c.keptHits;
    auto radii = c.keptRadii;
    // The new siege goes in after the damaged pair is dropped, so the first case ends with three
    // points: (1,2,3), (7,8,9) and (9,9,9).
    hits.push_back({9, 9, 9});
    radii.push_back(9);
    EXPECT_EQ(PlayerPrefsUtility::GetVector3Array("exp_hits"), hits) << c.hits;
    EXPECT_EQ(PlayerPrefsUtility::GetFloatArray("exp_rad"), radii) << c.radii;
    EXPECT_EQ(log.Count("dropped 1 unreadable"), 1) << c.hits << " / " << c.radii;
  }
}

TEST(LevelChoice, IndexesAtTheEdgesOfTheStoreNeitherOverflowNorIndexBeforeTheList) {
  const auto levels = Levels(25);
  // A negative index is treated as level 0, at any A/B switch value, and so cannot reach before
  // the start of the list.
  EXPECT_EQ(ChooseLevelTemplate(levels, {}, -1, 0), "t0");
  EXPECT_EQ(ChooseLevelTemplate(levels, {}, INT_MIN, 2), "t0");
  // Twenty-five levels leave a tail of five, so the largest int gives 20 + 2147483627 % 5 = 22,
  // that is t22.
  EXPECT_EQ(ChooseLevelTemplate(levels, {}, INT_MAX, 0), "t" + std::to_string(20 + (INT_MAX - 20) % 5));
  EXPECT_EQ(KindOfLevel(INT_MAX - 1), LevelKind::Castle);  // number 2147483647
  // The number is the index plus one, which no longer fits an int here, so the kind must be worked
  // out without that overflow.
  EXPECT_EQ(KindOfLevel(INT_MAX), LevelKind::Castle);      // number 2147483648
  EXPECT_EQ(KindOfLevel(2147483639), LevelKind::Race);     // number 2147483640
  EXPECT_EQ(ThemeIndexForLevel(-13, 4), 0);
  // The expected value works out as 2147483646 / 5 = 429496729, and modulo 4 that leaves theme 1.
  EXPECT_EQ(ThemeIndexForLevel(INT_MAX, 4), ((INT_MAX - 1) / 5) % 4);
}

TEST_F(GameCoreTest, StoredIndexesOutsideTheirRangeAreClampedWhereReadAndLoggedOnce) {
  struct Case {
    int stored;
    int level;
    const char* built;
  } cases[] = {{-1, 0, "Level0"}, {INT_MIN, 0, "Level0"}, {INT_MAX, INT_MAX - 1, "Level21"}};
  // The highest usable index is INT_MAX - 1, because the level's number, index plus one, still has
  // to fit an int. Values below 0 become 0.
  for (const auto& c : cases) {
    PlayerPrefs::DeleteAll();
    ClearScenes();
    PlayerPrefs::SetInt("LEVEL", c.stored);
    LogCapture log;
    BuildScene();
    ASSERT_TRUE(RunUntilPlayable()) << c.stored;
    EXPECT_EQ(lm->level, c.level) << c.stored;
    EXPECT_EQ(lm->currentLevel->name, c.built) << c.stored;
    EXPECT_EQ(GameManager::level(), c.level);
    EXPECT_EQ(themes->NextThemeID(), (ThemeIndexForLevel(c.level, 4) + 1) % 4);
    // Building, placing and the reads above consult the stored level repeatedly, yet the clamping
    // is reported a single time.
    EXPECT_EQ(log.Count("stored 'LEVEL'"), 1) << c.stored << "\n" << log.Text();
  }
  // The castle level picks the castle and its rewards.
  PlayerPrefsUtility::SetEncryptedInt("CASTLE_LEVEL", -4);
  LogCapture log;
  EXPECT_EQ(GameManager::CastlLevel(), 0);
  EXPECT_EQ(GameManager::CastlLevel(), 0);
  EXPECT_EQ(log.Count("stored 'CASTLE_LEVEL' = -4"), 1);
}

TEST_F(GameCoreTest, TheRaceChallengeShowsItsOwnStepCountClamped) {
  // Stored once before the loop, which clears the scenes but not the preferences, so the challenge
  // stays on through the three cases.
  PlayerPrefs::SetInt("IS_RACE_CHALLANGE", 1);
  struct Case {
    // The label is the step count plus one. A count of -3 is first raised to 0 and shows 1, while
    // INT_MAX stays as it is because adding one would overflow.
    int steps, shown;
  } cases[] = {{4, 5}, {-3, 1}, {INT_MAX, INT_MAX}};
  for (const auto& c : cases) {
    PlayerPrefs::SetInt("RACE_STEPS", c.steps);
    ClearScenes();
    BuildScene();
    ASSERT_TRUE(RunUntilPlayable());
    EXPECT_TRUE(LevelManager::isRaceChallange);
    EXPECT_EQ(ui->levelText, c.shown) << c.steps;
  }
}

TEST_F(GameCoreTest, ThemesShowOneSkyAndEnvironmentAndAPortalShowsTheNextOnItsOwnLayers) {
  BuildScene();
  // A renderer under each environment, to see the layers it is moved to.
  std::vector<GameObject*> trees;
  for (auto& t : themes->_themesB) {
    GameObject* tree = GameObject::Create("Tree");
    tree->AddComponent<MeshRenderer>();
    // The tree hangs below the environment object, so its layer shows whether a layer change
    // reaches the children and not just the root.
    tree->GetTransform()->SetParent(t.enviroment->GetTransform(), false);
    trees.push_back(tree);
  }
  auto shown = [&](size_t i) { return themes->_themesB[i].skybox->ActiveSelf(); };
  auto envShown = [&](size_t i) { return themes->_themesB[i].enviroment->ActiveSelf(); };

  themes->SetTheme(2);
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(shown(i), i == 2) << i;
    EXPECT_EQ(envShown(i), i == 2) << i;
    // Shown or hidden, a theme at rest keeps its sky and environment on the normal layers. Only a
    // theme announced by a portal leaves them.
    EXPECT_EQ(themes->_themesB[i].skybox->layer, ThemeManager::kSkyboxLayer) << i;
    EXPECT_EQ(trees[i]->layer, ThemeManager::kEnvironmentLayer) << i;
  }
  EXPECT_EQ(RenderSettings::Get().fogColor, themes->_themesB[2].fogColor);

  themes->SetBonusTheme();
  // The bonus and race themes stand outside the list of four, so choosing one has to hide the four
  // regular themes as well.
  for (size_t i = 0; i < 4; ++i) EXPECT_FALSE(shown(i) || envShown(i)) << i;
  EXPECT_TRUE(themes->bonusTheme.skybox->ActiveSelf());
  EXPECT_TRUE(themes->bonusTheme.enviroment->ActiveSelf());
  themes->SetRaceTheme();
  EXPECT_FALSE(themes->bonusTheme.skybox->ActiveSelf() || themes->bonusTheme.enviroment->ActiveSelf());
  EXPECT_TRUE(themes->raceTheme.skybox->ActiveSelf());

  // "LEVEL" 10 is theme 1, so a portal announces theme 2 and shows it beside the current one.
  PlayerPrefs::SetInt("LEVEL", 10);
  themes->ResetThemes();
  EXPECT_FALSE(themes->raceTheme.skybox->ActiveSelf());
  // The current theme 1 stays on the normal layers while theme 2 moves to the portal's, which lets
  // both be active side by side.
  themes->SetPortalTheme();
  EXPECT_EQ(themes->currentPortalTheme, 2);
  EXPECT_TRUE(shown(2) && envShown(2));
  EXPECT_EQ(themes->_themesB[2].skybox->layer, ThemeManager::kPortalSkyboxLayer);
  EXPECT_EQ(trees[2]->layer, ThemeManager::kPortalEnvironmentLayer);
  EXPECT_EQ(trees[1]->layer, ThemeManager::kEnvironmentLayer);
  themes->TransitionToPortalTheme();
  EXPECT_TRUE(shown(2) && envShown(2));
  EXPECT_EQ(themes->_themesB[2].skybox->layer, ThemeManager::kSkyboxLayer) << "installed: back at rest";
  EXPECT_EQ(trees[2]->layer, ThemeManager::kEnvironmentLayer);
  EXPECT_EQ(themes->currentPortalTheme, 0) << "installing resets the announcement";

  // The last theme's portal wraps to the first.
  PlayerPrefs::SetInt("LEVEL", 16);  // theme 3 of 4
  // Index 16 is theme (16 - 1) / 5 = 3, the last of four, so the next one is (3 + 1) % 4 = 0.
  EXPECT_EQ(themes->NextThemeID(), 0);
}

TEST_F(GameCoreTest, EachLevelKindGetsItsThemeAndMapBar) {
  struct Case {
    int level;
    bool race, bonus, bar;
  } cases[] = {{0, false, false, true}, {4, false, true, false}, {9, true, false, false}};
  for (const auto& c : cases) {
    PlayerPrefs::SetInt("LEVEL", c.level);
    ClearScenes();
    BuildScene();
    // The bar is attached after the scene is built but before the level is, so the first level
    // setup already finds it.
    auto* bar = ui->GetGameObject()->AddComponent<NextMapBar>();
    gm->NextMapBar.Reset(bar);
    auto* menu = GameObject::Create("MenuSlider")->AddComponent<ui::Slider>();
    bar->menuSlider.Reset(menu);
    // The slider starts in the opposite of its expected state, so a pass means the level setup
    // really switched it, on for the castle level and off for the other two.
    menu->GetGameObject()->SetActive(!c.bar);
    ASSERT_TRUE(RunUntilPlayable());
    EXPECT_EQ(themes->raceTheme.skybox->ActiveSelf(), c.race) << c.level;
    EXPECT_EQ(themes->bonusTheme.skybox->ActiveSelf(), c.bonus) << c.level;
    for (auto& t : themes->_themesB)
      EXPECT_FALSE(t.skybox->ActiveSelf()) << "castle levels start with every theme hidden";
    EXPECT_EQ(menu->GetGameObject()->ActiveSelf(), c.bar) << c.level;
  }
}
