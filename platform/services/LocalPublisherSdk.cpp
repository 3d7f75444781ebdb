/*
 * Simulates the publisher SDK for desktop runs: readiness, level reports and ads answer through
 * callbacks posted to the context's queue, not inside the call that asked for them. Level reports
 * are kept in memory for reading back and also passed to the local analytics. Rewarded videos and
 * interstitials share one path, from ShowAd through RaiseOpened and the presenter to RaiseClosed,
 * and showing_ spans that whole path so that one ad runs at a time.
 */
#include "platform/services/LocalPublisherSdk.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/services/LocalAnalytics.h"
#include "platform/services/Services.h"

namespace engine {

std::string LevelTypeName(LevelType type) {
  return EnumName(type);
}

std::string LevelEventName(LevelEvent event) {
  return EnumName(event);
}

// Shows nothing: it posts a single callback that reports the video as watched to the end, so an
// early close never comes from this presenter.
void HeadlessRewardedVideo::Present(const std::string& placement, float seconds,
                                    std::function<void(bool watchedToEnd)> closed) {
  LogF("rewarded video '", placement, "': playing for ", seconds, " s of real time");
  queue_.Post([closed = std::move(closed)] { closed(true); }, 1, seconds);
}

LocalPublisherSdk::LocalPublisherSdk(ServiceContext& context, RewardedVideoPresenter* presenter)
    : context_(context), presenter_(presenter) {}

// The queue belongs to the context, not to this object, so a posted callback that captures this is
// tied to alive_ first.
void LocalPublisherSdk::Later(std::function<void()> fn, int frames) {
  context_.queue.Post(WhileAlive(alive_, std::move(fn)), frames);
}

void LocalPublisherSdk::Record(Json event) {
  // The pointer is null when the local analytics is not the one in use; the event is then dropped.
  if (LocalAnalytics* file = Services::LocalAnalyticsService()) file->Record(std::move(event));
}

// Callers fall into three cases: already ready, where the callback is simply posted; still
// starting, where it joins waitingForReady_; and the first call, which also starts the countdown.
// Repeated calls therefore never start a second countdown.
void LocalPublisherSdk::Initialize(SdkCallback onReady) {
  if (ready_) {
    Later(std::move(onReady));
    return;
  }
  if (onReady) waitingForReady_.push_back(std::move(onReady));
  if (initializing_) return;
  initializing_ = true;
  int frames = context_.config.sdkReadyAfterFrames;
  // A negative setting leaves initializing_ true and ready_ false for good, so callbacks stay
  // queued and GetRemoteInt keeps returning defaults.
  if (frames < 0) {
    Log("publisher sdk: initialising; set never to become ready");
    return;
  }
  Later(
      [this] {
        // Set before the callbacks run, so one that reads a remote value or calls Initialize again
        // already sees the SDK as ready.
        ready_ = true;
        Log("publisher sdk: ready");
        // The list is moved out first so that the loop does not walk a member the callbacks could
        // reach; the clear puts the moved-from vector into a known empty state.
        auto waiting = std::move(waitingForReady_);
        waitingForReady_.clear();
        for (auto& fn : waiting) fn();
      },
      frames);
}

int LocalPublisherSdk::GetRemoteInt(const std::string& key, int defaultValue) {
  // Before readiness even a key given with --remote yields the default, so values read early can
  // differ from those read later.
  return ready_ ? context_.remote.GetInt(key, defaultValue) : defaultValue;
}

// The five Level methods end here. The extra text is kept in reports_ and in the log line, but the
// analytics event does not carry it.
void LocalPublisherSdk::Report(LevelEvent event, LevelType type, int64_t level, SdkCallback onComplete,
                               const std::string& extra) {
  reports_.push_back({event, type, level, extra});
  Record({{"event", "sdk_level"},
          {"status", LevelEventName(event)},
          {"type", LevelTypeName(type)},
          {"level", level}});
  LogF("publisher sdk: level ", LevelEventName(event), " (", LevelTypeName(type), ", ", level,
       extra.empty() ? "" : ", ", extra, ")");
  Later(std::move(onComplete));
}

void LocalPublisherSdk::LevelStarted(LevelType t, int64_t level, SdkCallback done, const std::string& extra) {
  Report(LevelEvent::Started, t, level, std::move(done), extra);
}
void LocalPublisherSdk::LevelCompleted(LevelType t, int64_t level, SdkCallback done,
                                       const std::string& extra) {
  Report(LevelEvent::Completed, t, level, std::move(done), extra);
}
void LocalPublisherSdk::LevelFailed(LevelType t, int64_t level, SdkCallback done, const std::string& extra) {
  Report(LevelEvent::Failed, t, level, std::move(done), extra);
}
void LocalPublisherSdk::LevelSkipped(LevelType t, int64_t level, SdkCallback done, const std::string& extra) {
  Report(LevelEvent::Skipped, t, level, std::move(done), extra);
}
void LocalPublisherSdk::LevelRevived(LevelType t, int64_t level, SdkCallback done, const std::string& extra) {
  Report(LevelEvent::Revived, t, level, std::move(done), extra);
}

void LocalPublisherSdk::NotifyMissedRewardedVideo(SdkCallback onComplete) {
  ++missedVideos_;
  Log("publisher sdk: missed rewarded-video opportunity");
  Later(std::move(onComplete));
}

bool LocalPublisherSdk::IsRewardedVideoAvailable() const {
  return context_.config.ads != AdsMode::Unavailable && !showing_;
}

void LocalPublisherSdk::ShowRewardedVideo(const std::string& placement) {
  // Stored before the checks below so that refused requests are listed too.
  requested_.push_back(placement);
  // IsRewardedVideoAvailable would refuse this case as well; testing it first gives it a log line
  // of its own.
  if (showing_) {
    LogF("publisher sdk: rewarded video '", placement, "' asked for while an ad is on screen; ignored");
    return;
  }
  if (!IsRewardedVideoAvailable()) {
    LogF("publisher sdk: no rewarded video available for '", placement, "'");
    return;
  }
  // Only AdsMode::Available can pay. Any other mode that gets this far still plays the video, but
  // it closes without a reward.
  ShowAd(rewardedUnit_, placement, context_.config.ads == AdsMode::Available);
}

void LocalPublisherSdk::ShowInterstitial() {
  if (showing_) return;
  ShowAd(interstitialUnit_, "interstitial", false);
}

void LocalPublisherSdk::ShowAd(const AdUnit& unit, const std::string& placement, bool canReward) {
  // Set at once rather than when the ad opens, so a second request made in the same frame is
  // refused. It stays set until RaiseClosed, which needs the presenter to call back.
  showing_ = true;
  // The unit and placement are captured by value because the caller's references may be gone by
  // the time this runs.
  Later([this, unit, placement, canReward] {
    RaiseOpened(unit);
    presenter_->Present(placement, context_.config.rewardedVideoSeconds,
                        WhileAlive(alive_, [this, unit, placement, canReward](bool watchedToEnd) {
                          // The presenter may call back from inside the UI's frame; the close still
                          // reaches the listeners on a later frame.
                          Later([this, unit, placement, rewarded = canReward && watchedToEnd] {
                            RaiseClosed(unit, placement, rewarded);
                          });
                        }));
  });
}

void LocalPublisherSdk::RaiseOpened(const AdUnit& unit) {
  LogF("publisher sdk: ad opened (", unit.id, ")");
  // Iterating over a copy lets a listener add or remove listeners meanwhile; such changes take
  // effect from the next event.
  auto listeners = listeners_;
  for (auto& l : listeners)
    if (l.opened) l.opened(unit);
}

void LocalPublisherSdk::RaiseClosed(const AdUnit& unit, const std::string& placement, bool rewarded) {
  // Cleared before any listener runs, so a listener may request the next video right away.
  showing_ = false;
  Record({{"event", "sdk_ad_closed"}, {"unit", unit.id}, {"placement", placement}, {"rewarded", rewarded}});
  // One copy serves both passes below: a listener removed during the reward pass still hears this
  // close.
  auto listeners = listeners_;
  // The reward comes before the close of the same video: the game pays when the ad closes.
  if (rewarded) {
    LogF("publisher sdk: rewarded (", placement, ")");
    for (auto& l : listeners)
      if (l.rewarded) l.rewarded(AdPlacement{placement, unit});
  }
  LogF("publisher sdk: ad closed (", unit.id, ")");
  for (auto& l : listeners)
    if (l.closed) l.closed(unit);
}

// All three kinds of listener share one list and one id sequence, with only the matching callback
// filled in. If a rewarded listener gets 1, a closed listener added next gets 2; ids are not
// reused after removal.
int LocalPublisherSdk::AddListener(Listener listener) {
  listener.id = nextListenerId_++;
  listeners_.push_back(std::move(listener));
  return listeners_.back().id;
}

int LocalPublisherSdk::AddRewardedListener(RewardedListener listener) {
  return AddListener({0, std::move(listener), nullptr, nullptr});
}
int LocalPublisherSdk::AddAdOpenedListener(AdListener listener) {
  return AddListener({0, nullptr, std::move(listener), nullptr});
}
int LocalPublisherSdk::AddAdClosedListener(AdListener listener) {
  return AddListener({0, nullptr, nullptr, std::move(listener)});
}

// An id that is not in the list changes nothing.
void LocalPublisherSdk::RemoveListener(int id) {
  listeners_.erase(
      std::remove_if(listeners_.begin(), listeners_.end(), [id](const Listener& l) { return l.id == id; }),
      listeners_.end());
}

void LocalPublisherSdk::ShowPrivacyScreen() {
  Log("publisher sdk: privacy screen (nothing to show on this platform)");
}

void LocalPublisherSdk::RequestTrackingAuthorization() {
  Log("publisher sdk: tracking authorization request (nothing to ask on this platform)");
}

}  // namespace engine
