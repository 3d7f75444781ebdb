#pragma once
// Stand-in until the rewarded videos are built: keeps the singleton, whether a video is available and the
// upgrades' video offer.

#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Singleton.h"

namespace game {

enum class UpgradeType : int32_t;

class RewardedVideoManager : public engine::Behaviour {
 public:
  static inline engine::Ref<RewardedVideoManager> agent;
  static inline bool isRVAvailable = true;
  void Awake() override { engine::ClaimSingleton(agent, this, engine::SingletonPolicy::TakeNewest); }
  void ResetMe() {}
  // The video of an upgrade the gems do not cover; it pays `count` free levels of that upgrade.
  void ShowRewardedVideoForUpgrade(UpgradeType type, int count);
};

}  // namespace game
