#pragma once
// The local stand-in of the publisher SDK. It records what the game reports, serves remote
// integers from --remote and data/config/remote.json, and plays rewarded videos as --ads says.

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Json.h"
#include "platform/services/PublisherSdk.h"
#include "platform/services/RewardedVideoPresenter.h"
#include "platform/services/ServiceContext.h"

namespace engine {

enum class LevelEvent { Started, Completed, Failed, Skipped, Revived };
ENGINE_ENUM_NAMES(LevelEvent, "started", "completed", "failed", "skipped", "revived")
std::string LevelEventName(LevelEvent event);

struct LevelReport {
  LevelEvent event;
  LevelType type;
  int64_t level;
  std::string extra;
};

class LocalPublisherSdk : public PublisherSdk {
 public:
  LocalPublisherSdk(ServiceContext& context, RewardedVideoPresenter* presenter);
  // What shows the next video (the UI module's panel in a window).
  void SetPresenter(RewardedVideoPresenter* presenter) { presenter_ = presenter; }

  void Initialize(SdkCallback onReady) override;
  bool IsReady() const override { return ready_; }
  int GetRemoteInt(const std::string& key, int defaultValue) override;

  void LevelStarted(LevelType type, int64_t level, SdkCallback onComplete, const std::string& extra) override;
  void LevelCompleted(LevelType type, int64_t level, SdkCallback onComplete,
                      const std::string& extra) override;
  void LevelFailed(LevelType type, int64_t level, SdkCallback onComplete, const std::string& extra) override;
  void LevelSkipped(LevelType type, int64_t level, SdkCallback onComplete, const std::string& extra) override;
  void LevelRevived(LevelType type, int64_t level, SdkCallback onComplete, const std::string& extra) override;
  void NotifyMissedRewardedVideo(SdkCallback onComplete) override;

  // Available unless --ads unavailable, and not while a video is on screen.
  bool IsRewardedVideoAvailable() const override;
  void ShowRewardedVideo(const std::string& placement) override;
  const AdUnit& RewardedVideoUnit() const override { return rewardedUnit_; }

  int AddRewardedListener(RewardedListener listener) override;
  int AddAdOpenedListener(AdListener listener) override;
  int AddAdClosedListener(AdListener listener) override;
  void RemoveListener(int id) override;

  void ShowPrivacyScreen() override;
  void RequestTrackingAuthorization() override;

  // --- what a test reads back ---
  const std::vector<LevelReport>& LevelReports() const { return reports_; }
  int MissedVideoReports() const { return missedVideos_; }
  // Placements asked for, served or not.
  const std::vector<std::string>& RequestedPlacements() const { return requested_; }
  bool IsShowingAd() const { return showing_; }
  // A non-rewarded ad (the game never asks for one; the SDK may show one on its own): opened,
  // then closed after the video time, raising only the opened and closed listeners.
  void ShowInterstitial();
  const AdUnit& InterstitialUnit() const { return interstitialUnit_; }

 private:
  struct Listener {
    int id;
    RewardedListener rewarded;
    AdListener opened;
    AdListener closed;
  };
  void Report(LevelEvent event, LevelType type, int64_t level, SdkCallback onComplete,
              const std::string& extra);
  void Later(std::function<void()> fn, int frames = 1);
  void ShowAd(const AdUnit& unit, const std::string& placement, bool canReward);
  void RaiseOpened(const AdUnit& unit);
  void RaiseClosed(const AdUnit& unit, const std::string& placement, bool rewarded);
  int AddListener(Listener listener);
  // Appends to analytics.jsonl through the local analytics stand-in, when it is the one in use.
  void Record(Json event);

  ServiceContext& context_;
  RewardedVideoPresenter* presenter_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  bool initializing_ = false;
  bool ready_ = false;
  std::vector<SdkCallback> waitingForReady_;
  std::vector<Listener> listeners_;
  int nextListenerId_ = 1;
  bool showing_ = false;
  AdUnit rewardedUnit_{"local-rewarded-video"};
  AdUnit interstitialUnit_{"local-interstitial"};
  std::vector<LevelReport> reports_;
  int missedVideos_ = 0;
  std::vector<std::string> requested_;
};

}  // namespace engine
