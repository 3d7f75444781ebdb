/*
 * Turns the runner into a rolling ball and decides where it stops. OnEngage curls the figure up,
 * fixes the stopping point from its body score and starts the ramps; OnFixedUpdate then moves,
 * lifts and spins the ball, while OnUpdate unwinds it by distance covered and ends the roll at
 * rollTarget. finishedSequence stops both updates, and neither does anything without a character
 * manager.
 */
#include "finishes/FinishYarnRoll.h"

#include "core/CameraMan.h"
#include "core/CameraMovement.h"
#include "core/FXManager.h"
#include "core/PlaySceneManager.h"
#include "finishes/FinishLineRun.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/tween/Shortcuts.h"
#include "platform/tween/Tween.h"
#include "rope/StringCharacter.h"
#include "runners/CharacterAnimator.h"
#include "runners/CharacterManager.h"
#include "runners/CharacterMovement.h"
#include "runners/PowerUpsController.h"

namespace game {

namespace tw = engine::tween;
using engine::Vector3;

void FinishYarnRoll::Describe(engine::Fields<FinishYarnRoll>& f) {
  DescribeBase(f);
  f.Field("additionalScaleEase", &FinishYarnRoll::additionalScaleEase)
      .Field("confetti", &FinishYarnRoll::confetti)
      .Field("confettiSfx", &FinishYarnRoll::confettiSfx)
      .Field("onEngage", &FinishYarnRoll::onEngage);
}

void FinishYarnRoll::OnEngage() {
  FinishHandler::OnEngage();
  onEngage.Invoke();
  if (confetti) confetti->Play(true);
  if (confettiSfx) confettiSfx->Play();
  CharacterManager* manager = characterManager();
  if (!manager) return;
  CurlUp(*manager);

  engine::Transform* root = manager->GetTransform();
  // Without a finish line the roll is measured from where the figure stands.
  float lineZ = finishLineTransform ? finishLineTransform->Position().z : root->Position().z;
  endBodyScore = manager->StringCharacter ? manager->StringCharacter->CalculateBodyScore() : 0.0f;
  // A line at z 100 and a score of 0.5 give 100 + 145 = 245. A score of 0, also used when there is
  // no figure, puts the target on the line itself.
  rollTarget = lineZ + kMaxRollDistance * engine::Mathf::Clamp01(endBodyScore);
  StartTheRamps();

  // Seeds the smoothing with the present height, so the ball eases from there instead of jumping.
  currentBallY = root->Position().y;
  if (CameraMan::agent) CameraMan::agent->SetCamera(ActionCameraType::RollCamera, true);
  if (FXManager::agent) FXManager::agent->SetSpeedLinesPosition(Vector3(-13.0f, 2.26f, 0.0f));
}

// The figure lets go of its run and its vehicle and curls into the ball.
void FinishYarnRoll::CurlUp(CharacterManager& manager) {
  if (manager.StringCharacter) manager.StringCharacter->SetConfigForRollFinish();
  manager.pauseRunning = true;
  if (manager.PowerUpsController) manager.PowerUpsController->DisablePowerUps();
  if (manager.myRigidbody) manager.myRigidbody->ResetCenterOfMass();
  CharacterMovement* movement = manager.CharacterMovement.Get();
  CharacterAnimator* animator = manager.CharacterAnimator.Get();
  if (movement && movement->isOnBike && animator) animator->GetRidOfBike(false);
  if (CameraMovement* camera = CameraMovement::agent.Get()) {
    camera->forceUpdateCamera = true;
    camera->SetFinalRunConfig();
  }
  if (animator && animator->myAnimator) animator->myAnimator->SetLayerWeight(1, 0.0f);
  if (manager.bigYarnCollider) manager.bigYarnCollider->SetEnabled(true);
  if (movement) movement->PauseRunning();

  engine::Transform* root = manager.GetTransform();
  root->SetLocalRotation(engine::Quat::Identity());
  // This slide goes on during the roll; OnFixedUpdate writes back the x it reads, so it leaves the
  // tween alone.
  tw::LocalMoveX(root, 0.0f, 0.5f);
  if (animator) animator->ApplyRootMotion(false);
  // Kinematic, because OnFixedUpdate moves the transform directly and forces would pull against
  // it.
  if (manager.myRigidbody) manager.myRigidbody->SetIsKinematic(true);
}

void FinishYarnRoll::StartTheRamps() {
  // Cleared first, so the ball begins with no extra size, speed or spin, whatever an earlier roll
  // left here.
  additionalScale = speedMultiplier = rotationMultiplier = 0.0f;
  // A curve value of 0.8 gives 1.2; the OutBack ease runs a little past that before settling.
  float extraScale = additionalScaleEase.Evaluate(endBodyScore) * 1.5f;
  tw::To([this] { return additionalScale; }, [this](float v) { additionalScale = v; }, extraScale, 3.0f)
      .From(0.0f)
      .SetEase(tw::Ease::OutBack)
      .SetTarget(this);
  StartRollRamps(speedMultiplier, rotationMultiplier);
}

void FinishYarnRoll::OnFixedUpdate() {
  if (finishedSequence) return;
  CharacterManager* manager = characterManager();
  if (!manager) return;
  engine::Transform* root = manager->GetTransform();
  float dt = engine::Time::FixedDeltaTime();
  if (FXManager* fx = FXManager::agent.Get()) {
    fx->SetSpeedLines(10.0f);
    if (fx->speedLines) {
      engine::Transform* lines = fx->speedLines->GetTransform();
      engine::Transform* parent = lines->Parent();
      // The lines follow the ball's world position, turned into their parent's space because it is
      // set as a local one.
      lines->SetLocalPosition(parent ? parent->InverseTransformPoint(root->Position()) : root->Position());
    }
  }
  // World space, since the spinning ball's own z axis turns with it. At full speed a 0.02 s step
  // covers 65 * 0.02 = 1.3 units.
  root->Translate(Vector3(0.0f, 0.0f, kRollSpeed * dt * speedMultiplier), engine::Space::World);

  // The ball rides on the lanes: its centre eases toward half its height above the finish line.
  float groundY = finishLineTransform ? finishLineTransform->Position().y : currentBallY;
  // Measured anew each step, so the ride height follows the ball's size as it unwinds.
  float halfHeight = manager->CalculateBounds().extents.y;
  currentBallY = engine::Mathf::Lerp(currentBallY, groundY + halfHeight, engine::Mathf::Clamp01(5.0f * dt));
  Vector3 p = root->Position();
  root->SetPosition(Vector3(p.x, currentBallY, p.z));

  if (manager->CharacterAnimator && manager->CharacterAnimator->isInRollPose)
    root->Rotate(Vector3(1.0f, 0.0f, 0.0f), kSpinSpeed * dt * rotationMultiplier, engine::Space::Self);
}

void FinishYarnRoll::OnUpdate() {
  if (finishedSequence) return;
  CharacterManager* manager = characterManager();
  if (!manager) return;
  float z = manager->GetTransform()->Position().z;
  float lineZ = finishLineTransform ? finishLineTransform->Position().z : rollTarget;
  // From a line at 100 to a target of 245, z 172.5 is 0.5, so the figure is given 0.5 and half the
  // extra scale.
  float progress = engine::Mathf::InverseLerp(lineZ, rollTarget, z);
  if (manager->StringCharacter)
    manager->StringCharacter->UpdateRollFinishSequence(1.0f - progress, additionalScale * (1.0f - progress));
  if (z >= rollTarget) {
    PlaySceneManager* scene = PlaySceneManager::agent.Get();
    FinishLineRun* lanes = scene ? scene->myFinishLineRun.Get() : nullptr;
    // The gems this pays are the lane's number: one line to say where the ball stopped.
    engine::LogF("Roll finish: stopped over lane ", lanes ? lanes->currentReward : 0, " of ",
                 lanes ? lanes->contentB.size() : size_t{0});
    manager->TerminateRollFinish(100.0f);
    // Keeps later frames from terminating the roll again.
    finishedSequence = true;
  }
}

void FinishYarnRoll::OnReset() {
  FinishHandler::OnReset();
  // Switches off the roll camera that OnEngage turned on.
  if (CameraMan::agent) CameraMan::agent->SetCamera(ActionCameraType::RollCamera, false);
}

}  // namespace game
