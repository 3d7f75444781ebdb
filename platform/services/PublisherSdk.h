#pragma once
// The publisher SDK: readiness, remote integers, level reports, rewarded videos and the privacy
// screens. A phone build backs it with the real SDK; desktop runs use LocalPublisherSdk.
//
// Every callback and listener runs on a later frame, never inside the call that caused it.

#include <cstdint>
#include <functional>
#include <string>

#include "platform/core/Fields.h"

namespace engine {

enum class LevelType { Regular, Bonus };
ENGINE_ENUM_NAMES(LevelType, "regular", "bonus")
std::string LevelTypeName(LevelType type);

// An ad unit as the SDK's listeners report it; one unit is the rewarded-video unit.
struct AdUnit {
  std::string id;
  bool operator==(const AdUnit&) const = default;
};

// What the rewarded listener receives: the placement of the video that paid.
struct AdPlacement {
  std::string name;
  AdUnit unit;
};

using SdkCallback = std::function<void()>;
using AdListener = std::function<void(const AdUnit&)>;
using RewardedListener = std::function<void(const AdPlacement&)>;

class PublisherSdk {
 public:
  virtual ~PublisherSdk() = default;

  // `onReady` runs on a later frame once the SDK is ready (at once-later when it already is).
  virtual void Initialize(SdkCallback onReady) = 0;
  virtual bool IsReady() const = 0;
  // A remote integer; `defaultValue` while the SDK is not ready or has no such value.
  virtual int GetRemoteInt(const std::string& key, int defaultValue) = 0;

  // Level reports. `onComplete` runs on a later frame once the SDK has taken the report.
  virtual void LevelStarted(LevelType type, int64_t level, SdkCallback onComplete,
                            const std::string& extra) = 0;
  virtual void LevelCompleted(LevelType type, int64_t level, SdkCallback onComplete,
                              const std::string& extra) = 0;
  virtual void LevelFailed(LevelType type, int64_t level, SdkCallback onComplete,
                           const std::string& extra) = 0;
  virtual void LevelSkipped(LevelType type, int64_t level, SdkCallback onComplete,
                            const std::string& extra) = 0;
  virtual void LevelRevived(LevelType type, int64_t level, SdkCallback onComplete,
                            const std::string& extra) = 0;
  // The player let the rewarded-video opportunity after a level pass.
  virtual void NotifyMissedRewardedVideo(SdkCallback onComplete) = 0;

  // Rewarded videos. Showing one raises, on later frames: ad opened, then (only when the viewer
  // earned it) rewarded, then ad closed. A request while no video is available does nothing.
  virtual bool IsRewardedVideoAvailable() const = 0;
  virtual void ShowRewardedVideo(const std::string& placement) = 0;
  virtual const AdUnit& RewardedVideoUnit() const = 0;
  bool IsRewardedVideoUnit(const AdUnit& unit) const { return unit == RewardedVideoUnit(); }

  // Listeners run in the order they were added; the id removes one.
  virtual int AddRewardedListener(RewardedListener listener) = 0;
  virtual int AddAdOpenedListener(AdListener listener) = 0;
  virtual int AddAdClosedListener(AdListener listener) = 0;
  virtual void RemoveListener(int id) = 0;

  virtual void ShowPrivacyScreen() = 0;
  virtual void RequestTrackingAuthorization() = 0;
};

}  // namespace engine
