// The runner's lifecycle: start, death, revive and the reset before every level.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "core/FXManager.h"
#include "core/LevelManager.h"
#include "core/PlaySceneManager.h"
#include "finishes/FinishLineRun.h"
#include "platform/core/Time.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "rope/StringCharacter.h"
#include "rope/StringPart.h"
#include "runners/PowerUpsController.h"
#include "tests/runners/RunnerFixture.h"
#include "ui/UIManager.h"

using namespace engine;

namespace runner_test {
namespace {

Animator* AnimatorOf(game::CharacterAnimator* a) {
  return a->myAnimator.Get();
}

TEST_F(RunnerTest, StartPlayingSetsTheRunInMotion) {
  // Set beforehand so that the false expected below shows the start clearing it, not a value that
  // was false all along.
  animator->isRolling = true;
  manager->StartPlaying();
  EXPECT_TRUE(manager->isPlaying);
  EXPECT_FALSE(animator->isRolling);
  EXPECT_TRUE(movement->canMove);
  EXPECT_FLOAT_EQ(Physics::Gravity().y, -26.9f);
  EXPECT_EQ(AnimatorOf(animator)->updateMode, AnimatorUpdateMode::AnimatePhysics);
  EXPECT_FALSE(body->IsKinematic());
  // No frame has run since StartPlaying, so the start itself must set this speed rather than leave
  // it to the first movement step.
  EXPECT_FLOAT_EQ(follower->followSpeed, 9.0f);
  EXPECT_TRUE(AnimatorOf(animator)->applyRootMotion);
}

TEST_F(RunnerTest, DyingOfLostHealthFreezesTheFigureOnTheTrack) {
  manager->StartPlaying();
  Run(0.5f);
  manager->Die(false);
  EXPECT_FALSE(game::CameraMovement::agent->Enabled());
  EXPECT_FALSE(manager->groundCollider->Enabled());
  EXPECT_EQ(follower->followSpeed, 0.0f);
  EXPECT_TRUE(body->IsKinematic()) << "the rope figure froze the runner where it stood";
  // Still on its mount: unlike the fall in the reset test, which leaves the runner without a
  // parent, this death does not detach it.
  EXPECT_NE(runner->GetTransform()->Parent(), nullptr);
  EXPECT_TRUE(manager->isGameOver);
  EXPECT_FALSE(manager->isPlaying);
  EXPECT_TRUE(gm->isGameOver);
  EXPECT_FALSE(AnimatorOf(animator)->applyRootMotion);
}

TEST_F(RunnerTest, ReviveUnpausesThenStartsAgain) {
  manager->StartPlaying();
  // Paused before the death, so that the revive has both a pause and a game over to undo.
  movement->PauseRunning();
  manager->Die(false);
  manager->Revive();
  EXPECT_NEAR(figure->GetTransform()->LocalScale().x, 0.74f, 1e-5f) << "the figure stood up again";
  EXPECT_TRUE(manager->groundCollider->Enabled());
  EXPECT_FALSE(gm->isGameOver);
  EXPECT_FALSE(manager->isGameOver);
  EXPECT_FALSE(manager->pauseRunning);
  EXPECT_TRUE(manager->isPlaying);
  EXPECT_FALSE(body->IsKinematic());  // made kinematic, then dynamic again by the start
  EXPECT_FLOAT_EQ(follower->followSpeed, 9.0f);
  EXPECT_EQ(ui->screenController->currentScreen, game::ScreenType::Gameplay);
  EXPECT_FALSE(ui->screenController->showRewardedButtons);
}

TEST_F(RunnerTest, ResetAfterAFallPutsTheRunnerBackOnItsMount) {
  manager->StartPlaying();
  // The fall is staged: the runner is put five units down and _Update is called directly, which
  // detaches it from its parent. The speed and the invincibility are set only to give the reset
  // something to clear.
  runner->GetTransform()->SetLocalPosition(Vector3(0, -5.0f, 0));
  movement->xMovement = 12.0f;
  manager->isInvincible = true;
  movement->_Update();
  ASSERT_EQ(runner->GetTransform()->Parent(), nullptr);

  // Started after the fall, so the reset also meets a running power-up and must end it.
  powerUps->ActivateFever(10.0f);
  manager->ResetMy();
  // The follower's second child is the mount. The runner has to hang from it again at local zero,
  // turned 180 degrees about y, or it would not ride along with the follower.
  EXPECT_EQ(runner->GetTransform()->Parent(), follower->GetTransform()->GetChild(1));
  EXPECT_NEAR(Vec3::Distance(runner->GetTransform()->LocalPosition(), Vec3::zero), 0.0f, 1e-5f);
  EXPECT_NEAR(runner->GetTransform()->LocalEulerAngles().y, 180.0f, 1e-3f);
  EXPECT_TRUE(body->IsKinematic());
  EXPECT_EQ(body->Constraints(), RigidbodyConstraints::FreezeRotation);
  EXPECT_FALSE(manager->isGameOver || manager->isPlaying || manager->pauseRunning);
  EXPECT_FALSE(manager->isInvincible);
  EXPECT_FALSE(manager->bigYarnCollider->Enabled());
  EXPECT_TRUE(manager->groundCollider->Enabled());
  EXPECT_TRUE(game::CameraMovement::agent->Enabled());
  EXPECT_FALSE(movement->deadByFall || movement->canMove || movement->isOnBike);
  EXPECT_EQ(movement->xMovement, 0.0f);
  EXPECT_TRUE(follower->Enabled());
  EXPECT_EQ(follower->followSpeed, 0.0f);
  EXPECT_TRUE(fakeGround->ActiveSelf());
  EXPECT_FLOAT_EQ(figure->health, 1.0f) << "the figure was reset whole";
  EXPECT_FALSE(powerUps->isFever) << "the reset ended the power-ups";
  EXPECT_FLOAT_EQ(SpeedLines(), 0.0f);
  EXPECT_NEAR(runner->GetTransform()->LocalScale().x, 0.74f, 1e-5f);
}

// A siege leaves the follower's mount where the ball was shot from, a track's length away; the next
// level's runner stood on nothing there and fell at its start.
TEST_F(RunnerTest, ResetBringsAMountCarriedOffByAFinishBackOnTheFollower) {
  Transform* mount = follower->GetTransform()->GetChild(1);
  ASSERT_NEAR(Vec3::Distance(mount->LocalPosition(), Vec3::zero), 0.0f, 1e-5f);
  // Only the mount is moved; the runner stays at its own local place under it, so resetting the
  // runner's local position alone would leave it 156.9 units away.
  mount->SetLocalPosition(Vector3(0.0f, 0.0f, -156.9f));
  manager->ResetMy();
  EXPECT_NEAR(Vec3::Distance(mount->LocalPosition(), Vec3::zero), 0.0f, 1e-5f);
  // Checked in world space as well, since the runner stands on the follower only if both its own
  // offset and the mount's are gone.
  EXPECT_NEAR(Vec3::Distance(runner->GetTransform()->Position(), follower->GetTransform()->Position()), 0.0f,
              1e-4f);
}

TEST_F(RunnerTest, TheRollFinishWinsWithTheLanesReward) {
  GameObject* scene = GameObject::Create("PlayScene");
  auto* lanes = scene->AddComponent<game::FinishLineRun>();
  // A distinctive amount, looked for again in lastScoreSequence to show that the win pays what the
  // lanes hold.
  lanes->currentReward = 340;
  scene->AddComponent<game::PlaySceneManager>()->myFinishLineRun.Reset(lanes);
  manager->StartPlaying();
  Time::SetTimeScale(0.25f);  // the finish's slow motion
  manager->TerminateRollFinish(-100.0f);
  // The finish's slow motion is over; the SDK holds the game until it has taken the completed level.
  EXPECT_FLOAT_EQ(Time::TimeScale(), 0.0f);
  // Frames are still stepped at time scale zero, and within these two the hold is released and
  // normal speed returns.
  Frames(2);
  EXPECT_FLOAT_EQ(Time::TimeScale(), 1.0f);
  EXPECT_TRUE(manager->isGameOver);
  EXPECT_FALSE(manager->isPlaying);
  EXPECT_TRUE(body->IsKinematic());
  EXPECT_TRUE(gm->isGameOver);
  EXPECT_EQ(ui->lastScoreSequence, 340) << "the lanes' reward";
  // The win screen one second later.
  Run(0.9f);
  // The two checks bracket the delay: at about 0.9 seconds the win screen must not be up yet, and
  // at about 1.1 it must be.
  EXPECT_NE(ui->screenController->currentScreen, game::ScreenType::Win);
  Run(0.2f);
  EXPECT_EQ(ui->screenController->currentScreen, game::ScreenType::Win);
}

TEST_F(RunnerTest, EveryRunStartSetsUpEachLimbsPlaytimeMaterial) {
  // Shared pointers keep the first materials alive, so a limb given a new copy could not pass the
  // comparison below by landing on a freed address.
  std::vector<std::shared_ptr<Material>> instances;
  for (auto& part : figure->stringParts) instances.push_back(part->myMaterial);
  // A limb half unwound keeps its clip through the next start.
  figure->stringParts[game::Slot::belly]->SetFillAmount(0.5f);
  for (int start = 0; start < 2; ++start) {
    SCOPED_TRACE(start == 0 ? "first start" : "start after a revive");
    for (auto& part : figure->stringParts) {
      // Each round first spoils what the start is meant to set up, so the second start has to do
      // the work again and cannot pass on the results of the first.
      part->materialInitialised = false;
      part->myMaterial->SetFloat("_MeshSpline", 0.0f);
      part->myMaterial->SetTexture("_MainTex", nullptr);
      part->myMaterial->renderQueue = 2000;
    }
    if (start == 0) {
      manager->StartPlaying();
    } else {
      manager->Die(false);
      // Revive starts the run again by itself, so no StartPlaying call is needed here.
      manager->Revive();
    }
    for (size_t i = 0; i < figure->stringParts.size(); ++i) {
      game::StringPart* part = figure->stringParts[i];
      SCOPED_TRACE(part->Name());
      EXPECT_TRUE(part->materialInitialised);
      // The limb's own instance, not a fresh copy each run, and still the one its rope draws with.
      ASSERT_EQ(part->myMaterial, instances[i]);
      EXPECT_EQ(part->myRenderer->SharedMaterial(), part->myMaterial);
      EXPECT_FLOAT_EQ(part->myMaterial->GetFloat("_MeshSpline"), 1.0f);
      EXPECT_EQ(part->myMaterial->GetTexture("_MainTex"), part->myColorTexture);
      // The queue was put at 2000 above, so 3001 can only have been written by this start.
      EXPECT_EQ(part->myMaterial->renderQueue, 3001);
    }
  }
  // Filling the belly to 0.5 is expected to read back as a clip of 0.5. The loop does not touch
  // this property, so the value has come through both starts.
  EXPECT_FLOAT_EQ(figure->stringParts[game::Slot::belly]->myMaterial->GetFloat("_MeshClip"), 0.5f);
}

// What the figure's box is made of: for each limb but the head, whether it is torn and where its
// rope's centre is put relative to the runner's root.
struct BoundsCase {
  const char* name;
  std::vector<int> torn;
  // Limbs moved out to this distance from the root (the others stay within 0.4 of it).
  std::vector<int> far;
  // Read only for limbs listed in far; cases without any leave it at zero.
  float farDistance;
};

// GoogleTest finds this overload by argument lookup and prints the case's name in failure messages
// instead of the struct's raw bytes.
void PrintTo(const BoundsCase& c, std::ostream* os) {
  *os << c.name;
}

class FigureBoundsTest : public RunnerTest, public testing::WithParamInterface<BoundsCase> {
 protected:
  // Moves a limb so that its rope's world centre sits at root + offset.
  void CentreLimbAt(game::StringPart* part, const Vector3& offset) {
    // A rope's centre need not lie at its limb's origin, so the limb is shifted by the gap between
    // the two centres. With the limb at x = 2, its centre at 2.3 and the target at 3, the limb
    // goes to 2.7.
    Vector3 centre = part->myRenderer->GetBounds().center;
    Vector3 target = runner->GetTransform()->Position() + offset;
    part->GetTransform()->SetPosition(part->GetTransform()->Position() + target - centre);
  }
};

TEST_P(FigureBoundsTest, TheBoxHoldsTheHeadAndTheLiveLimbsNearTheRoot) {
  const BoundsCase& c = GetParam();
  auto has = [](const std::vector<int>& v, int i) { return std::find(v.begin(), v.end(), i) != v.end(); };
  // Far from the world's origin, so a limb's distance measured from there instead of from the root
  // would leave every limb out.
  runner->GetTransform()->SetPosition(Vector3(3.0f, 1.0f, 40.0f));
  for (int i = 0; i < game::StringCharacter::kPartCount; ++i) {
    if (i == game::Slot::head) continue;
    game::StringPart* part = figure->stringParts[static_cast<size_t>(i)];
    // Spread around the root, each limb on its own side, so that every one shows in the box.
    float angle = static_cast<float>(i) * 0.6f;
    Vector3 dir(std::cos(angle), std::sin(angle), 0.3f);
    // Normalised so that the factor below is the exact distance from the root. For limb 0 the raw
    // direction (1, 0, 0.3) is about 1.044 long and would put the rope at 0.42 instead of 0.4.
    dir = Vec3::Normalized(dir);
    CentreLimbAt(part, dir * (has(c.far, i) ? c.farDistance : 0.4f));
    // A fill of zero is what counts as torn. It comes after the move, so the placement reads the
    // bounds of a rope not yet emptied.
    if (has(c.torn, i)) part->SetFillAmount(0.0f);
  }
  game::StringPart* head = figure->stringParts[game::Slot::head];
  // The expected boxes start from the head whatever its distance from the root, so they are never
  // empty even when every other limb is left out.
  Bounds world = head->myRenderer->GetBounds();
  Bounds local = head->myRenderer->LocalBounds();
  for (int i = 0; i < game::StringCharacter::kPartCount; ++i) {
    // The rule under test, written out independently: a limb counts if it is not torn and its
    // rope's centre is less than one unit from the root. At 0.95 it is in, at 1.5 it is out, even
    // if part of its rope reaches closer.
    if (i == game::Slot::head || has(c.torn, i) || (has(c.far, i) && c.farDistance >= 1.0f)) continue;
    world.Encapsulate(figure->stringParts[static_cast<size_t>(i)]->myRenderer->GetBounds());
    // Local boxes are merged as they are, with no conversion between the limbs' frames, and the
    // choice of limbs is the same as for the world box.
    local.Encapsulate(figure->stringParts[static_cast<size_t>(i)]->myRenderer->LocalBounds());
  }
  Bounds got = manager->CalculateBounds();
  EXPECT_NEAR(Vec3::Distance(got.Min(), world.Min()), 0.0f, 1e-4f);
  EXPECT_NEAR(Vec3::Distance(got.Max(), world.Max()), 0.0f, 1e-4f);
  Bounds gotLocal = manager->CalculateLocalBounds();
  EXPECT_NEAR(Vec3::Distance(gotLocal.Min(), local.Min()), 0.0f, 1e-4f);
  EXPECT_NEAR(Vec3::Distance(gotLocal.Max(), local.Max()), 0.0f, 1e-4f);
}

// Serves both as the list of torn limbs and as the list of far ones, the two ways of leaving the
// head alone in the box.
std::vector<int> AllButHead() {
  std::vector<int> v;
  for (int i = 0; i < game::StringCharacter::kPartCount; ++i)
    if (i != game::Slot::head) v.push_back(i);
  return v;
}

// The distances 0.95 and 1.5 lie on either side of the one-unit limit. The case names become part
// of the test names, so they must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Figures, FigureBoundsTest,
    testing::Values(BoundsCase{"AllWhole", {}, {}, 0.0f},
                    BoundsCase{"TornLimbsLeftOut", {game::Slot::leftKnee, game::Slot::rightArm}, {}, 0.0f},
                    BoundsCase{"LimbsJustInsideCount", {}, {game::Slot::belly, game::Slot::leftArm}, 0.95f},
                    BoundsCase{
                        "LimbsFartherThanOneUnitLeftOut", {}, {game::Slot::belly, game::Slot::leftArm}, 1.5f},
                    BoundsCase{"AllTornIsTheHeadAlone", AllButHead(), {}, 0.0f},
                    BoundsCase{"AllFarIsTheHeadAlone", {}, AllButHead(), 3.0f}),
    [](const testing::TestParamInfo<BoundsCase>& info) { return std::string(info.param.name); });

TEST_F(RunnerTest, TheBoxOfTheAuthoredFigureGrowsPastTheHead) {
  // As built, the figure's lower limbs stand within a unit of its feet, so they widen the box.
  Bounds head = figure->stringParts[game::Slot::head]->myRenderer->GetBounds();
  Bounds box = manager->CalculateBounds();
  // The box has to reach at least half a unit below the head's, which a box made of the head alone
  // would not do.
  EXPECT_LT(box.Min().y, head.Min().y - 0.5f);
  EXPECT_TRUE(box.Contains(head.center));
}

TEST_F(RunnerTest, AFigureWithMissingPiecesStillMeasures) {
  // Two different gaps: a slot with no limb at all, and a limb that is there but has no renderer.
  // Both must be passed over, and the missing head must not stop the others from being measured.
  figure->stringParts[game::Slot::head].Reset();
  figure->stringParts[game::Slot::belly]->myRenderer.Reset();
  Bounds box = manager->CalculateBounds();
  EXPECT_GT(box.Size().y, 0.0f) << "the other limbs still make a box";
  for (auto& part : figure->stringParts) part.Reset();
  box = manager->CalculateBounds();
  // With no limb left, the result is a box of zero size at the runner's position, not one at the
  // world's origin.
  EXPECT_EQ(box.center, runner->GetTransform()->Position());
  EXPECT_EQ(box.Size(), Vec3::zero);
  // One step further: the figure itself is gone, and the local box must still come back with zero
  // size.
  manager->StringCharacter.Reset();
  EXPECT_EQ(manager->CalculateLocalBounds().Size(), Vec3::zero);
}

}  // namespace
}  // namespace runner_test
