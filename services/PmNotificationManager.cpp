/*
 * Schedules a week of evening reminders once and records in PlayerPrefs that it has done so. Start
 * checks the stored flag, SchaduleNotification reads the clock and sends the requests, and
 * EveningDelays turns the local time into the relative delays those requests carry. Messages and
 * delays are paired by index, and both lists are sized by kEvenings.
 */
#include "services/PmNotificationManager.h"

#include "platform/core/PlayerPrefs.h"
#include "platform/services/Services.h"

namespace game {

namespace {
constexpr int kEvenings = 7;
constexpr int kReminderHour = 19;
}  // namespace

void PmNotificationManager::Describe(engine::Fields<PmNotificationManager>&) {}

PmNotificationManager::PmNotificationManager()
    : NotificationsMessages2(kEvenings, {"Spool-House", "Come and collect your rope"}),
      NotificationsMessages(kEvenings, {"Spool-House", "Your rope misses you"}) {}

void PmNotificationManager::Start() {
  if (engine::PlayerPrefs::GetInt("NOTIFICATION_SET_N", 0) != 0) return;
  SchaduleNotification();
  // Stored only after the sends, so a start cut short before this point schedules again next time.
  engine::PlayerPrefs::SetInt("NOTIFICATION_SET_N", 1);
}

std::vector<PmNotificationManager::Delay> PmNotificationManager::EveningDelays(const std::tm& localNow) {
  std::tm now = localNow;
  // A negative tm_isdst makes mktime work out itself whether daylight saving applies on that date.
  now.tm_isdst = -1;
  const std::time_t nowTime = std::mktime(&now);
  std::vector<Delay> delays;
  // At 20:30:00, k = 1 spans 22 h 30 min and gives {22, 30, 0}; k = 2 spans 46 h 30 min, and 24 +
  // 46 % 24 gives {46, 30, 0}. At 18:00:00, k = 1 spans 25 h, which wraps to {1, 0, 0}: this same
  // evening.
  for (int k = 1; k <= kEvenings; ++k) {
    std::tm target = localNow;
    // The day may run past the end of the month; mktime normalizes it into the next one.
    target.tm_mday += k;
    target.tm_hour = kReminderHour;
    target.tm_min = 0;
    target.tm_sec = 0;
    target.tm_isdst = -1;
    const long span = static_cast<long>(std::difftime(std::mktime(&target), nowTime));
    // The whole days of the span are not used: reminder 1 is the next 19:00 and each later one
    // comes 24 hours after the one before. The seconds count too, so a reminder scheduled at
    // 18:59:30 fires at 19:00 rather than at once.
    delays.push_back({24 * (k - 1) + static_cast<int>(span / 3600 % 24), static_cast<int>(span / 60 % 60),
                      static_cast<int>(span % 60)});
  }
  return delays;
}

void PmNotificationManager::SchaduleNotification() {
  const std::time_t now = std::chrono::system_clock::to_time_t(engine::Services::Context().Now());
  std::tm local{};
  localtime_r(&now, &local);
  const std::vector<Delay> delays = EveningDelays(local);
  for (size_t k = 0; k < delays.size() && k < NotificationsMessages2.size(); ++k) {
    engine::NotificationRequest request;
    request.title = NotificationsMessages2[k].title;
    request.text = NotificationsMessages2[k].message;
    request.hours = delays[k].hours;
    request.minutes = delays[k].minutes;
    request.seconds = delays[k].seconds;
    request.smallIcon = "icon_0";
    engine::Services::Notifications().Send(request);
  }
}

}  // namespace game
