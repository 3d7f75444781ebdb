/*
 * Start hands this transform to the level manager as the place for the bike or skateboard pickup,
 * and Update then sets that pickup's visibility from the video, collection and riding state.
 * ShowRewardedPickup applies the result.
 */
#include "runners/RV_BikeRoot.h"

#include "core/GameManager.h"
#include "core/LevelManager.h"
#include "runners/CharacterManager.h"
#include "runners/CharacterMovement.h"
#include "services/RewardedVideoManager.h"

namespace game {

void ShowRewardedPickup(engine::Transform* pickup, bool on) {
  if (pickup && pickup->GetGameObject()->ActiveSelf() != on) pickup->GetGameObject()->SetActive(on);
}

void RV_BikeRoot::Start() {
  if (LevelManager* levels = LevelManager::agent.Get()) {
    if (isSkate)
      levels->SetRVSkatePosition(GetTransform());
    else
      levels->SetRVBikePosition(GetTransform());
  }
}

void RV_BikeRoot::Update() {
  LevelManager* levels = LevelManager::agent.Get();
  GameManager* gm = GameManager::agent.Get();
  // Levels without a skateboard pickup leave the bike pickup alone too.
  if (!levels || !gm || !levels->RV_Skate) return;
  // RV_Bike can still be empty, as only RV_Skate was tested above; the helper ignores a null
  // pickup.
  engine::Transform* pickup = isSkate ? levels->RV_Skate.Get() : levels->RV_Bike.Get();
  bool collected = isSkate ? gm->collectedSkate : gm->collectedBike;
  // Riding counts as false while there is no character or movement, so the pickup can show then.
  bool riding = gm->characterManager && gm->characterManager->CharacterMovement &&
                gm->characterManager->CharacterMovement->isOnBike;
  ShowRewardedPickup(pickup, !collected && RewardedVideoManager::isRVAvailable && !riding);
}

void RV_BikeRoot::Describe(engine::Fields<RV_BikeRoot>& f) {
  f.Field("isSkate", &RV_BikeRoot::isSkate);
}

}  // namespace game
