#pragma once
// What the local stand-in services are told at start-up: remote-configuration values, what
// rewarded videos do, how long a headless video stays open, and the clock their files use.

#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/Fields.h"

namespace engine {

// What the stand-in rewarded videos do (rope-run's --ads).
enum class AdsMode {
  Available,    // videos can be shown and pay their reward
  Unavailable,  // no video is ever available
  Fail,         // videos open and close but never reward
};
// The --ads names; app/Options.cpp lists and checks them from here.
ENGINE_ENUM_NAMES(AdsMode, "available", "unavailable", "fail")
bool ParseAdsMode(std::string_view text, AdsMode& out);
std::string AdsModeName(AdsMode mode);

using WallClock = std::function<std::chrono::system_clock::time_point()>;

struct ServiceConfig {
  // --remote KEY=VALUE pairs; for a key given twice the last one wins.
  std::vector<std::pair<std::string, std::string>> remote;
  // The remote-configuration defaults file; empty means <data>/config/remote.json.
  std::string remoteFile;
  AdsMode ads = AdsMode::Available;
  // Seconds of real (unscaled) time a headless rewarded video stays open: the game sets the time
  // scale to 0 while an ad is on screen, so scaled time would never let it close.
  float rewardedVideoSeconds = 2.0f;
  // Frames after Initialize until the publisher SDK reports ready, and until the analytics
  // service's remote configuration is ready; a negative count means never.
  int sdkReadyAfterFrames = 1;
  int analyticsRemoteReadyAfterFrames = 1;
  // Where analytics.jsonl and notifications.json live; empty means Application::PersistentDataPath().
  std::string userDataDir;
  // The wall clock of time stamps and notification fire times; null means the system clock.
  WallClock clock;
};

}  // namespace engine
