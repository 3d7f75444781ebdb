#pragma once
// The analytics service: remote configuration strings, a custom dimension, progression and
// design events. A phone build backs it with the real SDK; desktop runs use LocalAnalytics.

#include <optional>
#include <string>

#include "platform/core/Fields.h"

namespace engine {

enum class ProgressionStatus { Start, Complete, Fail };
ENGINE_ENUM_NAMES(ProgressionStatus, "Start", "Complete", "Fail")
std::string ProgressionStatusName(ProgressionStatus status);

class AnalyticsService {
 public:
  virtual ~AnalyticsService() = default;

  // Starts the session; calling it again does nothing. The remote configuration becomes ready
  // on a later frame.
  virtual void Initialize() = 0;
  virtual bool IsInitialized() const = 0;
  virtual bool IsRemoteConfigReady() const = 0;
  // A remote string; `defaultValue` until the remote configuration is ready or without the key.
  virtual std::string GetRemoteConfigValue(const std::string& key, const std::string& defaultValue) = 0;

  virtual void SetCustomDimension01(const std::string& value) = 0;
  virtual void AddProgressionEvent(ProgressionStatus status, const std::string& progression01,
                                   const std::string& progression02 = "",
                                   const std::string& progression03 = "",
                                   std::optional<int> score = std::nullopt) = 0;
  // `eventId` is a text whose parts are separated by colons ("skin_unlocked:skin_3").
  virtual void AddDesignEvent(const std::string& eventId, std::optional<double> value = std::nullopt) = 0;

  // The application is quitting: the session ends.
  virtual void EndSession() {}
};

}  // namespace engine
