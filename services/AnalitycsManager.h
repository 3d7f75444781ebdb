#pragma once
// The analytics relay and the rewarded-video service. Stand-ins until subsystem 9 is built; the
// game-wide A/B switch lives here already because start-up writes it.

#include <functional>
#include <string>

#include "platform/core/Component.h"
#include "platform/services/Services.h"
#include "platform/tween/Tween.h"

namespace game {

class AnalitycsManager : public engine::Behaviour {
 public:
  static inline engine::Ref<AnalitycsManager> agent;
  // 0 (default) also allows the offline-earnings screen; 1 runs only while a finger is down and
  // shows the alternative objects; 2 swaps in level overrides.
  static inline int abTestValue = 0;
  void Awake() override {
    if (!agent) agent.Reset(this);
  }
  static void InitializeAnalitycsCallback() {}
  static void OnGameStart() {}
  static void OnGameLost() {}
  static void OnGameFinish() {}
  static void DesignEvent(const std::string& id) { engine::Services::Analytics().AddDesignEvent(id); }
};

// Rewarded-video purposes; the names are the placements.
enum class REWARD_TYPE {
  End_Level_Winnings,
  Skip_Level,
  Skin_Progression,
  Unlock_Skin,
  Shop_Skin,
  Shop_Money,
  Upgrade_Speed,
  Upgrade_Stars,
  Upgrade_Scale,
  More_Keys,
  Unlock_Hat,
  StartWithMoto,
  MoreHammers,
  OnLevelSkin,
  Skate,
  MoreLoot,
  DefaultRewardedVideo,
  none,
};

class RewardedVideoManager;

class Ads_Manager : public engine::Behaviour {
 public:
  static inline REWARD_TYPE lastRequested = REWARD_TYPE::none;
  // Stand-in: a video is watched to its reward whenever one is available; the reward runs later.
  static void ShowRewardedVideo(REWARD_TYPE type, std::function<void()> reward);
  static inline engine::Ref<Ads_Manager> agent;
  static inline bool onMoto = false;
  static inline bool collectedSkin = false;
  static inline bool collectedSkate = false;
  static inline bool initialized = false;
  static void Initialize() { initialized = true; }
};

class RewardedVideoManager : public engine::Behaviour {
 public:
  static inline engine::Ref<RewardedVideoManager> agent;
  static inline bool isRVAvailable = true;
  void Awake() override { agent.Reset(this); }
  void ResetMe() {}
};

inline void Ads_Manager::ShowRewardedVideo(REWARD_TYPE type, std::function<void()> reward) {
  lastRequested = type;
  if (RewardedVideoManager::isRVAvailable && reward) engine::tween::DelayedCall(0.0f, std::move(reward));
}

}  // namespace game
