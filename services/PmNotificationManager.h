#pragma once
// Seven evening reminders, once per install: one at 19:00 local time on each of the next seven
// evenings, all with the same title and text.

#include <ctime>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Fields.h"

namespace game {

class PmNotificationManager : public engine::Behaviour {
 public:
  struct NotificationBody {
    std::string title;
    std::string message;
  };
  struct Delay {
    int hours = 0;
    int minutes = 0;
    int seconds = 0;
    bool operator==(const Delay&) const = default;
  };

  PmNotificationManager();
  // What is sent, one entry per evening.
  std::vector<NotificationBody> NotificationsMessages2;
  // Another seven texts the game never sends.
  std::vector<NotificationBody> NotificationsMessages;

  void Start() override;
  void SchaduleNotification();
  // The delays of the seven reminders from a local time: reminder k at 19:00:00 k - 1 evenings after
  // the next one (today's when the clock is before 19:00).
  static std::vector<Delay> EveningDelays(const std::tm& localNow);

  static void Describe(engine::Fields<PmNotificationManager>& f);
};

}  // namespace game
