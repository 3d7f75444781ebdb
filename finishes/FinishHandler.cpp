/*
 * Gates a finish's update hooks on isActive and ties it to the game manager's events. Engage opens
 * the gate; a restart closes it through OnReset and clears the finish flags, while a win only
 * closes it.
 */
#include "finishes/FinishHandler.h"

#include "core/GameManager.h"
#include "platform/tween/Tween.h"
#include "runners/CharacterManager.h"

namespace game {

CharacterManager* FinishHandler::characterManager() const {
  return GameManager::Player();
}

engine::Transform* FinishHandler::characterTransform() const {
  CharacterManager* manager = characterManager();
  return manager ? manager->GetTransform() : nullptr;
}

void FinishHandler::Engage() {
  // Set before the hook, so an override that clears it stays stopped.
  isActive = true;
  OnEngage();
}

void FinishHandler::Reset() {
  OnReset();
}

void FinishHandler::ForceStop() {
  isActive = false;
}

void FinishHandler::OnEngage() {
  if (GameManager::agent) GameManager::agent->isFinish = true;
}

// An override that skips this base leaves the hooks running after a restart.
void FinishHandler::OnReset() {
  finishedSequence = false;
  isActive = false;
  if (GameManager::agent) GameManager::agent->isFinish = false;
}

void FinishHandler::StartRollRamps(float& speedMultiplier, float& rotationMultiplier) {
  namespace tw = engine::tween;
  // The tween lambdas keep these raw pointers for up to 3 s, so both floats must outlive them, as
  // the finish's own fields do.
  float* speed = &speedMultiplier;
  float* spin = &rotationMultiplier;
  *speed = *spin = 0.0f;
  tw::To([speed] { return *speed; }, [speed](float v) { *speed = v; }, 1.0f, 3.0f).From(0.1f).SetTarget(this);
  tw::To([spin] { return *spin; }, [spin](float v) { *spin = v; }, 1.0f, 2.0f).From(0.0f).SetTarget(this);
}

void FinishHandler::Start() {
  // Owner-bound: the events drop these listeners when the finish is destroyed.
  if (GameManager* gm = GameManager::agent.Get()) {
    gm->onRestartEvent.AddListener(this, [this] { Reset(); });
    gm->onGameWin.AddListener(this, [this] { ForceStop(); });
  }
  OnStart();
}

void FinishHandler::Update() {
  if (isActive) OnUpdate();
}

void FinishHandler::FixedUpdate() {
  if (isActive) OnFixedUpdate();
}

}  // namespace game
