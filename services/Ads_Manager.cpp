#include "services/Ads_Manager.h"

#include "platform/tween/Tween.h"
#include "services/RewardedVideoManager.h"

namespace game {

void Ads_Manager::ShowRewardedVideo(REWARD_TYPE type, std::function<void()> reward) {
  lastRequested = type;
  if (RewardedVideoManager::isRVAvailable && reward) engine::tween::DelayedCall(0.0f, std::move(reward));
}

}  // namespace game
