/*
 * Turns button presses into rewarded-video requests and keeps the video buttons in step with
 * availability. A placement method hands Ads_Manager a reward type and a closure, and the closure
 * does the paying, so the press itself grants nothing. Closures that use this manager are wrapped
 * by While; the others look up a global agent when the reward runs. Separately, a polling
 * coroutine, started from Start and after each rewarded video closes, switches the buttons through
 * SetVideoButtons.
 */
#include "services/RewardedVideoManager.h"

#include "core/GameManager.h"
#include "customization/ShopBehaivour.h"
#include "economy/ChestRoomController.h"
#include "economy/GiftScreen.h"
#include "economy/RaceChallangeUI.h"
#include "economy/UpgradeManager.h"
#include "economy/UpgradeType.h"
#include "platform/core/Log.h"
#include "platform/core/PlayerPrefs.h"
#include "platform/core/Time.h"
#include "platform/services/Services.h"
#include "platform/ui/Button.h"
#include "runners/CharacterManager.h"
#include "services/Ads_Manager.h"
#include "ui/UIManager.h"

namespace game {

void RewardedVideoManager::Describe(engine::Fields<RewardedVideoManager>& f) {
  f.Field("RewardedVideosLoadingIcons", &RewardedVideoManager::RewardedVideosLoadingIcons)
      .Field("RewardedVideosLoadingIconsUnneded", &RewardedVideoManager::RewardedVideosLoadingIconsUnneded)
      .Field("shop", &RewardedVideoManager::shop)
      .Field("_raceChallangeUI", &RewardedVideoManager::_raceChallangeUI)
      .Field("giftScreen", &RewardedVideoManager::giftScreen)
      .Field("_upgradeManager", &RewardedVideoManager::_upgradeManager)
      .Field("motocycleIcon", &RewardedVideoManager::motocycleIcon)
      // The placements the screens' buttons call.
      .Method("SkipLevel", &RewardedVideoManager::SkipLevel)
      .Method("SimpleRevive", &RewardedVideoManager::SimpleRevive)
      .Method("SimpleSkip", &RewardedVideoManager::SimpleSkip)
      .Method("OpenGiftAgain", &RewardedVideoManager::OpenGiftAgain)
      .Method("UnlockNewSkin", &RewardedVideoManager::UnlockNewSkin)
      .Method("StartWithMoto", &RewardedVideoManager::StartWithMoto)
      .Method("Collectx2", &RewardedVideoManager::Collectx2)
      .Method("AddSkinProgress", &RewardedVideoManager::AddSkinProgress)
      .Method("UnlockCharacterWithID", &RewardedVideoManager::UnlockCharacterWithID)
      .Method("Get200Gems", &RewardedVideoManager::Get200Gems)
      .Method("Get500Gems", &RewardedVideoManager::Get500Gems)
      .Method("RewardedVideoMoreKeys", &RewardedVideoManager::RewardedVideoMoreKeys)
      .Method("UnlockOfferHat", &RewardedVideoManager::UnlockOfferHat)
      .Method("UpgradeSpeed", &RewardedVideoManager::UpgradeSpeed)
      .Method("UpgradeScale", &RewardedVideoManager::UpgradeScale)
      .Method("UpgradeForce", &RewardedVideoManager::UpgradeForce)
      .Method("ShowRewardedVideoForMoreForce", &RewardedVideoManager::ShowRewardedVideoForMoreForce)
      .Method("ShowRewardedVideoForMoreScale", &RewardedVideoManager::ShowRewardedVideoForMoreScale);
}

void RewardedVideoManager::Start() {
  engine::PublisherSdk& sdk = engine::Services::Publisher();
  if (sdk.IsReady()) StartRVCheckRoutine();
  // The listener holds a Ref instead of a bare this, so a close reported after the manager is gone
  // finds it empty and does nothing.
  engine::Ref<RewardedVideoManager> self(this);
  // After every rewarded video a new poll: with no further video ready the buttons stay on for
  // one more wait and then go off until one is.
  closedListener_ = sdk.AddAdClosedListener([self](const engine::AdUnit& unit) {
    if (self && engine::Services::Publisher().IsRewardedVideoUnit(unit)) self->StartRVCheckRoutine();
  });
}

void RewardedVideoManager::OnDestroy() {
  // A zero handle means Start never subscribed, so there is nothing to remove.
  if (closedListener_) engine::Services::Publisher().RemoveListener(closedListener_);
  closedListener_ = 0;
  // Awake lets the newest manager take the slot. Clearing it only when it still points here keeps
  // an old manager's destruction from wiping out its successor.
  if (agent.Get() == this) agent.Reset();
}

void RewardedVideoManager::StartRVCheckRoutine() {
  // One poll at a time: a close while one waits does not start a second beside it.
  if (poll_.IsRunning() || !engine::Services::Publisher().IsReady()) return;
  // The handle is kept because the guard above asks it whether a poll is still running.
  poll_ = StartCoroutine(CheckForRewardedVideo());
}

// With a video ready at entry, the buttons go on at once without a wait. Otherwise they go off
// only when a second check, one wait later, also finds none, and the loop then repeats until a
// video turns up. The routine ends after enabling, so availability is not watched again until the
// next poll is started.
engine::Routine RewardedVideoManager::CheckForRewardedVideo() {
  while (!engine::Services::Publisher().IsRewardedVideoAvailable()) {
    // Game time: the wait stands still while an ad or the SDK holds the time scale at 0.
    co_await engine::WaitForSeconds(kPollSeconds);
    if (engine::Services::Publisher().IsRewardedVideoAvailable()) break;
    DisableRewardedVideos();
  }
  EnableRewardedVideos();
}

// Each loading icon is expected to be a child of its button: the icon shows while no video is
// ready, and the Button on its parent takes presses only when one is. Empty entries, icons without
// a parent and parents without a Button are passed over. The extra objects go the opposite way to
// the icons.
void RewardedVideoManager::SetVideoButtons(bool available) {
  isRVAvailable = available;
  for (const auto& icon : RewardedVideosLoadingIcons) {
    if (!icon) continue;
    icon->SetActive(!available);
    engine::Transform* parent = icon->GetTransform()->Parent();
    if (!parent) continue;
    if (auto* button = parent->GetGameObject()->GetComponent<engine::ui::Button>())
      button->interactable = available;
  }
  for (const auto& extra : RewardedVideosLoadingIconsUnneded)
    if (extra) extra->SetActive(available);
}

void RewardedVideoManager::EnableRewardedVideos() {
  SetVideoButtons(true);
}

void RewardedVideoManager::DisableRewardedVideos() {
  SetVideoButtons(false);
}

// Rearms the two one-time rewards. Until this runs again, UnlockNewSkin and Collectx2 return early
// once they have paid.
void RewardedVideoManager::ResetMe() {
  unlocked = false;
  canCollectx2 = true;
}

namespace {
// A reward that runs only while the manager that asked still exists (a level reload between the
// request and the close drops it).
template <class Fn>
std::function<void()> While(RewardedVideoManager* m, Fn fn) {
  // The Ref is taken when the request is made but tested when the reward runs, which may be many
  // frames later.
  engine::Ref<RewardedVideoManager> self(m);
  return [self, fn] {
    if (self) fn(self.Get());
  };
}
}  // namespace

// Pays a skip without asking for a video. In a race challenge it advances the challenge and leaves
// LEVEL alone; otherwise it reports the skip and moves LEVEL on by one. Both paths end in a
// restart.
void RewardedVideoManager::_SkipLevel() {
  if (engine::PlayerPrefs::GetInt("IS_RACE_CHALLANGE", 0) == 1) {
    if (_raceChallangeUI) _raceChallangeUI->ProgressInChallange(true);
  } else {
    const int level = engine::PlayerPrefs::GetInt("LEVEL", 0);
    // The pause comes before the SDK call: if the callback ran inside that call, pausing
    // afterwards would undo its resume and leave the game at time scale 0.
    engine::Time::SetTimeScale(0.0f);
    // LEVEL is 0-based and the SDK is given a 1-based number, so stored level 4 is reported as 5.
    engine::Services::Publisher().LevelSkipped(
        engine::LevelType::Regular, static_cast<int64_t>(level) + 1, [] { engine::Time::SetTimeScale(1.0f); },
        "");
    // Stored before Restart is called, so a read of LEVEL during the restart already gets the next
    // level.
    engine::PlayerPrefs::SetInt("LEVEL", level + 1);
  }
  if (GameManager::agent) GameManager::agent->Restart(false);
}

// Runs once the video has been paid for. Stored level 9 gives (9 + 1) % 10 == 0, so every tenth
// level is skipped; stored level 8 gives 9 and is revived.
void RewardedVideoManager::Revive() {
  const int level = engine::PlayerPrefs::GetInt("LEVEL", 0);
  // A race level cannot be revived: the opponent has run on. It is skipped instead.
  if ((level + 1) % 10 == 0) {
    // The inner skip is called directly because SkipLevel would ask for another video. No revive
    // is reported on this path.
    _SkipLevel();
    return;
  }
  engine::Services::Publisher().LevelRevived(
      engine::LevelType::Regular, static_cast<int64_t>(level) + 1, [] {}, "");
  if (GameManager::agent && GameManager::agent->characterManager)
    GameManager::agent->characterManager->Revive();
}

void RewardedVideoManager::SkipLevel() {
  // The loss screen stays up while a retry rebuilds the level; a skip then would advance the
  // stored level under a reset already building the old one, which the next win advances again.
  if (GameManager::agent && GameManager::agent->isRestarting) return;
  Ads_Manager::ShowRewardedVideo(REWARD_TYPE::Skip_Level,
                                 While(this, [](RewardedVideoManager* m) { m->_SkipLevel(); }));
}

// Shares the Skip_Level reward type with the skips; what the player gets is decided by the
// closure, not by the type.
void RewardedVideoManager::SimpleRevive() {
  Ads_Manager::ShowRewardedVideo(REWARD_TYPE::Skip_Level,
                                 While(this, [](RewardedVideoManager* m) { m->Revive(); }));
}

// The first video's reward is a call to SkipLevel, which checks isRestarting again and makes its
// own request, so one skip costs two videos.
void RewardedVideoManager::SimpleSkip() {
  // The second video is asked for at the first one's close; with none available then, nothing
  // more happens and the level is not skipped.
  Ads_Manager::ShowRewardedVideo(REWARD_TYPE::Skip_Level,
                                 While(this, [](RewardedVideoManager* m) { m->SkipLevel(); }));
}

void RewardedVideoManager::OpenGiftAgain() {
  Ads_Manager::ShowRewardedVideo(REWARD_TYPE::DefaultRewardedVideo, While(this, [](RewardedVideoManager* m) {
                                   if (m->giftScreen) m->giftScreen->OpenGift();
                                 }));
}

void RewardedVideoManager::UnlockNewSkin() {
  if (unlocked) return;
  Ads_Manager::ShowRewardedVideo(REWARD_TYPE::Unlock_Skin, While(this, [](RewardedVideoManager* m) {
                                   if (m->shop) m->shop->TryToUnlock();
                                   // Set in the reward and not at the press, so a request whose
                                   // reward never runs leaves the offer open.
                                   m->unlocked = true;
                                 }));
}

// Needs no While, as the closure does not touch this manager. The GameManager is looked up when
// the reward runs, so after a reload the current one gets the vehicle start.
void RewardedVideoManager::StartWithMoto() {
  Ads_Manager::ShowRewardedVideo(REWARD_TYPE::StartWithMoto, [] {
    if (GameManager::agent && GameManager::agent->characterManager)
      GameManager::agent->characterManager->StartWithMoto(true);
  });
}

void RewardedVideoManager::Collectx2() {
  // Spares the player a video that would pay nothing. The same flag is tested again in the reward
  // because two requests can be made before either one pays.
  if (!canCollectx2) return;
  Ads_Manager::ShowRewardedVideo(REWARD_TYPE::End_Level_Winnings, While(this, [](RewardedVideoManager* m) {
                                   // Paid once per level, however many closes deliver it.
                                   if (!m->canCollectx2) return;
                                   if (UIManager::agent) UIManager::agent->CollectGemsX2();
                                   m->canCollectx2 = false;
                                 }));
}

void RewardedVideoManager::AddSkinProgress() {
  Ads_Manager::ShowRewardedVideo(REWARD_TYPE::Skin_Progression, [] {
    if (UIManager::agent) UIManager::agent->RewardMoreProgression();
  });
}

void RewardedVideoManager::UnlockCharacterWithID(int id) {
  Ads_Manager::ShowRewardedVideo(REWARD_TYPE::Shop_Skin, While(this, [id](RewardedVideoManager* m) {
                                   // The incoming id is one below the shop's: id 0 unlocks the
                                   // shop's character 1.
                                   if (m->shop) m->shop->UnlockCharacterWithID(id + 1);
                                 }));
}

// Both gem offers use the Shop_Money type, so the amount is fixed in each closure.
void RewardedVideoManager::Get200Gems() {
  Ads_Manager::ShowRewardedVideo(REWARD_TYPE::Shop_Money, [] {
    if (UIManager::agent) UIManager::agent->BurstGems(200);
  });
}

void RewardedVideoManager::Get500Gems() {
  Ads_Manager::ShowRewardedVideo(REWARD_TYPE::Shop_Money, [] {
    if (UIManager::agent) UIManager::agent->BurstGems(500);
  });
}

void RewardedVideoManager::RewardedVideoMoreKeys() {
  Ads_Manager::ShowRewardedVideo(REWARD_TYPE::More_Keys, [] {
    if (ChestRoomController::agent) ChestRoomController::agent->AddKey();
  });
}

void RewardedVideoManager::UnlockOfferHat() {
  Ads_Manager::ShowRewardedVideo(REWARD_TYPE::Unlock_Hat, [] {
    if (UIManager::agent) UIManager::agent->UnlockOfferHat();
    engine::PlayerPrefs::SetInt("OVERWRITEN_HAT", 1);
  });
}

// An UpgradeManager assigned in the data is preferred over the global one. A count of 3 makes
// three separate BuyUpgrade calls, and zero or less makes none. With a count of 5, Continue
// follows the purchases, so the upgrades are applied before the level moves on.
void RewardedVideoManager::PayUpgrades(UpgradeType type, int count) {
  UpgradeManager* upgrades = _upgradeManager ? _upgradeManager.Get() : UpgradeManager::agent.Get();
  if (upgrades)
    for (int i = 0; i < count; ++i) upgrades->BuyUpgrade(type, true, 1);
  // The siege's five-level offers end the level as won; the upgrade buttons' single level does not.
  if (count == 5 && GameManager::agent) GameManager::agent->Continue();
}

// Maps the upgrade to a placement before asking for a video. A value that matches no case leaves
// the placement at none, which is logged and ends the request.
void RewardedVideoManager::RequestUpgrade(UpgradeType type, int count) {
  REWARD_TYPE placement = REWARD_TYPE::none;
  switch (type) {
    case UpgradeType::upgrade_scale:
    case UpgradeType::upgrade_force:  // the force upgrade has no placement of its own
      placement = REWARD_TYPE::Upgrade_Scale;
      break;
    case UpgradeType::upgrade_speed:
      placement = REWARD_TYPE::Upgrade_Speed;
      break;
  }
  if (placement == REWARD_TYPE::none) {
    engine::LogF("rewarded videos: no placement for upgrade kind ", static_cast<int>(type),
                 "; no video offered");
    return;
  }
  // The closure carries the original type, so a force upgrade shown under the scale placement is
  // still paid as force.
  Ads_Manager::ShowRewardedVideo(
      placement, While(this, [type, count](RewardedVideoManager* m) { m->PayUpgrades(type, count); }));
}

// This and the next two fix the upgrade type, so a caller by name passes only the count.
void RewardedVideoManager::UpgradeSpeed(int count) {
  RequestUpgrade(UpgradeType::upgrade_speed, count);
}

void RewardedVideoManager::UpgradeScale(int count) {
  RequestUpgrade(UpgradeType::upgrade_scale, count);
}

void RewardedVideoManager::UpgradeForce(int count) {
  RequestUpgrade(UpgradeType::upgrade_force, count);
}

void RewardedVideoManager::ShowRewardedVideoForUpgrade(UpgradeType type, int count) {
  RequestUpgrade(type, count);
}

}  // namespace game
