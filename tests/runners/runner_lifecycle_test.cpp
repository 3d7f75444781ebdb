// The runner's lifecycle: start, death, revive and the reset before every level.

#include <gtest/gtest.h>

#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "tests/runners/RunnerFixture.h"
#include "ui/UIManager.h"

using namespace engine;

namespace runner_test {
namespace {

Animator* AnimatorOf(game::CharacterAnimator* a) {
  return a->myAnimator.Get();
}

TEST_F(RunnerTest, StartPlayingSetsTheRunInMotion) {
  animator->isRolling = true;
  manager->StartPlaying();
  EXPECT_TRUE(manager->isPlaying);
  EXPECT_FALSE(animator->isRolling);
  EXPECT_TRUE(movement->canMove);
  EXPECT_FLOAT_EQ(Physics::gravity().y, -26.9f);
  EXPECT_EQ(AnimatorOf(animator)->updateMode, AnimatorUpdateMode::AnimatePhysics);
  EXPECT_FALSE(body->isKinematic());
  EXPECT_FLOAT_EQ(follower->followSpeed, 9.0f);
  EXPECT_TRUE(AnimatorOf(animator)->applyRootMotion);
}

TEST_F(RunnerTest, DyingOfLostHealthFreezesTheFigureOnTheTrack) {
  manager->StartPlaying();
  Run(0.5f);
  manager->Die(false);
  EXPECT_FALSE(game::CameraMovement::agent->enabled());
  EXPECT_FALSE(manager->groundCollider->enabled());
  EXPECT_EQ(follower->followSpeed, 0.0f);
  EXPECT_TRUE(body->isKinematic()) << "the rope figure froze the runner where it stood";
  EXPECT_NE(runner->transform()->Parent(), nullptr);
  EXPECT_TRUE(manager->isGameOver);
  EXPECT_FALSE(manager->isPlaying);
  EXPECT_TRUE(gm->isGameOver);
  EXPECT_FALSE(AnimatorOf(animator)->applyRootMotion);
}

TEST_F(RunnerTest, ReviveUnpausesThenStartsAgain) {
  manager->StartPlaying();
  movement->PauseRunning();
  manager->Die(false);
  manager->Revive();
  EXPECT_NEAR(figure->transform()->LocalScale().x, 0.74f, 1e-5f) << "the figure stood up again";
  EXPECT_TRUE(manager->groundCollider->enabled());
  EXPECT_FALSE(gm->isGameOver);
  EXPECT_FALSE(manager->isGameOver);
  EXPECT_FALSE(manager->pauseRunning);
  EXPECT_TRUE(manager->isPlaying);
  EXPECT_FALSE(body->isKinematic());  // made kinematic, then dynamic again by the start
  EXPECT_FLOAT_EQ(follower->followSpeed, 9.0f);
  EXPECT_EQ(ui->screenController->currentScreen, game::ScreenType::Gameplay);
  EXPECT_FALSE(ui->screenController->showRewardedButtons);
}

TEST_F(RunnerTest, ResetAfterAFallPutsTheRunnerBackOnItsMount) {
  manager->StartPlaying();
  runner->transform()->SetLocalPosition(Vector3(0, -5.0f, 0));
  movement->xMovement = 12.0f;
  manager->isInvincible = true;
  movement->_Update();
  ASSERT_EQ(runner->transform()->Parent(), nullptr);

  manager->ResetMy();
  EXPECT_EQ(runner->transform()->Parent(), follower->transform()->GetChild(1));
  EXPECT_NEAR(Vec3::Distance(runner->transform()->LocalPosition(), Vec3::zero), 0.0f, 1e-5f);
  EXPECT_NEAR(runner->transform()->LocalEulerAngles().y, 180.0f, 1e-3f);
  EXPECT_TRUE(body->isKinematic());
  EXPECT_EQ(body->constraints(), RigidbodyConstraints::FreezeRotation);
  EXPECT_FALSE(manager->isGameOver || manager->isPlaying || manager->pauseRunning);
  EXPECT_FALSE(manager->isInvincible);
  EXPECT_FALSE(manager->bigYarnCollider->enabled());
  EXPECT_TRUE(manager->groundCollider->enabled());
  EXPECT_TRUE(game::CameraMovement::agent->enabled());
  EXPECT_FALSE(movement->deadByFall || movement->canMove || movement->isOnBike);
  EXPECT_EQ(movement->xMovement, 0.0f);
  EXPECT_TRUE(follower->enabled());
  EXPECT_EQ(follower->followSpeed, 0.0f);
  EXPECT_TRUE(fakeGround->activeSelf());
  EXPECT_FLOAT_EQ(figure->health, 1.0f) << "the figure was reset whole";
  EXPECT_EQ(powerUps->disabled, 1);
  EXPECT_FLOAT_EQ(SpeedLines(), 0.0f);
  EXPECT_NEAR(runner->transform()->LocalScale().x, 0.74f, 1e-5f);
}

TEST_F(RunnerTest, TheRollFinishWinsWithTheLanesReward) {
  manager->StartPlaying();
  manager->TerminateRollFinish(-100.0f);
  EXPECT_TRUE(manager->isGameOver);
  EXPECT_FALSE(manager->isPlaying);
  EXPECT_TRUE(body->isKinematic());
  EXPECT_TRUE(gm->isGameOver);
}

}  // namespace
}  // namespace runner_test
