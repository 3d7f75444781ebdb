#pragma once
// Rope earned while the app is closed: at a rate per hour, from the moment the app last went to
// the background or quit until the earnings are computed, capped at 1000 a time, added to the
// rope balance "TTL_Y". Once the balance reaches 100 (and the A/B switch is 0) the offline-earnings
// screen shows it, where the rope buys the next run's start on the skateboard or the rope bike.
//
// The moment is stored as "LastShutdownTime": the decimal count of 100-nanosecond ticks since
// midnight of 1 January of year 1, in the device's local time (so a change of time zone or of
// daylight saving moves it by that offset). Time comes from `clock`, which tests replace.
//
// Usage (scene data): a reporter calls ReportCurrentRevenue(buildings) once the scene has started;
// the screen's two buttons call StartWithSkate and StartWithMoto.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "platform/core/SceneEvent.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace game {

class PowerUpsController;

class OfflineEarnings : public engine::Behaviour {
 public:
  static constexpr int64_t kTicksPerHour = 36'000'000'000LL;
  static constexpr int kMaxEarnings = 1000;
  static constexpr int kScreenBalance = 100;
  static constexpr int kSkatePrice = 100;
  static constexpr int kMotoPrice = 120;

  // The current moment in ticks; null for the device's local time.
  static inline std::function<int64_t()> clock;
  static int64_t Now();
  // The device's local time in ticks.
  static int64_t LocalTicksNow();
  // A stored moment as ticks, or nothing when the text is not a whole decimal number.
  static std::optional<int64_t> ParseTicks(const std::string& text);

  // The earnings have been computed since the app started; only then is the time stored.
  bool Rewarded = false;
  // Rope per hour for each unit of revenue.
  int ropeMultipier = 10;
  int coinsPerHour = 0;
  engine::Ref<engine::ui::Text> earningsReporterText;
  engine::Ref<PowerUpsController> _powerUpsController;
  // Invoked before a vehicle start.
  engine::SceneEvent playButton;
  // Shaken when the rope does not cover their start.
  engine::Ref<engine::RectTransform> skateButton;
  engine::Ref<engine::RectTransform> motoButton;
  // The rope the last computation added (0 when nothing was added).
  int lastEarnings = 0;

  // The balance "TTL_Y".
  static int RopeCount();
  // Adds `value` to the balance: the rope setter adds, it does not replace.
  static void SetRopeCount(int value);

  // The only way in: rope per hour = buildings (0 for fewer) x ropeMultipier, then the earnings.
  void ReportCurrentRevenue(int buildings);
  void StartWithSkate();
  void StartWithMoto();
  // Takes `amount` when the balance covers it; else false and nothing changes.
  bool SpendRope(int amount);
  // Stores the time, once the earnings have been computed.
  void OnGameShutdown();

  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override;

  static void Describe(engine::Fields<OfflineEarnings>& f);

 private:
  void SimulatePlay();
  void StartOnVehicle(int price, engine::RectTransform* button, bool moto);
};

// The scene's caller of ReportCurrentRevenue: at its first frame it reports the buildings the
// player owns — the home base and one for every castle conquered ("CASTLE_LEVEL").
class OfflineRevenueReporter : public engine::Behaviour {
 public:
  engine::Ref<OfflineEarnings> earnings;
  int baseBuildings = 1;

  static void Describe(engine::Fields<OfflineRevenueReporter>& f);

 protected:
  void Start() override;
};

}  // namespace game
