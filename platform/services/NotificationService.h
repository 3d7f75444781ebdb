#pragma once
// Local notifications: reminders the device shows at a later time, even when the game is closed.
// A phone build backs it with the platform's package; desktop runs use LocalNotifications.

#include <chrono>
#include <string>
#include <vector>

namespace engine {

struct NotificationRequest {
  std::string title;
  std::string text;
  // The delay from now.
  int hours = 0;
  int minutes = 0;
  int seconds = 0;
  std::string smallIcon;
  std::string largeIcon;
  std::string customData;
};

struct ScheduledNotification {
  int id = 0;
  std::string title;
  std::string text;
  std::chrono::system_clock::time_point fireTime;
  std::string smallIcon;
  std::string largeIcon;
  std::string customData;
};

class NotificationService {
 public:
  virtual ~NotificationService() = default;
  // Reads the schedule kept from earlier runs (dropping what is already due), or cancels it.
  virtual void Initialize(bool cancelPending = false) = 0;
  // Schedules one notification; returns its id, or -1 when the request is refused.
  virtual int Send(const NotificationRequest& request) = 0;
  virtual void CancelAll() = 0;
  // The notifications still to come, soonest first.
  virtual std::vector<ScheduledNotification> Pending() = 0;
};

}  // namespace engine
