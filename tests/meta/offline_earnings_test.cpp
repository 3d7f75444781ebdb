// Offline earnings on a fake clock: the rope earned while away at a rate per hour, its cap, a clock
// set back, the screen and its A/B switch, the vehicle starts and the stored moment.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "economy/OfflineEarnings.h"
#include "runners/PowerUpsController.h"
#include "services/AnalitycsManager.h"
#include "tests/ui/UiGameFixture.h"

using namespace engine;
using game::OfflineEarnings;
using game::ScreenType;

namespace {

constexpr int64_t kHour = OfflineEarnings::kTicksPerHour;
// 28 December 2026, noon, as ticks since 1 January of year 1.
constexpr int64_t kNoon = 639'340'560'000'000'000LL;

// Puts the component on its real screen and replaces the clock, so that a test moves time by
// changing `now` and places the last closing with AwayFor. The rate is 10 rope an hour for each
// building.
class OfflineEarningsTest : public ui_game_test::UiGameTest {
 protected:
  void SetUp() override {
    UiGameTest::SetUp();
    // The lambda reads `now` on every call, so a later `now += kHour` is seen without setting the
    // clock again.
    OfflineEarnings::clock = [this] { return now; };
    // The switch is static and outlives a test. Zero is the value with which the screen may show.
    game::AnalitycsManager::abTestValue = 0;
    Build();
    Activate();
    GameObject* g = Rect(Screen(ScreenType::OfflineEarnings)->GetTransform(), "Earnings")->GetGameObject();
    earnings = g->AddComponent<OfflineEarnings>();
    earnings->ropeMultipier = 10;
    earnings->earningsReporterText.Reset(Add<ui::Text>(g->GetTransform(), "Text"));
    earnings->skateButton.Reset(Rect(g->GetTransform(), "Skate"));
    earnings->motoButton.Reset(Rect(g->GetTransform(), "Moto"));
    Frames(1);
  }
  void TearDown() override {
    // The clock is static and holds this fixture's pointer, so it has to be cleared before the
    // fixture goes away.
    OfflineEarnings::clock = nullptr;
    game::AnalitycsManager::abTestValue = 0;
    UiGameTest::TearDown();
  }
  // The app was last closed `hours` before now.
  void AwayFor(double hours) {
    // Fractions and negative values both work: 0.99 h is 35,640,000,000 ticks back, and -5 puts
    // the closing five hours into the future, as when the clock was set back.
    PlayerPrefs::SetString("LastShutdownTime", std::to_string(now - static_cast<int64_t>(hours * kHour)));
  }
  // The default of -1 keeps a balance that was never stored apart from a stored 0.
  int Rope() { return PlayerPrefs::GetInt("TTL_Y", -1); }

  int64_t now = kNoon;
  OfflineEarnings* earnings = nullptr;
};

// The earning is hours x buildings x 10, cut to a whole number and held between 0 and 1000. So
// 0.99 h gives 9.9 and pays 9, 200 h would give 2000 and pays 1000, and a negative time or
// building count pays 0.
TEST_F(OfflineEarningsTest, RopeIsEarnedByTheHourCappedAtAThousandAndNeverTaken) {
  struct Case {
    const char* why;
    double hoursAway;
    int buildings;
    int before, added;
  } cases[] = {
      {"10 per hour for 3.5 h", 3.5, 1, 0, 35},
      {"just under an hour earns nothing yet", 0.99, 1, 5, 9},
      {"200 h is capped", 200.0, 1, 0, 1000},
      {"a clock set back adds nothing and takes nothing", -5.0, 1, 40, 0},
      {"three buildings triple the rate", 2.0, 3, 0, 60},
      {"a negative building count earns nothing", 5.0, -2, 7, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    PlayerPrefs::SetInt("TTL_Y", c.before);
    AwayFor(c.hoursAway);
    earnings->ReportCurrentRevenue(c.buildings);
    EXPECT_EQ(earnings->coinsPerHour, std::max(c.buildings, 0) * 10);
    EXPECT_EQ(Rope(), c.before + c.added);
    EXPECT_EQ(earnings->lastEarnings, c.added);
    // The moment is rewritten even when nothing was earned. Otherwise the same hours could be paid
    // again at the next computation.
    EXPECT_EQ(PlayerPrefs::GetString("LastShutdownTime", ""), std::to_string(now)) << "the moment moves on";
  }
}

// The balance after the payment decides, not the earning: 35 rope earned onto 0 stays below a
// hundred, while the same 35 onto 70 makes 105 and opens the screen. The text also shows the
// balance.
TEST_F(OfflineEarningsTest, TheScreenShowsOnceTheBalanceReachesAHundredAndOnlyWithSwitchZero) {
  PlayerPrefs::SetInt("TTL_Y", 0);
  AwayFor(3.5);
  earnings->ReportCurrentRevenue(1);
  EXPECT_EQ(Rope(), 35);
  EXPECT_TRUE(Shown(ScreenType::MainMenu)) << "35 rope: no screen";

  PlayerPrefs::SetInt("TTL_Y", 70);
  AwayFor(3.5);
  earnings->ReportCurrentRevenue(1);
  EXPECT_EQ(Rope(), 105);
  EXPECT_TRUE(Shown(ScreenType::OfflineEarnings));
  EXPECT_EQ(earnings->earningsReporterText->text, "105");
  EXPECT_FALSE(controller->showRewardedButtons) << "shown without its rewarded buttons";

  for (int variation : {1, 2}) {
    SCOPED_TRACE(variation);
    // The part above left the earnings screen open, so the menu is put back before checking that
    // it stays.
    ui->SetScreen(ScreenType::MainMenu);
    game::AnalitycsManager::abTestValue = variation;
    PlayerPrefs::SetInt("TTL_Y", 200);
    AwayFor(1.0);
    earnings->ReportCurrentRevenue(1);
    EXPECT_EQ(Rope(), 210) << "the rope is still added";
    EXPECT_TRUE(Shown(ScreenType::MainMenu)) << "the screen never shows";
  }
}

// A pause can arrive before the earnings are computed. Storing the moment then would wipe out the
// time away, so the first two hours and the hour that passes here must still add up to three,
// paying 30 rope. Once computed, a pause stores the moment and a resume leaves it alone.
TEST_F(OfflineEarningsTest, PausingStoresTheMomentOnlyOnceTheEarningsAreComputed) {
  AwayFor(2.0);
  const std::string stored = PlayerPrefs::GetString("LastShutdownTime", "");
  now += kHour;
  earnings->OnApplicationPause(true);
  earnings->OnApplicationQuit();
  EXPECT_EQ(PlayerPrefs::GetString("LastShutdownTime", ""), stored)
      << "a pause before computing stores nothing";
  EXPECT_FALSE(earnings->Rewarded);

  earnings->ReportCurrentRevenue(1);
  EXPECT_EQ(Rope(), 30) << "three hours away by then";
  now += 2 * kHour;
  earnings->OnApplicationPause(false);
  EXPECT_EQ(PlayerPrefs::GetString("LastShutdownTime", ""), std::to_string(now - 2 * kHour))
      << "a resume stores nothing";
  earnings->OnApplicationPause(true);
  EXPECT_EQ(PlayerPrefs::GetString("LastShutdownTime", ""), std::to_string(now));
}

// With no stored moment there is no time to pay for, but the computation stores one, so the next
// start has something to count from.
TEST_F(OfflineEarningsTest, AFreshInstallStartsCountingFromItsFirstComputation) {
  ASSERT_FALSE(PlayerPrefs::HasKey("LastShutdownTime"));
  earnings->ReportCurrentRevenue(1);
  EXPECT_EQ(Rope(), 0);
  EXPECT_EQ(PlayerPrefs::GetString("LastShutdownTime", ""), std::to_string(now));
}

// A moment must parse as a whole or it counts as unreadable: "12x" starts with digits and is still
// refused, and the long row of nines does not fit 64 bits. Rewriting the moment matters, since a
// damaged one left in place would stop the earnings for good.
TEST_F(OfflineEarningsTest, AnUnreadableMomentIsRewrittenSoTheNextStartEarnsAgain) {
  for (const char* damaged : {"", "12x", "yesterday", "99999999999999999999999", "1.5e9"}) {
    SCOPED_TRACE(damaged);
    PlayerPrefs::SetInt("TTL_Y", 10);
    PlayerPrefs::SetString("LastShutdownTime", damaged);
    earnings->ReportCurrentRevenue(1);
    EXPECT_EQ(Rope(), 10) << "nothing earned from an unreadable moment";
    EXPECT_EQ(PlayerPrefs::GetString("LastShutdownTime", ""), std::to_string(now));
  }
  // Four hours after the rewrite pay 40 onto the 10 left by the last round of the loop.
  now += 4 * kHour;
  earnings->ReportCurrentRevenue(1);
  EXPECT_EQ(Rope(), 50) << "counted from the rewrite";
}

// SetRopeCount takes an amount to add, not a new balance, so 40 and 25 make 65. A spend is all or
// nothing: 66 is refused without touching the balance, and 65 may take it down to exactly 0.
TEST_F(OfflineEarningsTest, TheRopeSetterAddsAndASpendTakesOnlyWhatIsThere) {
  PlayerPrefs::SetInt("TTL_Y", 40);
  OfflineEarnings::SetRopeCount(25);
  EXPECT_EQ(OfflineEarnings::RopeCount(), 65) << "the setter adds";
  EXPECT_FALSE(earnings->SpendRope(66));
  EXPECT_EQ(Rope(), 65);
  EXPECT_TRUE(earnings->SpendRope(65));
  EXPECT_EQ(Rope(), 0);
}

TEST_F(OfflineEarningsTest, AShortBalanceShakesTheStartButtonAndKeepsTheRope) {
  auto* powerUps = GameObject::Create("PowerUps")->AddComponent<game::PowerUpsController>();
  earnings->_powerUpsController.Reset(powerUps);
  int plays = 0;
  earnings->playButton.AddListener([&] { ++plays; });
  PlayerPrefs::SetInt("TTL_Y", 99);
  // The resting position is kept before the refused start, to prove that the shake moves the
  // button and then returns it exactly.
  const Vector3 rest = earnings->skateButton->LocalPosition();
  earnings->StartWithSkate();
  EXPECT_EQ(Rope(), 99);
  EXPECT_EQ(plays, 0);
  Frames(3);
  EXPECT_NE(earnings->skateButton->LocalPosition(), rest) << "the skate button shakes";
  Frames(20);
  EXPECT_EQ(earnings->skateButton->LocalPosition(), rest) << "and comes back to rest";

  // 119 is one short for the bike but enough for the skate, which costs 100 and leaves 19. The
  // play count reaches 1 by the skate start alone, as the refused starts do not run the play
  // control.
  PlayerPrefs::SetInt("TTL_Y", 119);
  earnings->StartWithMoto();
  EXPECT_EQ(Rope(), 119) << "the bike costs 120";
  earnings->StartWithSkate();
  EXPECT_EQ(Rope(), 19);
  EXPECT_EQ(plays, 1) << "the play control runs before the start";
}

// The balance would cover the bike, so an unchanged 500 shows that a start without its power-ups
// controller gives up before spending.
TEST_F(OfflineEarningsTest, WithoutPowerUpsAStartTakesNoRope) {
  PlayerPrefs::SetInt("TTL_Y", 500);
  earnings->StartWithMoto();
  EXPECT_EQ(Rope(), 500);
}

// This runs outside the fixture and reads the real local time. ParseTicks gives an optional value:
// a leading minus is accepted, while a space on either side makes the text unreadable.
TEST(OfflineEarningsClock, LocalTicksCountFromYearOneAndParseBack) {
  const int64_t t = OfflineEarnings::LocalTicksNow();
  // Between 2020 and 2100: the count is of 100 ns ticks from year 1, not seconds from 1970.
  EXPECT_GT(t, 637'134'336'000'000'000LL);
  EXPECT_LT(t, 662'380'416'000'000'000LL);
  EXPECT_EQ(OfflineEarnings::ParseTicks(std::to_string(t)), t);
  EXPECT_EQ(OfflineEarnings::ParseTicks("-36000000000"), -36'000'000'000LL);
  EXPECT_FALSE(OfflineEarnings::ParseTicks(" 12"));
  EXPECT_FALSE(OfflineEarnings::ParseTicks("12 "));
}

}  // namespace
