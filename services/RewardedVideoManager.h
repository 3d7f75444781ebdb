#pragma once
// The catalogue of the game's own rewarded-video offers. Each placement is bound to a button, asks
// Ads_Manager for a video of its purpose and hands over the reward. A poll keeps the video buttons
// honest: enabled while a video can be shown, disabled with their loading icons while none can.

#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "platform/core/GameObject.h"
#include "platform/core/Routine.h"
#include "platform/core/Singleton.h"

namespace game {

class ShopBehaivour;
class RaceChallangeUI;
class GiftScreen;
class UpgradeManager;
enum class UpgradeType : int32_t;

class RewardedVideoManager : public engine::Behaviour {
 public:
  static inline engine::Ref<RewardedVideoManager> agent;
  // The last answer of the poll.
  static inline bool isRVAvailable = false;
  // Game seconds the poll waits between asks.
  static constexpr float kPollSeconds = 2.0f;

  // The offered skin was unlocked by video in this level.
  bool unlocked = false;
  // The x2 collect of the level-end gems is still open in this level.
  bool canCollectx2 = true;
  // One loading icon per video button; the button is on the icon's parent.
  std::vector<engine::Ref<engine::GameObject>> RewardedVideosLoadingIcons;
  // Shown only while a video is available.
  std::vector<engine::Ref<engine::GameObject>> RewardedVideosLoadingIconsUnneded;
  engine::Ref<ShopBehaivour> shop;
  engine::Ref<RaceChallangeUI> _raceChallangeUI;
  engine::Ref<GiftScreen> giftScreen;
  engine::Ref<UpgradeManager> _upgradeManager;
  engine::Ref<engine::GameObject> motocycleIcon;

  void Awake() override { engine::ClaimSingleton(agent, this, engine::SingletonPolicy::TakeNewest); }
  void Start() override;
  void OnDestroy() override;

  // Placements, bound to buttons.
  void SkipLevel();
  void SimpleRevive();
  void SimpleSkip();
  void OpenGiftAgain();
  void UnlockNewSkin();
  void StartWithMoto();
  void Collectx2();
  void AddSkinProgress();
  void UnlockCharacterWithID(int id);
  void Get200Gems();
  void Get500Gems();
  void RewardedVideoMoreKeys();
  void UnlockOfferHat();
  void UpgradeSpeed(int count);
  void UpgradeScale(int count);
  void UpgradeForce(int count);
  // An upgrade the gems do not cover.
  void ShowRewardedVideoForUpgrade(UpgradeType type, int count);
  // The castle siege's upgrade offers: five levels, then the siege ends as won.
  void ShowRewardedVideoForMoreForce() { UpgradeForce(5); }
  void ShowRewardedVideoForMoreScale() { UpgradeScale(5); }

  void ResetMe();
  void StartRVCheckRoutine();
  void EnableRewardedVideos();
  void DisableRewardedVideos();
  bool PollRunning() const { return poll_.IsRunning(); }

  static void Describe(engine::Fields<RewardedVideoManager>& f);

 private:
  engine::Routine CheckForRewardedVideo();
  void SetVideoButtons(bool available);
  void _SkipLevel();
  void Revive();
  void PayUpgrades(UpgradeType type, int count);
  void RequestUpgrade(UpgradeType type, int count);

  engine::RoutineHandle poll_;
  int closedListener_ = 0;
};

}  // namespace game
