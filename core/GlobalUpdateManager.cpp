/*
 * Calls the runners' step functions from two engine callbacks, with the player first in both. Each
 * link is tested at each call, so parts may appear or vanish between frames.
 */
#include "core/GlobalUpdateManager.h"

#include "core/GameManager.h"
#include "platform/core/Singleton.h"
#include "runners/CharacterManager.h"
#include "runners/MagnetPowerup.h"
#include "runners/StringCharacterAI.h"

namespace game {

void GlobalUpdateManager::Awake() {
  engine::ClaimSingleton(agent, this, engine::SingletonPolicy::ReplaceOlder);
}

void GlobalUpdateManager::Update() {
  GameManager* gm = GameManager::agent.Get();
  if (gm && gm->characterManager) gm->characterManager->UpdateNormal();
  if (_stringCharacterAI) _stringCharacterAI->_Update();
  if (_magnetPowerup) _magnetPowerup->_Update();
  // A vehicle that was destroyed reads as none here, like one that was never set.
  if (iGotVeh && _stringMotocycle) _stringMotocycle->_Update();
}

// The camera steps after the player, so it follows the position of this same physics step and does
// not lag one behind.
void GlobalUpdateManager::FixedUpdate() {
  GameManager* gm = GameManager::agent.Get();
  if (gm && gm->characterManager) gm->characterManager->UpdateFixed();
  if (_cameraMovement) _cameraMovement->_FixedUpdate();
  if (_stringCharacterAI) _stringCharacterAI->_FixedUpdate();
}

// The vehicle is not listed, because it is set at run time through SetStringMoto, which keeps
// iGotVeh in step with it.
void GlobalUpdateManager::Describe(engine::Fields<GlobalUpdateManager>& f) {
  f.Field("_stringCharacterAI", &GlobalUpdateManager::_stringCharacterAI)
      .Field("_magnetPowerup", &GlobalUpdateManager::_magnetPowerup)
      .Field("_cameraMovement", &GlobalUpdateManager::_cameraMovement);
}

}  // namespace game
