// The run along the track: steering, wall bounds, speed, the ground test and the fall death.

#include <gtest/gtest.h>

#include <algorithm>

#include "economy/UpgradeManager.h"
#include "platform/core/PlayerPrefs.h"
#include "platform/core/Time.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/Physics.h"
#include "rope/StringCharacter.h"
#include "runners/InputHelper.h"
#include "runners/PowerUpsController.h"
#include "services/AnalitycsManager.h"
#include "tests/runners/RunnerFixture.h"

using namespace engine;

namespace runner_test {
namespace {

TEST_F(RunnerTest, TouchListIsSharedWithinAFrameAndRebuiltTheNext) {
  input::PointerDown(0, Vector2(100, 100));
  Frames(1);
  const auto* first = &game::InputHelper::GetTouches();
  ASSERT_EQ(first->size(), 1u);
  EXPECT_EQ(first, &game::InputHelper::GetTouches());
  EXPECT_EQ(game::InputHelper::cachedFrame, Time::FrameCount());
  input::PointerUp(0, Vector2(100, 100));
  Frames(2);
  EXPECT_TRUE(game::InputHelper::GetTouches().empty());
}

TEST(RunnerScale, AdditionalScaleFromTheUpgradeLevel) {
  struct Case {
    int level;
    float scale;
  };
  for (Case c : {Case{-5, 0.74f}, Case{0, 0.74f}, Case{1, 0.74f}, Case{50, 0.74f + 0.15f * 49.0f / 99.0f},
                 Case{100, 0.89f}, Case{250, 0.89f}}) {
    SCOPED_TRACE(c.level);
    EXPECT_NEAR(0.74f + game::AdditionalScaleForLevel(c.level), c.scale, 1e-5f);
  }
}

TEST_F(RunnerTest, UpdateScaleSizesTheRunnerFromTheUpgrade) {
  auto* upgrades = GameObject::Create("Upgrades")->AddComponent<game::UpgradeManager>();
  upgrades->scaleLevel = 100;
  manager->UpdateScale();
  EXPECT_NEAR(runner->GetTransform()->LocalScale().x, 0.89f, 1e-5f);
  EXPECT_NEAR(manager->additionalScale, 0.15f, 1e-5f);
}

TEST_F(RunnerTest, AFullScreenDragIsClampedAndDecaysOnceTheFingerRests) {
  manager->StartPlaying();
  movement->screenSize = 960.0f;
  input::PointerDown(0, Vector2(0, 100));
  Frames(1);
  input::PointerMove(0, Vector2(960, 100));
  // One frame: the drag lands in the frame step; no physics step follows inside it at dt 0.
  rt().RunFrames(1, 0.001f);
  EXPECT_FLOAT_EQ(movement->xMovement, 33.0f);

  // The finger stays still: each physics step keeps (1 - 15 * step) of the sideways speed.
  float before = movement->xMovement;
  movement->MoveCharacter(false);
  EXPECT_NEAR(movement->xMovement, before * (1.0f - 15.0f * Time::FixedDeltaTime()), 1e-4f);
}

TEST_F(RunnerTest, SteeringIsZeroedFarOutsideTheBounds) {
  manager->StartPlaying();
  movement->xMovement = 20.0f;
  runner->GetTransform()->SetLocalPosition(Vector3(3.0f, 0, 0));  // beyond 2.7 + 0.2
  movement->MoveCharacter(false);
  EXPECT_EQ(movement->xMovement, 0.0f);
  EXPECT_NEAR(runner->GetTransform()->LocalPosition().x, 2.7f, 1e-4f);
}

TEST_F(RunnerTest, WallBoundsComeFromRaysOrFallBackToTheRoadWidth) {
  movement->CheckForWalls();
  EXPECT_FLOAT_EQ(movement->minX, -2.7f);
  EXPECT_FLOAT_EQ(movement->maxX, 2.7f);

  AddWalls(2.0f);
  movement->CheckForWalls();
  // The walls' inner faces are at ±2 in the mount's frame; the runner keeps half a unit off them.
  EXPECT_NEAR(movement->maxX, 1.5f, 1e-3f);
  EXPECT_NEAR(movement->minX, -1.5f, 1e-3f);
  runner->GetTransform()->SetLocalPosition(Vector3(1.45f, 0, 0));
  EXPECT_FALSE(movement->IsInRange());
  runner->GetTransform()->SetLocalPosition(Vector3(1.35f, 0, 0));
  EXPECT_TRUE(movement->IsInRange());
}

// A hard swipe moves the runner up to a unit a step, farther than the half unit it keeps off a
// wall: the second swipe into a wall it already leans on used to carry it through.
TEST_F(RunnerTest, SwipingIntoAWallAgainAndAgainNeverCarriesTheRunnerPastIt) {
  AddWalls(3.1f);
  manager->StartPlaying();
  Frames(1);
  for (float side : {1.0f, -1.0f}) {
    SCOPED_TRACE(side > 0.0f ? "right wall" : "left wall");
    float farthest = 0.0f;
    for (int swipe = 0; swipe < 3; ++swipe) {
      const float from = 270.0f - side * 250.0f;
      input::PointerDown(0, Vector2(from, 300));
      Frames(1);
      for (int i = 1; i <= 12; ++i) {
        input::PointerMove(0, Vector2(from + side * 500.0f * static_cast<float>(i) / 12.0f, 300));
        Frames(1);
        farthest = std::max(farthest, side * runner->GetTransform()->LocalPosition().x);
      }
      input::PointerUp(0, Vector2(from + side * 500.0f, 300));
      for (int i = 0; i < 30; ++i) {
        Frames(1);
        farthest = std::max(farthest, side * runner->GetTransform()->LocalPosition().x);
      }
    }
    // The inner faces at 3.1, half a unit kept off them (the wall rays are good to a few
    // hundredths of a unit); the wall itself begins at 3.1.
    EXPECT_GT(farthest, 2.5f);
    EXPECT_LT(farthest, 2.61f);
    EXPECT_NEAR(side > 0.0f ? movement->maxX : -movement->minX, 2.6f, 0.08f)
        << "the bound on the wall's side";
    EXPECT_TRUE(movement->isGrounded());
  }
  EXPECT_TRUE(manager->isPlaying);
}

TEST_F(RunnerTest, TheGroundFloorSinksWithTheFiguresGrowth) {
  struct Case {
    float growth;  // the figure's growth level, 0 to 1
    float floor;   // below the track, in the mount's frame
  };
  figure->maxScaleReachingTime = 3.0f;
  for (Case c : {Case{0.0f, -0.2f}, Case{0.5f, -0.25f}, Case{0.8f, -0.28f}, Case{1.0f, -0.3f}}) {
    SCOPED_TRACE(c.growth);
    figure->scale = 3.0f * c.growth;
    ASSERT_NEAR(figure->ScaleLevel(), c.growth, 1e-6f);
    // Sunk within the height margin of the track: grounded, and lifted to the floor.
    runner->GetTransform()->SetLocalPosition(Vector3(0, -0.5f, 0));
    Physics::SyncTransforms();
    movement->MoveCharacter(false);
    EXPECT_NEAR(runner->GetTransform()->LocalPosition().y, c.floor, 1e-4f);
  }
}

TEST_F(RunnerTest, BesideTheRoadTheRunnerStandsOnNothing) {
  // At the track's height, but past the edge of the six-unit ground slab.
  runner->GetTransform()->SetLocalPosition(Vector3(3.5f, 0, 0));
  Physics::SyncTransforms();
  EXPECT_FALSE(gravity->isGrounded());
  EXPECT_FALSE(gravity->isOnSpline);
  runner->GetTransform()->SetLocalPosition(Vector3(2.9f, 0, 0));
  Physics::SyncTransforms();
  EXPECT_TRUE(gravity->isGrounded());
  EXPECT_TRUE(gravity->isOnSpline);
}

TEST_F(RunnerTest, BaseSpeedFromTheSpeedLevel) {
  struct Case {
    int level;
    float speed;
  };
  for (Case c : {Case{1, 10.415f}, Case{20, 10.89f}, Case{40, 11.39f}, Case{90, 11.39f}}) {
    SCOPED_TRACE(c.level);
    PlayerPrefs::SetInt("SPEED_LVL", c.level);
    movement->OnStartPlaying();
    EXPECT_NEAR(movement->_initialSpeed, c.speed, 1e-4f);
  }
}

TEST_F(RunnerTest, OnFootTheRunSpeedSettlesAtTheBaseSpeedAndDropsWithSteering) {
  manager->StartPlaying();
  Run(3.0f);
  EXPECT_NEAR(follower->followSpeed, 10.415f, 0.02f);
  EXPECT_LT(follower->Percent(), 0.991);
  // At the steering clamp the speed on foot is divided by 3.3.
  movement->xMovement = 33.0f;
  movement->UpdateFollowerSpeed();
  EXPECT_NEAR(follower->followSpeed, 10.415f / 3.3f, 0.02f);
  movement->xMovement = 9.0f;
  movement->UpdateFollowerSpeed();
  EXPECT_NEAR(follower->followSpeed, 10.415f, 0.02f);
}

TEST_F(RunnerTest, WithTheFingerSwitchTheRunnerStopsWithoutAFingerAndPlaysTheStopOnce) {
  game::AnalitycsManager::abTestValue = 1;
  manager->StartPlaying();
  movement->smoothStart = 1.0f;
  follower->followSpeed = 10.0f;
  movement->UpdateFollowerSpeed();
  EXPECT_TRUE(movement->shouldStopSmooth);
  EXPECT_EQ(movement->smoothStart, 0.0f);
  for (int i = 0; i < 200; ++i) movement->UpdateFollowerSpeed();
  EXPECT_LT(follower->followSpeed, 0.01f);

  // A finger puts it back on its feet.
  input::PointerDown(0, Vector2(10, 10));
  Frames(1);
  movement->UpdateFollowerSpeed();
  EXPECT_FALSE(movement->shouldStopSmooth);
  EXPECT_GT(movement->smoothStart, 0.0f);
}

TEST_F(RunnerTest, SlidingAndFeverSpeeds) {
  manager->StartPlaying();
  movement->isSlideing = true;
  for (int i = 0; i < 400; ++i) movement->UpdateFollowerSpeed();
  EXPECT_NEAR(follower->followSpeed, 18.0f, 0.05f);

  // Grown to the full slide bonus.
  figure->maxScaleReachingTime = 3.0f;
  figure->scale = 2.0f;
  for (int i = 0; i < 400; ++i) movement->UpdateFollowerSpeed();
  EXPECT_NEAR(follower->followSpeed, 23.0f, 0.05f);

  movement->isSlideing = false;
  powerUps->isFever = true;
  Run(2.0f);
  EXPECT_NEAR(follower->followSpeed, 15.0f, 0.05f);
}

TEST_F(RunnerTest, RidingSpeedTargetsFollowTheSpeedUpgrade) {
  auto* upgrades = GameObject::Create("Upgrades")->AddComponent<game::UpgradeManager>();
  manager->StartPlaying();
  movement->isOnBike = true;
  Run(5.0f);
  EXPECT_NEAR(follower->followSpeed, 26.0f, 0.05f);
  upgrades->speedLevel = 100;
  Run(5.0f);
  EXPECT_NEAR(follower->followSpeed, 36.0f, 0.05f);
}

TEST_F(RunnerTest, PausedRunHoldsTheFollower) {
  manager->StartPlaying();
  Run(1.0f);
  movement->PauseRunning();
  EXPECT_TRUE(manager->pauseRunning);
  Run(0.1f);
  EXPECT_EQ(follower->followSpeed, 0.0f);
  movement->UnpauseRunning();
  EXPECT_FALSE(manager->pauseRunning);
}

TEST_F(RunnerTest, GroundTestOnTheTrackAndByRay) {
  EXPECT_TRUE(gravity->isGrounded());
  EXPECT_TRUE(gravity->isOnSpline);
  EXPECT_NEAR(gravity->groundLevel, 0.0f, 1e-4f);

  // Lifted past the height margin but within the ray's reach (2.5 up, 3.5 long) of the slab.
  runner->GetTransform()->SetLocalPosition(Vector3(0, 0.9f, 0));
  Physics::SyncTransforms();
  EXPECT_TRUE(gravity->isGrounded());
  EXPECT_FALSE(gravity->isOnSpline);
  EXPECT_NEAR(gravity->groundLevel, 0.0f, 1e-3f);

  // Too high for either.
  runner->GetTransform()->SetLocalPosition(Vector3(0, 5.0f, 0));
  EXPECT_FALSE(gravity->isGrounded());

  gravity->isAI = true;
  EXPECT_TRUE(gravity->isGrounded());
}

TEST_F(RunnerTest, FallingBelowTheTrackKillsAndIsReadByTheLoseScreen) {
  manager->StartPlaying();
  Frames(2);
  // Below the track, out of the ray's reach of the ground slab.
  runner->GetTransform()->SetLocalPosition(Vector3(0, -5.0f, 0));
  movement->_Update();
  EXPECT_TRUE(movement->deadByFall);
  EXPECT_TRUE(manager->isGameOver);
  EXPECT_FALSE(manager->isPlaying);
  EXPECT_TRUE(gm->isGameOver);
  EXPECT_EQ(runner->GetTransform()->Parent(), nullptr);
  EXPECT_EQ(body->Constraints(), RigidbodyConstraints::None);
  EXPECT_GT(movement->inAirTime, 0.0f);
  Run(1.0f);
  EXPECT_EQ(ui->screenController->currentScreen, game::ScreenType::Lose);
}

TEST_F(RunnerTest, AFallDuringAFinishOrASwingIsNoDeath) {
  manager->StartPlaying();
  runner->GetTransform()->SetLocalPosition(Vector3(0, -5.0f, 0));
  gm->isFinish = true;
  movement->_Update();
  EXPECT_FALSE(manager->isGameOver);
  gm->isFinish = false;
  movement->startedSwing = true;
  movement->_Update();
  EXPECT_FALSE(manager->isGameOver);
}

TEST_F(RunnerTest, TheHudSliderShowsTheRunsProgress) {
  manager->StartPlaying();
  follower->SetPercent(0.25);
  movement->_Update();
  EXPECT_NEAR(ui->levelSlider, 0.75f, 1e-5f);
}

}  // namespace
}  // namespace runner_test
