#pragma once
// The local stand-in of the notifications package. The schedule lives in
// <user-data>/notifications.json so it survives restarts:
//
//   {"nextId": 3, "notifications": [{"id": 1, "title": "...", "text": "...",
//     "fireTime": "2026-12-28T19:00:00+01:00", "smallIcon": "icon_0", "largeIcon": "", "data": ""}]}
//
// Fire times are local wall times with their UTC offset. Entries whose time has passed are
// dropped (the device would have shown them) whenever the schedule is read. A schedule file that
// cannot be read is moved aside with a log line, and the schedule starts empty.

#include <string>
#include <vector>

#include "platform/services/NotificationService.h"
#include "platform/services/ServiceContext.h"

namespace engine {

class LocalNotifications : public NotificationService {
 public:
  explicit LocalNotifications(ServiceContext& context);

  void Initialize(bool cancelPending = false) override;
  int Send(const NotificationRequest& request) override;
  void CancelAll() override;
  std::vector<ScheduledNotification> Pending() override;

  bool IsInitialized() const { return initialized_; }
  std::string FilePath() const;

 private:
  void EnsureLoaded();
  void Load();
  void Save();
  void DropPassed();

  ServiceContext& context_;
  bool initialized_ = false;
  bool loaded_ = false;
  int nextId_ = 1;
  std::vector<ScheduledNotification> scheduled_;
};

}  // namespace engine
