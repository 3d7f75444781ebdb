#pragma once
// Stand-in until the rewarded videos are built: keeps the last placement and pays rewards a frame later.

#include <functional>

#include "platform/core/Component.h"
#include "platform/core/Singleton.h"

namespace game {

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

class Ads_Manager : public engine::Behaviour {
 public:
  static inline REWARD_TYPE lastRequested = REWARD_TYPE::none;
  // A video is watched to its reward whenever one is available; the reward runs later.
  static void ShowRewardedVideo(REWARD_TYPE type, std::function<void()> reward);
  static inline engine::Ref<Ads_Manager> agent;
  void Awake() override { engine::ClaimSingleton(agent, this, engine::SingletonPolicy::KeepFirst); }
  static inline bool onMoto = false;
  static inline bool collectedSkin = false;
  static inline bool collectedSkate = false;
  static inline bool initialized = false;
  static void Initialize() { initialized = true; }
};

}  // namespace game
