/*
 * Ends a race in two stages: StopTheRunner takes the runner out of physics, movement and its usual
 * camera, then Celebrate picks the outcome. That outcome hangs on the game manager's
 * finishedRaceFirst flag, which is read before it is set, so a runner who finds it set gets no
 * win. OnEngage closes by detaching the runner and marking its play as over.
 */
#include "finishes/FinishRace.h"

#include "core/CameraMan.h"
#include "core/CameraMovement.h"
#include "core/FXManager.h"
#include "core/GameManager.h"
#include "core/_Settings.h"
#include "platform/physics/Rigidbody.h"
#include "platform/services/Services.h"
#include "platform/tween/Shortcuts.h"
#include "rope/StringCharacter.h"
#include "runners/BonusBox.h"
#include "runners/CharacterAnimator.h"
#include "runners/CharacterManager.h"
#include "runners/CharacterMovement.h"
#include "runners/PowerUpsController.h"
#include "runners/StringMotocycle.h"

namespace game {

namespace {
// One plain device vibration, the length a phone's default buzz takes.
constexpr int kFinishVibrationMs = 400;
// The bonus-level race win: score, gems, and the delay of the after-level screens.
constexpr float kBonusScore = 260.0f;
constexpr int kBonusGems = 200;
constexpr float kWinScreensDelay = 2.5f;
}  // namespace

void FinishRace::Describe(engine::Fields<FinishRace>& f) {
  DescribeBase(f);
  f.Field("box", &FinishRace::box);
}

void FinishRace::OnEngage() {
  FinishHandler::OnEngage();
  CharacterManager* manager = characterManager();
  if (!manager) return;
  StopTheRunner(*manager);
  Celebrate(*manager);
  // Detaching comes after Celebrate because the local position set there is measured from the
  // current parent.
  manager->GetTransform()->SetParent(nullptr, true);
  manager->isPlaying = false;
  manager->isGameOver = true;
}

void FinishRace::StopTheRunner(CharacterManager& manager) {
  if (manager.StringCharacter) manager.StringCharacter->SetConfigForRaceFinish();
  CharacterMovement* movement = manager.CharacterMovement.Get();
  if (movement) movement->PauseRunning();
  // Kinematic, so forces and gravity no longer move the body while the tween turns it.
  if (manager.myRigidbody) manager.myRigidbody->SetIsKinematic(true);
  if (movement && movement->isOnBike && manager.StringMotocycle)
    manager.StringMotocycle->GetGameObject()->SetActive(false);
  if (CameraMan::agent) CameraMan::agent->SetCamera(ActionCameraType::FinishRace, true);
  if (CameraMovement::agent) CameraMovement::agent->SetEnabled(false);
  // Turn round to face back along the track.
  engine::tween::Rotate(manager.GetTransform(), engine::Vector3(0.0f, 180.0f, 0.0f), 0.5f);
  if (manager.CharacterAnimator) manager.CharacterAnimator->ApplyRootMotion(false);
  if (manager.PowerUpsController) manager.PowerUpsController->DisablePowerUps();
  if (_Settings::canVibrate) engine::Services::Vibration().Vibrate(kFinishVibrationMs);
}

void FinishRace::Celebrate(CharacterManager& manager) {
  GameManager* gm = GameManager::agent.Get();
  bool bonus = gm && gm->isBonusLevel();
  engine::Transform* root = manager.GetTransform();
  // Outside bonus levels the runner stands one unit to the side of its parent's origin; on a bonus
  // level it stands right on it.
  root->SetLocalPosition(bonus ? engine::Vector3(0.0f) : engine::Vector3(-1.0f, 0.0f, 0.0f));
  if (!bonus && manager.StringCharacter) manager.StringCharacter->ForcedRestoreCharacter();

  CharacterAnimator* animator = manager.CharacterAnimator.Get();
  // A late arrival has been placed and restored by now, but leaves before the chest, the dance and
  // the win.
  if (gm && gm->finishedRaceFirst) {
    if (animator && animator->myAnimator) animator->myAnimator->SetTrigger("cry");
    return;
  }
  if (box) box->OpenBox();
  if (animator) animator->Dance();
  // With no game manager the chest still opens and the runner dances, but no win is reported.
  if (gm) {
    if (bonus)
      gm->Win(kBonusScore, kBonusGems, kWinScreensDelay);
    else
      gm->RaceFinish();
  }
  if (FXManager::agent) FXManager::agent->PlayHammerFX(0);
  if (gm) gm->finishedRaceFirst = true;
}

}  // namespace game
