/*
 * Checks how play is reported outward: analytics event texts, the level notices given to the
 * publisher's SDK and the evening reminders. Text and time functions are called directly, while
 * the rest runs on the fixture's runtime with a fake SDK that records notices and keeps their
 * callbacks until a test calls them. Stored levels, a static ad flag and a static timeout feed the
 * reports, so their values at the moment of a call decide the result.
 */
#include <gtest/gtest.h>

#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "core/GameManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/PlayerPrefs.h"
#include "platform/core/Time.h"
#include "platform/services/LocalAnalytics.h"
#include "platform/services/LocalNotifications.h"
#include "services/Ads_Manager.h"
#include "services/AnalitycsManager.h"
#include "services/PmNotificationManager.h"
#include "tests/platform/services/ServicesFixture.h"
#include "tests/services/FakePublisher.h"
#include "ui/UIManager.h"

using namespace engine;
using game::AnalitycsManager;
using game::PmNotificationManager;
using services_testing::FakePublisher;

namespace {

class ReportingTest : public services_testing::FakePublisherTest {
 protected:
  void SetUp() override {
    FakePublisherTest::SetUp();
    // The flag is static and outlives a test, so one that stopped while it was true would silence
    // the next test's exit report.
    game::Ads_Manager::isPlayingAd = false;
  }
  std::vector<std::string> DesignEvents() {
    std::vector<std::string> ids;
    // Entries without an eventId are skipped; comparing the whole list also proves that no extra
    // design event was sent.
    for (const Json& e : Services::LocalAnalyticsService()->Events())
      if (e.contains("eventId")) ids.push_back(e["eventId"].get<std::string>());
    return ids;
  }
};

TEST_F(ReportingTest, TheExitEventNamesTheScreenAndLevelAndTheRunsProgressWithADot) {
  EXPECT_EQ(AnalitycsManager::ExitEventText("MainMenu", 4, false, 0.0), "player_exit:MainMenu:LEVEL 4");
  EXPECT_EQ(AnalitycsManager::ExitEventText("Gameplay", 4, true, 1.0 - 0.58),
            "player_exit_advanced:Gameplay:LEVEL 4:0.4");
  // One decimal, halves rounded up. The double nearest 0.95 lies just below it, so plain printf
  // rounding would give 0.9 here.
  EXPECT_EQ(AnalitycsManager::ExitEventText("Lose", 0, true, 0.95), "player_exit_advanced:Lose:LEVEL 0:1.0");
  EXPECT_EQ(AnalitycsManager::ExitEventText("Lose", 2, true, 0.05), "player_exit_advanced:Lose:LEVEL 2:0.1");
}

TEST_F(ReportingTest, QuittingReportsTheScreenUnlessAnAdIsOnScreenOrThereIsNoUi) {
  PlayerPrefs::SetInt("LEVEL", 4);
  AnalitycsManager::ReportExit();
  EXPECT_TRUE(DesignEvents().empty()) << "no UIManager, nothing to report";
  auto* ui = GameObject::Create("UI")->AddComponent<game::UIManager>();
  AnalitycsManager::ReportExit();
  // Three calls, one expected event: the first had no UIManager, the second saw the main menu, and
  // the next would name Lose if this flag did not stop it.
  game::Ads_Manager::isPlayingAd = true;
  ui->SetScreen(game::ScreenType::Lose);
  AnalitycsManager::ReportExit();
  game::Ads_Manager::isPlayingAd = false;
  EXPECT_EQ(DesignEvents(), std::vector<std::string>{"player_exit:MainMenu:LEVEL 4"});
}

TEST_F(ReportingTest, LevelNoticesAreSentOnceNumberedFromOneAndHoldTimeUntilTheSdkAnswers) {
  auto* gm = GameObject::Create("Game")->AddComponent<game::GameManager>();
  PlayerPrefs::SetInt("LEVEL", 0);
  AnalitycsManager::InitializeAnalitycsCallback();
  AnalitycsManager::InitializeAnalitycsCallback();  // a second subscription would double every notice
  gm->onGameStart.Invoke();
  AnalitycsManager::OnGameStart();  // the event and the direct call of the same start
  ASSERT_EQ(sdk->reports.size(), 1u);
  EXPECT_EQ(sdk->reports[0].kind, "started");
  EXPECT_EQ(sdk->reports[0].level, 1);
  EXPECT_EQ(Time::TimeScale(), 1.0f);

  gm->onGameWin.Invoke();
  AnalitycsManager::OnGameFinish();
  ASSERT_EQ(sdk->reports.size(), 2u);
  EXPECT_EQ(sdk->reports[1].kind, "completed");
  Frames(10);
  EXPECT_EQ(Time::TimeScale(), 0.0f) << "held at 0 until the SDK calls back";
  sdk->reports[1].done();
  EXPECT_EQ(Time::TimeScale(), 1.0f);

  Frames(1);
  // The stored level counts from 0 and the notice from 1, so a stored 1 is reported as 2.
  PlayerPrefs::SetInt("LEVEL", 1);
  AnalitycsManager::OnGameLost();
  ASSERT_EQ(sdk->reports.size(), 3u);
  EXPECT_EQ(sdk->reports[2].kind, "failed");
  EXPECT_EQ(sdk->reports[2].level, 2);
}

TEST_F(ReportingTest, ALevelNoticeTheSdkNeverAnswersStopsHoldingTheGameAfterTheTimeout) {
  const float timeout = AnalitycsManager::callbackTimeoutSeconds;
  AnalitycsManager::callbackTimeoutSeconds = 1.0f;
  AnalitycsManager::OnGameLost();
  // 30 frames are 0.5 s, inside the 1 s limit; 40 more make about 1.17 s, past it. The wait has to
  // run on unscaled time, since scaled time stands still at scale 0.
  Frames(30);
  EXPECT_EQ(Time::TimeScale(), 0.0f);
  Frames(40);
  EXPECT_EQ(Time::TimeScale(), 1.0f);
  // The timeout is static, so it is put back for later tests; EXPECT lets a failed test still
  // reach this line.
  AnalitycsManager::callbackTimeoutSeconds = timeout;
}

TEST_F(ReportingTest, UnlocksAreDesignEvents) {
  AnalitycsManager::ReportSkinUnlock(12);
  AnalitycsManager::ReportHatUnlock(7);
  EXPECT_EQ(DesignEvents(), (std::vector<std::string>{"skin_unlocked:skin_12", "hat_unlocked:hat_7"}));
}

std::tm LocalAt(int hour, int minute, int second) {
  std::tm t{};
  // tm counts years from 1900 and months from 0, so 11 is December and the seven evenings run past
  // the year's end.
  t.tm_year = 2026 - 1900;
  t.tm_mon = 11;
  t.tm_mday = 27;
  t.tm_hour = hour;
  t.tm_min = minute;
  t.tm_sec = second;
  return t;
}

TEST(EveningReminders, FallAtSevenOnEachOfTheNextSevenEvenings) {
  using D = PmNotificationManager::Delay;
  struct Case {
    std::tm now;
    std::vector<D> expected;
  };
  // Delays are hours, minutes and seconds from now, 24 hours apart. At 20:30 today's seven o'clock
  // has gone, so the first is 22 h 30 min away; at exactly 19:00 today's still counts, with a
  // delay of zero.
  const Case cases[] = {
      {LocalAt(10, 0, 0),
       {{9, 0, 0}, {33, 0, 0}, {57, 0, 0}, {81, 0, 0}, {105, 0, 0}, {129, 0, 0}, {153, 0, 0}}},
      {LocalAt(20, 30, 0),
       {{22, 30, 0}, {46, 30, 0}, {70, 30, 0}, {94, 30, 0}, {118, 30, 0}, {142, 30, 0}, {166, 30, 0}}},
      // Half a minute before seven: the first reminder is in 30 s, not at once.
      {LocalAt(18, 59, 30),
       {{0, 0, 30}, {24, 0, 30}, {48, 0, 30}, {72, 0, 30}, {96, 0, 30}, {120, 0, 30}, {144, 0, 30}}},
      {LocalAt(19, 0, 0),
       {{0, 0, 0}, {24, 0, 0}, {48, 0, 0}, {72, 0, 0}, {96, 0, 0}, {120, 0, 0}, {144, 0, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.now.tm_hour) + ":" + std::to_string(c.now.tm_min));
    EXPECT_EQ(PmNotificationManager::EveningDelays(c.now), c.expected);
  }
}

TEST_F(ReportingTest, RemindersAreScheduledOncePerInstall) {
  auto* first = GameObject::Create("Reminders")->AddComponent<PmNotificationManager>();
  Frames(1);
  std::vector<ScheduledNotification> pending = Services::Notifications().Pending();
  ASSERT_EQ(pending.size(), 7u);
  EXPECT_EQ(pending[0].title, first->NotificationsMessages2[0].title);
  EXPECT_EQ(pending[0].text, "Come and collect your rope");
  EXPECT_EQ(pending[0].smallIcon, "icon_0");
  EXPECT_EQ(PlayerPrefs::GetInt("NOTIFICATION_SET_N", 0), 1);
  // The stored NOTIFICATION_SET_N is now 1 and outlives the component, so the count stays 7
  // instead of growing to 14.
  GameObject::Create("Again")->AddComponent<PmNotificationManager>();
  Frames(1);
  EXPECT_EQ(Services::Notifications().Pending().size(), 7u) << "a second start schedules nothing";
}

}  // namespace
