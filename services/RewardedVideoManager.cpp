#include "services/RewardedVideoManager.h"

#include <string>

#include "economy/UpgradeManager.h"
#include "economy/UpgradeType.h"
#include "platform/core/Log.h"
#include "services/Ads_Manager.h"

namespace game {

void RewardedVideoManager::ShowRewardedVideoForUpgrade(UpgradeType type, int count) {
  REWARD_TYPE placement = REWARD_TYPE::none;
  switch (type) {
    case UpgradeType::upgrade_scale:
    case UpgradeType::upgrade_force:  // there is no force placement
      placement = REWARD_TYPE::Upgrade_Scale;
      break;
    case UpgradeType::upgrade_speed:
      placement = REWARD_TYPE::Upgrade_Speed;
      break;
  }
  if (placement == REWARD_TYPE::none) {
    engine::Log("RewardedVideoManager: no video for upgrade kind " + std::to_string(static_cast<int>(type)));
    return;
  }
  Ads_Manager::ShowRewardedVideo(placement, [type, count] {
    for (int i = 0; i < count; ++i)
      if (UpgradeManager* upgrades = UpgradeManager::agent.Get()) upgrades->BuyUpgrade(type, true, 1);
  });
}

}  // namespace game
