#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>

#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/services/IsoTime.h"
#include "platform/services/LocalNotifications.h"
#include "tests/platform/services/ServicesFixture.h"

using namespace engine;
using std::chrono::hours;
using std::chrono::minutes;

namespace {

class NotificationsTest : public services_testing::ServicesTest {
 protected:
  void SetUp() override {
    // Central European time (UTC+1 in winter), written as a rule so no zone database is needed.
    setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
    // tzset makes the C library read TZ again; setting the variable alone need not change its
    // local time.
    tzset();
    ServicesTest::SetUp();
  }
  void TearDown() override {
    // The services go down first, so the zone stays the same for as long as they run.
    ServicesTest::TearDown();
    unsetenv("TZ");
    tzset();
  }
  // The numbers are a delay from now, not a time of day: Reminder(8, 0) fires eight hours from the
  // current clock.
  NotificationRequest Reminder(int h, int m, int s = 0) {
    NotificationRequest r;
    r.title = "Spool-House";
    r.text = "Come and collect your rope";
    r.hours = h;
    r.minutes = m;
    r.seconds = s;
    r.smallIcon = "icon_0";
    return r;
  }
  Json File() { return ReadJsonFile(userData_->file("notifications.json")); }
  // A restart of the app: a new runtime reads the schedule the last one left.
  void Restart() {
    // The old runtime goes before the new one is built. The user-data folder and now belong to the
    // fixture and outlive both, so the new runtime meets the same files and the same clock.
    runtime_.reset();
    runtime_ = std::make_unique<Runtime>();
    Configure(BaseConfig());
  }
};

TEST_F(NotificationsTest, TheScheduleIsWrittenWithLocalFireTimesAndSurvivesARestart) {
  // 10:00 UTC is 11:00 in the test's zone; 8 h later is 19:00 local.
  NotificationService& n = Services::Notifications();
  n.Initialize();
  int first = n.Send(Reminder(8, 0));
  NotificationRequest second = Reminder(32, 30, 15);
  second.largeIcon = "big";
  second.customData = "{\"k\":1}";
  int secondId = n.Send(second);
  EXPECT_NE(first, secondId);

  Json file = File();
  ASSERT_EQ(file["notifications"].size(), 2u);
  const Json& e = file["notifications"][0];
  EXPECT_EQ(e["fireTime"], "2026-12-27T19:00:00+01:00");
  EXPECT_EQ(e["title"], "Spool-House");
  EXPECT_EQ(e["text"], "Come and collect your rope");
  EXPECT_EQ(e["smallIcon"], "icon_0");
  // 32 h 30 min 15 s after 11:00 local is 19:30:15 on the next day.
  EXPECT_EQ(file["notifications"][1]["fireTime"], "2026-12-28T19:30:15+01:00");
  EXPECT_EQ(file["notifications"][1]["largeIcon"], "big");
  EXPECT_EQ(file["notifications"][1]["data"], "{\"k\":1}");

  Restart();
  Services::Notifications().Initialize();
  auto pending = Services::Notifications().Pending();
  ASSERT_EQ(pending.size(), 2u);
  EXPECT_EQ(pending[0].id, first);
  // Times are compared as points in time, so the offset in the file must be taken off again on
  // reading.
  EXPECT_EQ(pending[0].fireTime, now + hours(8));
  EXPECT_EQ(pending[1].customData, "{\"k\":1}");
  // Ids go on from where the last run stopped.
  EXPECT_GT(Services::Notifications().Send(Reminder(1, 0)), secondId);
}

TEST_F(NotificationsTest, EntriesWhoseTimeHasPassedAreDroppedFromTheFile) {
  Services::Notifications().Initialize();
  Services::Notifications().Send(Reminder(1, 0));
  // Minutes may exceed 59: this is due at 11:30 UTC, half an hour after the first.
  Services::Notifications().Send(Reminder(0, 90));
  Services::Notifications().Send(Reminder(48, 0));
  // The configured clock reads this member on each call, so changing it moves time for the
  // services. It is now 12:00 UTC.
  now += hours(2);  // the first two are due now
  Restart();
  LogCapture log;
  Services::Notifications().Initialize();
  EXPECT_EQ(log.Count("dropped"), 2);
  auto pending = Services::Notifications().Pending();
  ASSERT_EQ(pending.size(), 1u);
  // The file must be rewritten too, not just filtered in memory.
  EXPECT_EQ(File()["notifications"].size(), 1u);
  // Time also passes while the game runs.
  now += hours(47);
  // The clock has moved 49 hours in all, past the 48-hour entry. No frame and no Initialize come
  // in between, so Pending itself has to notice that.
  EXPECT_TRUE(Services::Notifications().Pending().empty());
  EXPECT_TRUE(File()["notifications"].empty());
}

TEST_F(NotificationsTest, InitializeKeepsOrCancelsWhatIsPending) {
  Services::Notifications().Initialize();
  Services::Notifications().Send(Reminder(5, 0));
  // The argument decides whether pending entries are cancelled: false keeps them, true also
  // empties the file.
  Services::Notifications().Initialize(false);
  EXPECT_EQ(Services::Notifications().Pending().size(), 1u);
  Services::Notifications().Initialize(true);
  EXPECT_TRUE(Services::Notifications().Pending().empty());
  EXPECT_TRUE(File()["notifications"].empty());
}

TEST_F(NotificationsTest, ANegativeDelayIsRefused) {
  LogCapture log;
  Services::Notifications().Initialize();
  // -1 is the refusal value; accepted requests get ids above zero. A negative part is refused even
  // when the others are zero.
  EXPECT_EQ(Services::Notifications().Send(Reminder(-1, 0)), -1);
  EXPECT_EQ(Services::Notifications().Send(Reminder(0, 0, -5)), -1);
  EXPECT_TRUE(Services::Notifications().Pending().empty());
  EXPECT_EQ(log.Count("negative delay"), 2);
}

TEST_F(NotificationsTest, AnUnreadableScheduleIsMovedAsideAndTheScheduleStartsEmpty) {
  // One text for each way to fail: broken JSON, an object where a list belongs, a time that cannot
  // be parsed, and an entry with no id.
  const char* bad[] = {"{not json", R"({"notifications": {}})",
                       R"({"notifications": [{"id": 1, "fireTime": "tomorrow"}]})",
                       R"({"notifications": [{"title": "no id", "fireTime": "2026-12-28T19:00:00+01:00"}]})"};
  int round = 0;
  for (const char* text : bad) {
    SCOPED_TRACE(text);
    userData_->Write("notifications.json", text);
    Restart();
    LogCapture log;
    Services::Notifications().Initialize();
    EXPECT_TRUE(Services::Notifications().Pending().empty());
    EXPECT_EQ(log.Count("moved aside"), 1);
    // Copies from earlier rounds stay in the folder, so each new one needs a free name: the first
    // has no number, then come -2, -3 and -4.
    std::string kept =
        userData_->file(round == 0 ? "notifications.json.unreadable"
                                   : "notifications.json.unreadable-" + std::to_string(round + 1));
    std::ifstream in(kept);
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(content, text) << "nothing of the old file is lost";
    // The service still schedules.
    EXPECT_GT(Services::Notifications().Send(Reminder(1, 0)), 0);
    std::filesystem::remove(userData_->file("notifications.json"));
    ++round;
  }
}

TEST(IsoTime, ReadsBackWhatItWritesAndRejectsOtherText) {
  auto t = std::chrono::system_clock::time_point(std::chrono::seconds(1798365600)) +
           std::chrono::milliseconds(250);
  EXPECT_EQ(IsoTime::Utc(t), "2026-12-27T10:00:00.250Z");
  EXPECT_EQ(IsoTime::Parse(IsoTime::Utc(t)), t);
  // The text has no fraction, so the 250 ms are taken off before comparing. 11:00 at +01:00 is
  // 10:00 UTC, and so is 05:30 at -04:30 below.
  EXPECT_EQ(IsoTime::Parse("2026-12-27T11:00:00+01:00"), t - std::chrono::milliseconds(250));
  EXPECT_EQ(IsoTime::Parse("2026-12-27T05:30:00-04:30"), t - std::chrono::milliseconds(250));
  // The whole text has to match: a bare date, month 13, a one-digit offset, trailing characters
  // and a space in place of the T all fail.
  for (const char* bad : {"", "2026-12-27", "2026-13-01T00:00:00Z", "2026-12-27T10:00:00+1",
                          "2026-12-27T10:00:00Zjunk", "2026-12-27 10:00:00Z"})
    EXPECT_FALSE(IsoTime::Parse(bad).has_value()) << bad;
}

}  // namespace
