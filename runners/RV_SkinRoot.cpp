/*
 * Start gives this transform to the level manager as the skin pickup's place; Update passes the
 * pickup and its wanted state to ShowRewardedPickup once both managers exist.
 */
#include "runners/RV_SkinRoot.h"

#include "core/GameManager.h"
#include "core/LevelManager.h"
#include "runners/RV_BikeRoot.h"
#include "services/RewardedVideoManager.h"

namespace game {

void RV_SkinRoot::Start() {
  if (LevelManager* levels = LevelManager::agent.Get()) levels->SetRVSkinPosition(GetTransform());
}

void RV_SkinRoot::Update() {
  LevelManager* levels = LevelManager::agent.Get();
  GameManager* gm = GameManager::agent.Get();
  if (!levels || !gm) return;
  ShowRewardedPickup(levels->RV_Skin.Get(), !gm->collectedSkin && RewardedVideoManager::isRVAvailable);
}

}  // namespace game
