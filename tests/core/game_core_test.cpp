#include <gtest/gtest.h>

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
#include "platform/spline/SplineComputer.h"
#include "platform/spline/SplineFollower.h"
#include "platform/tween/Tween.h"
#include "prefs/PlayerPrefsUtility.h"
#include "runners/CharacterManager.h"
#include "runners/CharacterMovement.h"
#include "tests/core/GameCoreFixture.h"
#include "ui/ScreenType.h"
#include "ui/UIManager.h"

using namespace engine;
using namespace game;
using game_test::GameCoreTest;

namespace {
std::vector<std::string> Levels(int n) {
  std::vector<std::string> v;
  for (int i = 0; i < n; ++i) v.push_back("t" + std::to_string(i));
  return v;
}
}  // namespace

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
  EXPECT_EQ(ChooseLevelTemplate(levels, {}, 99, 0), "t59");
}

TEST(LevelChoice, KindByIndex) {
  for (int i : {9, 19, 29, 99}) EXPECT_EQ(KindOfLevel(i), LevelKind::Race) << i;
  for (int i : {4, 14, 24}) EXPECT_EQ(KindOfLevel(i), LevelKind::Bonus) << i;
  for (int i : {0, 1, 2, 3, 5, 6, 7, 8, 10}) EXPECT_EQ(KindOfLevel(i), LevelKind::Castle) << i;
}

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

TEST(LevelChoice, ThemeIndexByLevel) {
  struct Case {
    int level, count, expected;
  } cases[] = {{0, 4, 0},  {5, 4, 0},  {6, 4, 1},  {10, 4, 1}, {11, 4, 2},
               {16, 4, 3}, {21, 4, 0}, {26, 4, 1}, {3, 0, 0}};
  for (const auto& c : cases) EXPECT_EQ(ThemeIndexForLevel(c.level, c.count), c.expected) << c.level;
}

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
  EXPECT_FALSE(gm->canStartPlaying);
  EXPECT_TRUE(castle->activeSelf());
  EXPECT_FALSE(chest->activeSelf());
  EXPECT_FALSE(chestLane->activeSelf());
  ASSERT_TRUE(RunUntilPlayable());
  // 0.5 s before the build, then 0.5 s, three ends of frame and 0.25 s of placing.
  EXPECT_NEAR(Time::time(), 1.25f + 3.0f / 60.0f, 3.0f / 60.0f);
  // The runners run from percent 1 toward 0: the finish marker sits at the spline's first point.
  EXPECT_NEAR(lm->finish->transform()->Position().z, 100.0f, 1e-3f);
  EXPECT_NEAR(lm->start->Position().z, 0.0f, 1e-3f);
  EXPECT_EQ(ui->levelText, 1);
  EXPECT_FALSE(LoadingUI::isLoading);
  EXPECT_FALSE(builder->isOpen);
}

TEST_F(GameCoreTest, ARaceLevelPlacesTheRunnersSideBySide) {
  PlayerPrefs::SetInt("LEVEL", 9);
  BuildScene();
  ASSERT_TRUE(RunUntilPlayable());
  EXPECT_TRUE(lm->isRaceLevel);
  EXPECT_TRUE(chest->activeSelf());
  EXPECT_FALSE(castle->activeSelf());
  EXPECT_NEAR(player->transform()->LocalPosition().x, -1.0f, 1e-4f);
  EXPECT_NEAR(opponent->transform()->LocalPosition().x, 1.0f, 1e-4f);
  EXPECT_EQ(ui->levelText, 10);
}

TEST_F(GameCoreTest, HammersOpenTheCastleBuilderAndDelayPlay) {
  PlayerPrefsUtility::SetEncryptedInt("HAMMER_COUNT", 5);
  BuildScene();
  ASSERT_TRUE(rt().RunUntil([&] { return builder->isOpen; }, 300));
  float opened = Time::time();
  ASSERT_TRUE(RunUntilPlayable());
  EXPECT_NEAR(Time::time() - opened, 0.75f, 2.0f / 60.0f);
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
  Seconds(2.4f);
  EXPECT_EQ(ui->screenController->currentScreen, ScreenType::Gameplay);
  Seconds(0.2f);
  EXPECT_EQ(ui->screenController->currentScreen, ScreenType::Win);
  gm->Lost();
  EXPECT_FALSE(gm->isGameOver == false) << "a loss after a win changes nothing";
  EXPECT_EQ(ui->screenController->currentScreen, ScreenType::Win);
}

TEST_F(GameCoreTest, WinningLevelTwoAfterTheBikeShowsTheNewVehiclePopUp) {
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
    PlayerPrefs::DeleteAll();
    PlayerPrefs::SetInt("LEVEL", c.level);
    for (const auto& s : rt().Scenes())
      for (GameObject* g : s->GetRootGameObjects()) DestroyImmediate(g);
    BuildScene();
    GameObject* revive = GameObject::Create("Revive");
    gm->reviveButton.Reset(revive);
    auto* movement = player->gameObject()->AddComponent<CharacterMovement>();
    player->CharacterMovement.Reset(movement);
    ASSERT_TRUE(RunUntilPlayable());
    movement->deadByFall = c.fell;
    gm->Lost();
    Seconds(0.6f);
    EXPECT_EQ(revive->activeSelf(), c.shown) << "level " << c.level << " fell " << c.fell;
  }
}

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
  GameObject* castleObj = GameObject::Create("EnemyCastle");
  auto* manager = castleObj->AddComponent<EnemyCastleManager>();
  auto* breaker = castleObj->AddComponent<EnemyCastleBreaker>();
  manager->CastleBreaker.Reset(breaker);
  breaker->lastExplosionPoint = {1, 2, 3};
  breaker->lastExplosionRadius = 4;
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
  attack->damageDone = 1.0f;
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
  tween::To([&] { return kept; }, [&](float v) { kept = v; }, 1.0f, 10.0f).SetId("progressionTextScale");
  tween::To([&] { return completed; }, [&](float v) { completed = v; }, 1.0f, 10.0f);
  gm->Restart(false);
  EXPECT_FLOAT_EQ(completed, 1.0f);
  EXPECT_TRUE(tween::IsTweening(tween::TweenId("progressionTextScale")));
  EXPECT_FALSE(gm->canStartPlaying);
  Frames(6);
  gm->Restart(false);  // the reset is still running: ignored
  ASSERT_TRUE(RunUntilPlayable());
  EXPECT_EQ(restarts, 1);
  EXPECT_FALSE(gm->isRestarting);
  EXPECT_FALSE(gm->isGameOver);
  EXPECT_EQ(lm->currentLevel->name, "Level1");
  Frames(1);
  int levels = 0;
  for (GameObject* g : rt().ActiveScene()->GetRootGameObjects())
    levels += g->name.rfind("Level", 0) == 0 && g->name != "Level";
  EXPECT_EQ(levels, 1) << "the old level is gone";
  EXPECT_EQ(lm->finish->resets, 1);
  EXPECT_TRUE(dispatcher->enabled());
}

TEST_F(GameCoreTest, TheSoftResetsStepsRunWhileThePlacingRoutineWaits) {
  BuildScene();
  ASSERT_TRUE(RunUntilPlayable());
  gm->Win(0, 10, 0.0f);
  dispatcher->SetEnabled(false);
  gm->Restart(false);
  // Four ends of frame, then the reset: the level is spawned at once, the rest 0.25 s later.
  Frames(5);
  EXPECT_EQ(lm->currentLevel->name, "Level1");
  EXPECT_TRUE(LoadingUI::isLoading);
  EXPECT_FALSE(dispatcher->enabled());
  Seconds(0.3f);
  EXPECT_TRUE(dispatcher->enabled());
  EXPECT_FALSE(gm->isGameOver);
  EXPECT_FALSE(gm->canStartPlaying) << "the placing routine is still in its first half second";
}

namespace {
// A drawn track as the editor leaves it: percent 0 beyond the end circle (x = 30), percent 1
// behind the start circle (x = 0), under the editor's root.
SplineComputer* DrawnTrack() {
  GameObject* editor = GameObject::Create("Editor");
  editor->transform()->SetPosition({5, 0, 0});
  GameObject* track = GameObject::Create("Drawn");
  track->transform()->SetParent(editor->transform(), false);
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
  lm->finish->gameObject()->SetActive(false);
  lm->start->gameObject()->SetActive(false);
  Time::SetTimeScale(0.0f);  // the body's release counts unscaled time

  gm->SetupCustomLevelPlay();
  EXPECT_TRUE(body->isKinematic());
  EXPECT_FALSE(ui->gameObject()->activeSelf());
  SplineFollower* follower = lm->_splineFollower.Get();
  EXPECT_EQ(follower->spline.Get(), drawn);
  EXPECT_NEAR(follower->percent(), 0.991, 1e-9);
  struct Marker {
    Transform* t;
    float x;
  };
  for (const Marker& m : {Marker{lm->finish->transform(), 30.0f}, Marker{lm->start.Get(), 0.0f}}) {
    EXPECT_TRUE(m.t->gameObject()->activeSelf()) << m.t->gameObject()->name;
    EXPECT_NEAR(m.t->Position().x, m.x, 1e-3f) << m.t->gameObject()->name;
    // Both look the way the runner runs, toward the end circle.
    EXPECT_NEAR(m.t->Forward().x, 1.0f, 1e-4f) << m.t->gameObject()->name;
  }
  EXPECT_EQ(drawn->transform()->Parent(), nullptr);
  EXPECT_NEAR(drawn->EvaluatePosition(1.0).x, 0.0f, 1e-3f) << "the track keeps its world pose";

  Seconds(0.15f);
  EXPECT_TRUE(body->isKinematic());
  Seconds(0.1f);
  EXPECT_FALSE(body->isKinematic()) << "the body falls free 0.2 s later, even with time stopped";
  Time::SetTimeScale(1.0f);
}

TEST_F(GameCoreTest, CustomLevelPlayWithoutADrawnTrackChangesNothing) {
  BuildScene();
  ASSERT_TRUE(RunUntilPlayable());
  SplineFollower* follower = lm->_splineFollower.Get();
  SplineComputer* level = follower->spline.Get();
  LogCapture log;
  gm->SetupCustomLevelPlay();
  EXPECT_EQ(log.Count("no drawn track"), 1);
  EXPECT_EQ(follower->spline.Get(), level);
  EXPECT_FALSE(player->myRigidbody->isKinematic());
  EXPECT_TRUE(ui->gameObject()->activeSelf());
}
