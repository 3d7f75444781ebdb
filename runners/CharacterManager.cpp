/*
 * Moves the runner between waiting, playing, dead and finished by switching its flags, body,
 * colliders and linked components together. StartPlaying makes the body dynamic and sets
 * isPlaying, which the movement code tests before it does anything; Die and TerminateRollFinish
 * clear it and report to GameManager. ResetMy undoes what a death changed and leaves the body
 * kinematic until StartPlaying, and Revive clears the game-over state and then goes through
 * StartPlaying itself. Links to other components are tested before use, so a missing one skips its
 * step.
 */
#include "runners/CharacterManager.h"

#include <algorithm>

#include "core/CameraMan.h"
#include "core/FXManager.h"
#include "core/GameManager.h"
#include "core/LevelManager.h"
#include "core/PlaySceneManager.h"
#include "customization/VehicleManager.h"
#include "economy/UpgradeManager.h"
#include "finishes/FinishLineRun.h"
#include "platform/core/Time.h"
#include "platform/physics/Physics.h"
#include "platform/render/MeshRenderer.h"
#include "platform/spline/SplineFollower.h"
#include "rope/StringCharacter.h"
#include "rope/StringPart.h"
#include "runners/CharacterAnimator.h"
#include "runners/CharacterMovement.h"
#include "runners/PowerUpsController.h"
#include "runners/StringMotocycle.h"
#include "ui/UIManager.h"

namespace game {

using engine::Bounds;
using engine::Vector3;

// Gives only the growth; UpdateScale adds the 0.74 base. Level 34 gives 33 / 99 = 1/3 of 0.15,
// which is 0.05. Levels below 1 give zero and levels above 100 add nothing more.
float AdditionalScaleForLevel(int scaleLevel) {
  float q = (scaleLevel - 1) / 99.0f;
  return q < 0.0f ? 0.0f : 0.15f * engine::Mathf::Clamp01(q);
}

// Replaces the whole velocity instead of adding to it. The jumps pass a vector with only y set,
// because progress along the track comes from the spline follower. Returns false when the object
// has no rigid body.
bool RunnerLauncher::Launch(const engine::Vector3& velocity) {
  auto* body = GetComponent<engine::Rigidbody>();
  if (!body) return false;
  body->SetVelocity(velocity);
  return true;
}

void CharacterManager::Describe(engine::Fields<CharacterManager>& f) {
  f.Field("CharacterMovement", &CharacterManager::CharacterMovement)
      .Field("CharacterAnimator", &CharacterManager::CharacterAnimator)
      .Field("StringCharacter", &CharacterManager::StringCharacter)
      .Field("StringMotocycle", &CharacterManager::StringMotocycle)
      .Field("PowerUpsController", &CharacterManager::PowerUpsController)
      .Field("bigYarnCollider", &CharacterManager::bigYarnCollider)
      .Field("characterCollider", &CharacterManager::characterCollider)
      .Field("groundCollider", &CharacterManager::groundCollider)
      .Field("characterMaterial", &CharacterManager::characterMaterial)
      .Field("feverMaterial", &CharacterManager::feverMaterial)
      .Field("myRigidbody", &CharacterManager::myRigidbody);
  f.Method("Revive", &CharacterManager::Revive).Method("UpdateScale", &CharacterManager::UpdateScale);
}

void CharacterManager::Start() {
  UpdateScale();
}

// Sets an absolute scale, so repeated calls do not add up. It runs at start and at the end of
// ResetMy, and a missing UpgradeManager counts as level 1.
void CharacterManager::UpdateScale() {
  int level = UpgradeManager::agent ? UpgradeManager::agent->scaleLevel : 1;
  additionalScale = AdditionalScaleForLevel(level);
  GetTransform()->SetLocalScale(engine::Vector3(0.74f + additionalScale));
}

void CharacterManager::UpdateNormal() {
  if (CharacterMovement) CharacterMovement->_Update();
}

// The movement goes first, so the figure steps from the place the runner has just reached.
void CharacterManager::UpdateFixed() {
  if (CharacterMovement) CharacterMovement->_FixedUpdate();
  if (StringCharacter) StringCharacter->_FixedUpdate();
}

namespace {
engine::Animator* AnimatorOf(const engine::Ref<CharacterAnimator>& a) {
  return a ? a->myAnimator.Get() : nullptr;
}
}  // namespace

// OnStartPlaying comes before isPlaying is set, so the starting speed and steering are ready when
// the first update passes that flag.
void CharacterManager::StartPlaying() {
  if (CharacterMovement) CharacterMovement->OnStartPlaying();
  if (CharacterAnimator) CharacterAnimator->isRolling = false;
  isPlaying = true;
  // Gravity is global, and the jumps read it back to work out their launch velocity, so changing
  // this value changes how hard the runner is launched.
  engine::Physics::SetGravity(engine::Vector3(0.0f, -26.9f, 0.0f));
  if (StringCharacter) StringCharacter->UpdateScale();
  engine::Animator* animator = AnimatorOf(CharacterAnimator);
  if (animator) animator->updateMode = engine::AnimatorUpdateMode::AnimatePhysics;
  // ResetMy and Revive leave the body kinematic; gravity and launches act on it only once it is
  // dynamic.
  if (myRigidbody) myRigidbody->SetIsKinematic(false);
  // A starting value only: the physics step blends or replaces it from then on.
  if (CharacterMovement && CharacterMovement->follower) CharacterMovement->follower->followSpeed = 9.0f;
  // A rider gets the mounting trigger and no root motion here; a runner on foot gets root motion.
  if (CharacterMovement && CharacterMovement->isOnBike) {
    if (animator) animator->SetTrigger("Get On Bike");
  } else if (CharacterAnimator) {
    CharacterAnimator->ApplyRootMotion(true);
  }
  if (StringCharacter)
    for (auto& part : StringCharacter->stringParts)
      if (part) part->InitializePlaytimeMaterial();
}

// VehicleManager is told only while CurrentVehicle() is 0, and the idle trigger also needs
// fromMainMenu. Mounting comes last, after the vehicle and UI calls.
void CharacterManager::StartWithMoto(bool fromMainMenu) {
  if (CharacterAnimator && CharacterAnimator->CurrentVehicle() == 0) {
    if (VehicleManager::agent) VehicleManager::agent->WatchedRewarderVideoToStartWithVeh();
    engine::Animator* animator = AnimatorOf(CharacterAnimator);
    if (fromMainMenu && animator) animator->SetTrigger("Idle On Moto");
  }
  if (UIManager::agent) {
    UIManager::agent->HandleStartWithMoto();
    UIManager::agent->SetMotorButton(false);
  }
  if (fromMainMenu) GetTransform()->SetLocalEulerAngles(engine::Vector3(0.0f, 148.651f, 0.0f));
  if (CharacterAnimator) CharacterAnimator->GetOnBike();
}

// Both game-over flags must be cleared here, since StartPlaying sets only isPlaying and the
// physics step returns while isGameOver is set.
void CharacterManager::Revive() {
  if (StringCharacter) StringCharacter->OnRevive();
  if (myRigidbody) myRigidbody->SetIsKinematic(true);
  if (groundCollider) groundCollider->SetEnabled(true);
  if (GameManager::agent) GameManager::agent->isGameOver = false;
  isGameOver = false;
  // A pause left set would hold the follower at zero speed in each physics step.
  if (pauseRunning && CharacterMovement) CharacterMovement->UnpauseRunning();
  if (engine::Animator* animator = AnimatorOf(CharacterAnimator)) {
    animator->SetEnabled(true);
    animator->SetFloat("Blend", 0.0f);
  }
  StartPlaying();
  if (UIManager::agent) UIManager::agent->SetScreen(ScreenType::Gameplay, false);
}

void CharacterManager::Die(bool isFalling) {
  if (CameraMovement::agent) CameraMovement::agent->SetEnabled(false);
  if (groundCollider) groundCollider->SetEnabled(false);
  if (CharacterAnimator) CharacterAnimator->OnDie();
  if (CharacterMovement) CharacterMovement->OnDie();
  if (StringCharacter) StringCharacter->OnDie();
  // A falling runner loses its constraints so it can tumble, and leaves its parent with its world
  // place kept, so the follower no longer carries it. Other deaths freeze the figure where it is.
  if (isFalling) {
    if (myRigidbody) myRigidbody->SetConstraints(engine::RigidbodyConstraints::None);
    GetTransform()->SetParent(nullptr, true);
  } else if (StringCharacter) {
    StringCharacter->Freeze(false);
  }
  // The flags change before Lost, so code it calls already sees a finished run.
  isGameOver = true;
  isPlaying = false;
  if (GameManager::agent) GameManager::agent->Lost();
}

void CharacterManager::ResetMy() {
  if (StringCharacter) StringCharacter->OnReset();
  if (CharacterAnimator) CharacterAnimator->OnReset();
  if (CharacterMovement) CharacterMovement->OnReset();
  if (bigYarnCollider) bigYarnCollider->SetEnabled(false);
  if (groundCollider) groundCollider->SetEnabled(true);
  isGameOver = isPlaying = pauseRunning = false;
  if (FXManager* fx = FXManager::agent.Get()) fx->SetSpeedLines(0.0f);
  if (FXManager* fx = FXManager::agent.Get()) fx->SetSpeedLinesPosition(engine::Vector3(-0.13f, 2.26f, 0.0f));
  if (PowerUpsController) PowerUpsController->DisablePowerUps();
  if (CameraMovement::agent) CameraMovement::agent->SetEnabled(true);
  // Puts back the rotation freeze that a fall death removed, and holds the body still until
  // StartPlaying.
  if (myRigidbody) {
    myRigidbody->SetIsKinematic(true);
    myRigidbody->SetConstraints(engine::RigidbodyConstraints::FreezeRotation);
  }
  engine::SplineFollower* follower = CharacterMovement ? CharacterMovement->follower.Get() : nullptr;
  engine::Transform* followerT = follower ? follower->GetTransform() : nullptr;
  // The runner sits on the follower's second child; a fall death had detached it.
  if (followerT && followerT->ChildCount() > 1) {
    followerT->GetChild(1)->SetLocalPosition(engine::Vector3(0.0f));
    // With false the runner keeps its local values, which the next two lines overwrite. Once play
    // starts, UpdateRotation turns it from this 180 degree yaw towards local forward.
    GetTransform()->SetParent(followerT->GetChild(1), false);
    GetTransform()->SetLocalPosition(engine::Vector3(0.0f));
    GetTransform()->SetLocalEulerAngles(engine::Vector3(0.0f, 180.0f, 0.0f));
  }
  GetGameObject()->SetActive(true);
  UpdateScale();
}

void CharacterManager::TerminateRollFinish(float finalRunScore) {
  if (myRigidbody) myRigidbody->SetIsKinematic(true);
  engine::Time::SetTimeScale(1.0f);
  if (GameManager* gm = GameManager::agent.Get()) {
    PlaySceneManager* scene = PlaySceneManager::agent.Get();
    // Without a finish run in the scene the reward is 0, and the win is still reported.
    int reward = scene && scene->myFinishLineRun ? scene->myFinishLineRun->currentReward : 0;
    // The sign of the score is dropped: -3.5 is reported as 3.5.
    gm->Win(std::fabs(finalRunScore), reward, 1.0f);
  }
  isGameOver = true;
  isPlaying = false;
  if (StringCharacter) StringCharacter->UpdateParts(0.0f);
}

// Tests the manager and the figure itself, so movement code can pass its lookup result unchecked.
// An empty slot also gives null.
StringPart* SwingRopeLimb(const CharacterManager* manager) {
  if (!manager || !manager->StringCharacter) return nullptr;
  return manager->StringCharacter->stringParts[Slot::rightForearm].Get();
}

Bounds CharacterManager::CalculateBounds() const {
  return FigureBounds(false);
}

Bounds CharacterManager::CalculateLocalBounds() const {
  return FigureBounds(true);
}

Bounds CharacterManager::FigureBounds(bool local) const {
  const Vector3 root = GetTransform()->Position();
  const game::StringCharacter* figure = StringCharacter.Get();
  auto boxOf = [local](const engine::MeshRenderer& r) { return local ? r.LocalBounds() : r.GetBounds(); };
  // The first box is copied, not merged, so the default box never stretches the result.
  bool started = false;
  Bounds box;
  auto grow = [&](const Bounds& b) {
    if (started) {
      box.Encapsulate(b);
    } else {
      box = b;
      started = true;
    }
  };
  // The head is measured whenever it has a renderer, without the fill and distance tests the limbs
  // must pass.
  const StringPart* head = figure ? figure->stringParts[Slot::head].Get() : nullptr;
  if (head && head->myRenderer) grow(boxOf(*head->myRenderer));
  for (int i = 0; figure && i < game::StringCharacter::kPartCount; ++i) {
    const StringPart* part = figure->stringParts[static_cast<size_t>(i)].Get();
    // The head is skipped because it is already in the box. The distance test below uses world
    // bounds even for the local variant, since root is a world position.
    if (i == Slot::head || !part || !part->myRenderer || part->FillAmount() <= 0.0f) continue;
    // Only limbs still on the body count: a limb left far from the root is not part of the figure.
    if (engine::Vec3::Distance(part->myRenderer->GetBounds().center, root) < 1.0f)
      grow(boxOf(*part->myRenderer));
  }
  // A runner without a figure measures as a point at its root.
  if (!started) box = Bounds(local ? Vector3(0.0f) : root, Vector3(0.0f));
  return box;
}

}  // namespace game
