#pragma once
// The one door to the publisher SDK's rewarded videos. A caller asks by purpose and hands over the
// reward; the reward runs when that video closes after the SDK reported it earned. Every ad the SDK
// shows, rewarded or not, pauses the game and its sound until it closes.

#include <functional>

#include "platform/core/Component.h"
#include "platform/core/Fields.h"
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
ENGINE_ENUM_NAMES(REWARD_TYPE, "End_Level_Winnings", "Skip_Level", "Skin_Progression", "Unlock_Skin",
                  "Shop_Skin", "Shop_Money", "Upgrade_Speed", "Upgrade_Stars", "Upgrade_Scale", "More_Keys",
                  "Unlock_Hat", "StartWithMoto", "MoreHammers", "OnLevelSkin", "Skate", "MoreLoot",
                  "DefaultRewardedVideo", "none")

class Ads_Manager : public engine::Behaviour {
 public:
  static inline engine::Ref<Ads_Manager> agent;
  // An ad of any kind is on screen.
  static inline bool isPlayingAd = false;
  // Once-per-level guards, cleared by the level's soft reset.
  static inline bool onMoto = false;
  static inline bool collectedSkin = false;
  static inline bool collectedSkate = false;
  // The SDK reported the reward of the video now on screen.
  static inline bool shouldGiveReward = false;
  // The last purpose a caller asked for, served or not.
  static inline REWARD_TYPE lastRequested = REWARD_TYPE::none;
  // Real seconds an opened ad may stay on screen without its close before the game resumes on its
  // own: an SDK that loses its close must not leave the game at time scale 0.
  static inline float closeTimeoutSeconds = 90.0f;

  void Awake() override;
  void OnDestroy() override;

  // Registers the SDK listeners, once per run of the app (per engine runtime: each has its SDK).
  static void Initialize();
  static bool Initialized();
  // Requests one rewarded video; one that cannot be served does nothing and tells the caller nothing.
  static void ShowRewardedVideo(REWARD_TYPE type, std::function<void()> callback);
  static void OnRVClose() {}
  // Clears the once-per-level guards.
  static void ResetLevelGuards();

  static void Describe(engine::Fields<Ads_Manager>& f);

 private:
  static void OnAdOpened();
  static void OnAdClosed(bool rewardedUnit);
  static void ResumeGame();
  static void WatchForLostClose();
};

}  // namespace game
