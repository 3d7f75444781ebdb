/*
 * Resets the play scene in two stages behind the loading overlay. ResetScene starts ResetTheScene
 * as a coroutine: the level, characters, vehicles and custom items come first, then after a short
 * wait the finish, game state, UI, cameras and updates. A manager that is absent is skipped and
 * the rest still reset.
 */
#include "core/PlaySceneManager.h"

#include "core/CameraMan.h"
#include "core/GameManager.h"
#include "core/GlobalUpdateManager.h"
#include "core/LevelManager.h"
#include "core/LoadingUI.h"
#include "customization/CustomizationManager.h"
#include "customization/VehicleManager.h"
#include "finishes/FinishLineRun.h"
#include "platform/core/Singleton.h"
#include "runners/CharacterManager.h"
#include "services/RewardedVideoManager.h"
#include "ui/UIManager.h"

namespace game {

void PlaySceneManager::Awake() {
  engine::ClaimSingleton(agent, this, engine::SingletonPolicy::ReplaceOlder);
}

engine::Routine PlaySceneManager::ResetTheScene() {
  LoadingUI::SetActive(true, true);
  // The placing routine this starts runs on beside the rest of the reset.
  if (_levelManager) _levelManager->SpawnLevel();
  GameManager* gm = GameManager::agent.Get();
  if (gm && gm->characterManager) gm->characterManager->ResetMy();
  if (VehicleManager::agent) VehicleManager::agent->ResetMe();
  if (_customizationManager) _customizationManager->GetCurrentsCustomItems();
  // The wait is longer than the overlay's 0.2 s fade-in, so the UI and camera changes below come
  // when the cover should be opaque.
  co_await engine::WaitForSeconds(0.25f);
  if (myFinishLineRun) myFinishLineRun->ResetMe();
  // Agents are read afresh after the wait instead of reusing gm, because an object can be
  // destroyed while the routine is suspended.
  if (GameManager::agent) GameManager::agent->ResetMe();
  if (UIManager::agent) UIManager::agent->ResetUI();
  if (CameraMan::agent) CameraMan::agent->ResetCameras();
  if (GlobalUpdateManager::agent) GlobalUpdateManager::agent->SetEnabled(true);
  if (RewardedVideoManager::agent) RewardedVideoManager::agent->ResetMe();
}

void PlaySceneManager::ResetScene() {
  StartCoroutine(ResetTheScene());
}

void PlaySceneManager::Describe(engine::Fields<PlaySceneManager>& f) {
  f.Field("_levelManager", &PlaySceneManager::_levelManager)
      .Field("_customizationManager", &PlaySceneManager::_customizationManager)
      .Field("myFinishLineRun", &PlaySceneManager::myFinishLineRun);
}

}  // namespace game
