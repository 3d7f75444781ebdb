#pragma once
// The local stand-in of the analytics service: every event is appended as one JSON object per
// line to <user-data>/analytics.jsonl, with a time stamp, and kept in memory.
//
//   {"time":"2026-12-27T15:04:05.123Z","frame":42,"event":"design","eventId":"skin_unlocked:skin_3"}
//
// Lines: "session_start", "session_end", "custom_dimension" (index, value), "progression"
// (status, progression01..03 when given, score when given), "design" (eventId, value when given).

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Json.h"
#include "platform/services/AnalyticsService.h"
#include "platform/services/ServiceContext.h"

namespace engine {

class LocalAnalytics : public AnalyticsService {
 public:
  explicit LocalAnalytics(ServiceContext& context);

  void Initialize() override;
  bool IsInitialized() const override { return initialized_; }
  bool IsRemoteConfigReady() const override { return remoteReady_; }
  std::string GetRemoteConfigValue(const std::string& key, const std::string& defaultValue) override;
  void SetCustomDimension01(const std::string& value) override;
  void AddProgressionEvent(ProgressionStatus status, const std::string& progression01,
                           const std::string& progression02 = "", const std::string& progression03 = "",
                           std::optional<int> score = std::nullopt) override;
  void AddDesignEvent(const std::string& eventId, std::optional<double> value = std::nullopt) override;
  void EndSession() override;

  // Every line written so far in this run, as written.
  const std::vector<Json>& Events() const { return events_; }
  const std::string& CustomDimension01() const { return dimension01_; }
  std::string FilePath() const;
  // Appends one event line (time and frame added). The local publisher SDK records what the game
  // reports to it here too, so one file holds everything a run reported.
  void Record(Json event);

 private:
  ServiceContext& context_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  bool initialized_ = false;
  bool remoteReady_ = false;
  bool writeFailed_ = false;
  std::string dimension01_;
  std::vector<Json> events_;
};

}  // namespace engine
