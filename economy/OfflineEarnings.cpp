/*
 * Converts the time since a stored moment into rope and lets that rope pay for a run started on a
 * vehicle. OfflineRevenueReporter starts the flow with a building count, ReportCurrentRevenue
 * turns it into an hourly rate, and SimulatePlay credits the balance and stores a new moment. The
 * old moment must be read before a new one replaces it, so OnGameShutdown stores nothing until
 * SimulatePlay has set Rewarded. Balance and moment live in the preferences, which the methods
 * read afresh at each use.
 */
#include "economy/OfflineEarnings.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <climits>
#include <cmath>
#include <ctime>

#include "core/GameManager.h"
#include "platform/core/Log.h"
#include "platform/core/PlayerPrefs.h"
#include "platform/tween/Shortcuts.h"
#include "platform/tween/Tween.h"
#include "runners/PowerUpsController.h"
#include "services/AnalitycsManager.h"
#include "ui/UIManager.h"

namespace game {
namespace {

constexpr const char* kBalanceKey = "TTL_Y";
constexpr const char* kTimeKey = "LastShutdownTime";
// Ticks from 1 January of year 1 to 1 January 1970.
constexpr int64_t kUnixEpochTicks = 621'355'968'000'000'000LL;
constexpr int64_t kTicksPerSecond = 10'000'000LL;

// Adds in a wider type and clamps, so a balance at INT_MAX stays there when more rope comes in
// instead of overflowing.
int SaturatingAdd(int a, int b) {
  long long sum = static_cast<long long>(a) + b;
  return static_cast<int>(std::clamp<long long>(sum, INT_MIN, INT_MAX));
}

}  // namespace

int64_t OfflineEarnings::LocalTicksNow() {
  using namespace std::chrono;
  const auto now = system_clock::now();
  const std::time_t seconds = system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&seconds, &local);
  // One tick is 100 nanoseconds, hence the division. The zone offset is in seconds and is scaled
  // separately: two hours ahead of UTC adds 7200 x 10,000,000 = 72,000,000,000 ticks.
  const int64_t sinceEpoch = duration_cast<nanoseconds>(now.time_since_epoch()).count() / 100;
  return kUnixEpochTicks + sinceEpoch + static_cast<int64_t>(local.tm_gmtoff) * kTicksPerSecond;
}

int64_t OfflineEarnings::Now() {
  return clock ? clock() : LocalTicksNow();
}

std::optional<int64_t> OfflineEarnings::ParseTicks(const std::string& text) {
  int64_t value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // The whole text must be consumed: "123x" stops at the x and is refused, as are a leading space
  // and a number too large for 64 bits. A leading minus sign is accepted.
  if (ec != std::errc() || ptr != end || text.empty()) return std::nullopt;
  return value;
}

void OfflineEarnings::Describe(engine::Fields<OfflineEarnings>& f) {
  using O = OfflineEarnings;
  f.Field("ropeMultipier", &O::ropeMultipier)
      .Field("coinsPerHour", &O::coinsPerHour)
      .Field("earningsReporterText", &O::earningsReporterText)
      .Field("_powerUpsController", &O::_powerUpsController)
      .Field("playButton", &O::playButton)
      .Field("skateButton", &O::skateButton)
      .Field("motoButton", &O::motoButton);
  f.Method("ReportCurrentRevenue", &O::ReportCurrentRevenue)
      .Method("StartWithSkate", &O::StartWithSkate)
      .Method("StartWithMoto", &O::StartWithMoto);
}

int OfflineEarnings::RopeCount() {
  return engine::PlayerPrefs::GetInt(kBalanceKey, 0);
}

void OfflineEarnings::SetRopeCount(int value) {
  engine::PlayerPrefs::SetInt(kBalanceKey, SaturatingAdd(RopeCount(), value));
}

void OfflineEarnings::ReportCurrentRevenue(int buildings) {
  // Negative counts become 0, so the rate cannot turn negative unless ropeMultipier is. Three
  // buildings at the default multiplier give 30 rope per hour.
  coinsPerHour = std::max(buildings, 0) * ropeMultipier;
  SimulatePlay();
}

void OfflineEarnings::SimulatePlay() {
  lastEarnings = 0;
  const int64_t now = Now();
  // With no moment stored the default is now itself, so a first launch measures zero hours and
  // earns nothing.
  const std::string stored = engine::PlayerPrefs::GetString(kTimeKey, std::to_string(now));
  std::optional<int64_t> since = ParseTicks(stored);
  // Set before either call to OnGameShutdown below, which would otherwise return without storing
  // the moment.
  Rewarded = true;
  if (!since) {
    // A damaged moment would stop the earnings for good: start counting again from now.
    engine::LogF("OfflineEarnings: unreadable '", kTimeKey, "' \"", stored, "\"; counting from now");
    OnGameShutdown();
    return;
  }
  // In ticks first: an hour count in single precision would drop a few at these magnitudes.
  const double hours = static_cast<double>(now - *since) / static_cast<double>(kTicksPerHour);
  // At 20 rope per hour, 100 minutes give 33.3, floored to 33. The fraction is not carried over,
  // since the stored moment then advances to the present.
  const double earned = std::floor(hours * static_cast<double>(coinsPerHour));
  // A clock set back makes the hours negative, and the lower bound turns that into 0 rather than a
  // loss of rope. Clamping while still a double also keeps the conversion to int in range after a
  // very long absence.
  lastEarnings = static_cast<int>(std::clamp(earned, 0.0, static_cast<double>(kMaxEarnings)));
  SetRopeCount(lastEarnings);
  const int balance = RopeCount();
  if (balance >= kScreenBalance && AnalitycsManager::abTestValue == 0) {
    if (earningsReporterText) earningsReporterText->text = std::to_string(balance);
    if (UIManager::agent) UIManager::agent->SetScreen(ScreenType::OfflineEarnings, false, false);
  }
  OnGameShutdown();
}

void OfflineEarnings::OnGameShutdown() {
  if (!Rewarded) return;
  engine::PlayerPrefs::SetString(kTimeKey, std::to_string(Now()));
}

void OfflineEarnings::OnApplicationPause(bool paused) {
  if (paused) OnGameShutdown();
}

void OfflineEarnings::OnApplicationQuit() {
  OnGameShutdown();
}

bool OfflineEarnings::SpendRope(int amount) {
  const int balance = RopeCount();
  if (balance < amount) return false;
  // Written directly because SetRopeCount would add the value to the balance. A balance of 130
  // less a price of 120 leaves 10.
  engine::PlayerPrefs::SetInt(kBalanceKey, balance - amount);
  return true;
}

void OfflineEarnings::StartWithSkate() {
  StartOnVehicle(kSkatePrice, skateButton.Get(), false);
}

void OfflineEarnings::StartWithMoto() {
  StartOnVehicle(kMotoPrice, motoButton.Get(), true);
}

void OfflineEarnings::StartOnVehicle(int price, engine::RectTransform* button, bool moto) {
  // Checked before paying: a scene without the power-ups must not take the rope for nothing.
  if (!_powerUpsController) {
    engine::Log("OfflineEarnings: no power-ups controller; no vehicle start, no rope spent");
    return;
  }
  // SpendRope changes nothing when it refuses, so a start the player cannot afford ends here with
  // a shake of the pressed button and no run begun.
  if (!SpendRope(price)) {
    if (button) engine::tween::ShakePosition(button, 0.2f, 2.4f, 35, 0.0f, false, true);
    return;
  }
  playButton.Invoke();
  if (moto)
    _powerUpsController->ActivateRopeBike();
  else
    _powerUpsController->ActivateSkateboardFeverMode();
}

void OfflineRevenueReporter::Describe(engine::Fields<OfflineRevenueReporter>& f) {
  f.Field("earnings", &OfflineRevenueReporter::earnings)
      .Field("baseBuildings", &OfflineRevenueReporter::baseBuildings);
}

void OfflineRevenueReporter::Start() {
  // With a castle level of 4 and the default single base building, 5 buildings are reported.
  if (earnings) earnings->ReportCurrentRevenue(baseBuildings + GameManager::CastlLevel());
}

}  // namespace game
