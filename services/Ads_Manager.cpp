#include "services/Ads_Manager.h"

#include "core/AudioController.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/Time.h"
#include "platform/services/Services.h"

namespace game {

namespace {

// What one runtime's SDK was told: its listeners are registered once, and the reward of the pending
// request lives as long as that SDK does.
struct AdsState {
  // The SDK the listeners were registered with (services configured anew bring a new one).
  const engine::PublisherSdk* sdk = nullptr;
  bool watching = false;
  std::function<void()> currentRVCallback;
  // Unscaled time the ad on screen opened; negative while none is open.
  float openedAt = -1.0f;
};

AdsState& State() {
  return engine::Runtime::Get().Service<AdsState>();
}

}  // namespace

void Ads_Manager::Describe(engine::Fields<Ads_Manager>&) {}

void Ads_Manager::Awake() {
  engine::ClaimSingleton(agent, this, engine::SingletonPolicy::KeepFirst);
}

void Ads_Manager::OnDestroy() {
  if (agent.Get() == this) agent.Reset();
}

bool Ads_Manager::Initialized() {
  return State().sdk == &engine::Services::Publisher();
}

void Ads_Manager::Initialize() {
  AdsState& state = State();
  engine::PublisherSdk& sdk = engine::Services::Publisher();
  if (state.sdk == &sdk) return;
  state.sdk = &sdk;
  // A new runtime starts with nothing on screen, whatever the last one left.
  isPlayingAd = shouldGiveReward = false;
  sdk.AddRewardedListener([](const engine::AdPlacement&) { shouldGiveReward = true; });
  sdk.AddAdOpenedListener([](const engine::AdUnit&) { isPlayingAd = true; });
  sdk.AddAdClosedListener([](const engine::AdUnit& unit) {
    OnAdClosed(engine::Services::Publisher().IsRewardedVideoUnit(unit));
  });
  sdk.AddAdOpenedListener([](const engine::AdUnit&) { OnAdOpened(); });
  if (!state.watching) {
    state.watching = true;
    engine::Runtime::Get().AddHook(engine::Phase::EndOfFrame, WatchForLostClose);
  }
}

void Ads_Manager::ResetLevelGuards() {
  onMoto = false;
  collectedSkin = false;
  collectedSkate = false;
}

void Ads_Manager::ShowRewardedVideo(REWARD_TYPE type, std::function<void()> callback) {
  lastRequested = type;
  // The guard is used up before the availability test: a request while no video is available
  // still spends the purpose until the next soft reset.
  bool* guard = type == REWARD_TYPE::Skate           ? &collectedSkate
                : type == REWARD_TYPE::OnLevelSkin   ? &collectedSkin
                : type == REWARD_TYPE::StartWithMoto ? &onMoto
                                                     : nullptr;
  if (guard) {
    if (*guard) return;
    *guard = true;
  }
  engine::PublisherSdk& sdk = engine::Services::Publisher();
  if (!sdk.IsRewardedVideoAvailable()) return;
  // Stored before the SDK is asked: an SDK that answers inside the show must pay this reward,
  // not the previous request's.
  State().currentRVCallback = std::move(callback);
  sdk.ShowRewardedVideo(engine::EnumName(type));
}

void Ads_Manager::OnAdOpened() {
  State().openedAt = engine::Time::UnscaledTime();
  engine::Time::SetTimeScale(0.0f);
  AudioController::PauseAudio();
}

void Ads_Manager::ResumeGame() {
  isPlayingAd = false;
  State().openedAt = -1.0f;
  engine::Time::SetTimeScale(1.0f);
  AudioController::UnpauseAudio();
}

void Ads_Manager::OnAdClosed(bool rewardedUnit) {
  ResumeGame();
  if (!rewardedUnit || !shouldGiveReward) return;
  shouldGiveReward = false;
  // Taken out first: the reward may ask for the next video, which stores its own callback.
  std::function<void()> reward = State().currentRVCallback;
  if (reward) reward();
}

void Ads_Manager::WatchForLostClose() {
  const float openedAt = State().openedAt;
  if (openedAt < 0.0f || engine::Time::UnscaledTime() - openedAt < closeTimeoutSeconds) return;
  engine::Log("rewarded video: the ad's close never came; resuming the game without its reward");
  shouldGiveReward = false;
  ResumeGame();
}

}  // namespace game
