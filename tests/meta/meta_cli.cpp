// The meta rooms reached in rope-run the way a player (or a developer) reaches them, from the
// shipped data: the chest room after the third key, the race challenge after a race won, the
// offline earnings at a later start, the gift from the developer tools.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>

#include "tests/app/RunGame.h"
#include "tests/support/TestSupport.h"

namespace {

using testing_support::ReadStoredInt;
using testing_support::RunGame;
using testing_support::TempDir;
using testing_support::WriteStoredInt;

// One tick is 100 ns, so an hour is 3600 s times 10,000,000 ticks, or 36,000,000,000.
constexpr long long kTicksPerHour = 36'000'000'000LL;

// Reads a preference straight from the SQLite file a run leaves in its user-data folder. A failed
// open, a failed query and an absent key all give an empty string, so a caller that needs the
// value must check for empty before parsing it.
std::string StoredString(const TempDir& dir, const std::string& key) {
  sqlite3* db = nullptr;
  std::string value;
  if (sqlite3_open((dir.str() + "/prefs.sqlite3").c_str(), &db) == SQLITE_OK) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = ?1", -1, &st, nullptr) == SQLITE_OK) {
      sqlite3_bind_text(st, 1, key.c_str(), -1, SQLITE_TRANSIENT);
      // The text belongs to the statement and dies with it, so it is copied into the string before
      // the finalize below.
      if (sqlite3_step(st) == SQLITE_ROW) value = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    }
    sqlite3_finalize(st);
  }
  // The close comes after the finalize: SQLite refuses to close a connection that still has an
  // open statement.
  sqlite3_close(db);
  return value;
}

// Overwrites a preference between two runs. The prepare fails when the prefs table does not exist,
// so a run that created the file has to come first. The result is true when the open, the prepare
// and the step have all succeeded.
bool StoreString(const TempDir& dir, const std::string& key, const std::string& value) {
  sqlite3* db = nullptr;
  bool ok = sqlite3_open((dir.str() + "/prefs.sqlite3").c_str(), &db) == SQLITE_OK;
  sqlite3_stmt* st = nullptr;
  ok =
      ok && sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO prefs(key, kind, value) VALUES (?1, 'string', ?2)",
                               -1, &st, nullptr) == SQLITE_OK;
  if (ok) {
    sqlite3_bind_text(st, 1, key.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 2, value.c_str(), -1, SQLITE_TRANSIENT);
    // An insert yields no rows, so success is SQLITE_DONE here, where the reader above waits for
    // SQLITE_ROW.
    ok = sqlite3_step(st) == SQLITE_DONE;
  }
  sqlite3_finalize(st);
  sqlite3_close(db);
  return ok;
}

// Runs the game headless on a script of timed clicks. Preferences live in the same folder as the
// script, so values stored before the call are what the game starts from, and a second call with
// the same folder continues from the first. The seed is fixed to keep runs repeatable. The length
// is passed as text, so "2.5" reaches the command line unchanged.
testing_support::RunResult PlayScripted(const TempDir& dir, const std::string& seconds,
                                        const std::string& events, const std::string& extra = "") {
  std::string input = dir.Write("input.json", events);
  return RunGame("--headless --seconds " + seconds + " --seed 1 --user-data " + dir.str() + " --input " +
                 input + " " + extra);
}

TEST(MetaRoomsRun, TheThirdKeyOpensTheChestRoomWhoseNineBoxesPayAndCloseIt) {
  TempDir dir;
  // Two keys from earlier levels; the castle level 8 holds the third on its track.
  ASSERT_TRUE(WriteStoredInt(dir.str(), "KEYS_COUNT", 2));
  ASSERT_TRUE(WriteStoredInt(dir.str(), "LEVEL", 7));
  // The JSON array stays open here: each later click adds its own leading comma, and the bracket
  // is closed after the loop.
  std::string events = R"([{"time": 2.0, "type": "click", "target": "UI/MainMenu/PlayButton"},
    {"time": 36.0, "type": "click", "target": "UI/CastleAttack/Panel/Continue"})";
  auto click = [&](int time, const std::string& target) {
    events += R"(, {"time": )" + std::to_string(time) + R"(, "type": "click", "target": "UI/ChestRoom/)" +
              target + "\"}";
  };
  // Three boxes a key each, the video for three more keys (2 s of video), and so on to the ninth.
  for (int round = 0; round < 3; ++round) {
    // Round 0 clicks at 40, 41 and 42 s. Round 1 asks for keys at 45 s and opens boxes from 50 s,
    // round 2 at 55 s and from 60 s. The five seconds between asking and the next box cover the 2
    // s video. Slots run on across rounds, so round 2 opens 6, 7 and 8.
    if (round > 0) click(35 + 10 * round, "MoreKeys");
    for (int box = 0; box < 3; ++box)
      click(40 + 10 * round + box, "Boxes/Slot" + std::to_string(3 * round + box));
  }
  events += "]";
  // The last box is clicked at 62 s, which leaves five seconds for the room to close by itself.
  auto r = PlayScripted(dir, "67", events);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("screen=Win"), std::string::npos) << "the room closed to the results: " << r.out;
  EXPECT_EQ(ReadStoredInt(dir.str(), "KEYS_COUNT"), 0) << "the room took the keys";
  EXPECT_EQ(ReadStoredInt(dir.str(), "SKIN_21"), 1) << "the best box held the first best skin";
  EXPECT_EQ(ReadStoredInt(dir.str(), "SELECTED_SKIN"), 21);
  // The level paid 10 gems before the room; its boxes 50 + 100 + 25 + 200 + 75 + 150.
  EXPECT_EQ(ReadStoredInt(dir.str(), "GEMS"), 610);
  EXPECT_NE(r.err.find("rewarded video 'More_Keys'"), std::string::npos) << "keys refilled by video";
}

// The counterpart of the test above: with ads unavailable there are no more keys to be had, so
// three boxes are opened and the room has to be left by its button.
TEST(MetaRoomsRun, APlayerWhoWatchesNoVideoLeavesTheChestRoomByItsNoThanks) {
  TempDir dir;
  ASSERT_TRUE(WriteStoredInt(dir.str(), "KEYS_COUNT", 2));
  ASSERT_TRUE(WriteStoredInt(dir.str(), "LEVEL", 7));
  // The three keys spent, the more-keys video is offered and its no-thanks follows a second later.
  auto r = PlayScripted(dir, "50", R"([{"time": 2.0, "type": "click", "target": "UI/MainMenu/PlayButton"},
    {"time": 36.0, "type": "click", "target": "UI/CastleAttack/Panel/Continue"},
    {"time": 40.0, "type": "click", "target": "UI/ChestRoom/Boxes/Slot0"},
    {"time": 41.0, "type": "click", "target": "UI/ChestRoom/Boxes/Slot1"},
    {"time": 42.0, "type": "click", "target": "UI/ChestRoom/Boxes/Slot2"},
    {"time": 46.0, "type": "click", "target": "UI/ChestRoom/NoThanks"}])",
                        "--ads unavailable");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // The run ends on the Win screen, which alone would not show that the room had opened, so the
  // log is checked for it.
  EXPECT_NE(r.err.find("Screen: ChestRoom"), std::string::npos) << r.err;
  EXPECT_NE(r.out.find("screen=Win"), std::string::npos) << "the no-thanks closed the room: " << r.out;
  EXPECT_EQ(r.err.find("rewarded video 'More_Keys'"), std::string::npos) << "no video was watched";
  EXPECT_EQ(ReadStoredInt(dir.str(), "KEYS_COUNT"), 0);
}

// RACE_STEPS is not stored beforehand, so the count goes from 0 to 1. The win itself is not the
// end of the script: the click on Next at 29 s leads to the menu, and the remaining seven seconds
// give the window time to advance there.
TEST(MetaRoomsRun, ARaceWonInTheChallengeAdvancesItsWindowOnTheNextMenu) {
  TempDir dir;
  ASSERT_TRUE(WriteStoredInt(dir.str(), "LEVEL", 9));
  ASSERT_TRUE(WriteStoredInt(dir.str(), "IS_RACE_CHALLANGE", 1));
  auto r = PlayScripted(dir, "36", R"([{"time": 2.0, "type": "click", "target": "UI/MainMenu/PlayButton"},
    {"time": 29.0, "type": "click", "target": "UI/Win/NextRoot/Next"}])");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("screen=MainMenu"), std::string::npos) << r.out;
  EXPECT_EQ(ReadStoredInt(dir.str(), "RACE_STEPS"), 1);
  EXPECT_EQ(ReadStoredInt(dir.str(), "IS_RACE_CHALLANGE"), 1) << "four races to go";
}

// Three runs share one folder. The first stores its moment, the second finds that moment five
// hours old and pays 5 x 25 = 125 rope, and the third spends 100 of it on the skate start.
TEST(MetaRoomsRun, ASecondStartFiveHoursLaterPaysTheRopeOnItsScreen) {
  TempDir dir;
  auto first = PlayScripted(dir, "2", "[]");
  ASSERT_EQ(first.exitCode, 0) << first.err;
  const std::string stored = StoredString(dir, "LastShutdownTime");
  ASSERT_FALSE(stored.empty()) << "the first start stored its moment";
  // Ageing the stored moment by 180,000,000,000 ticks stands for a five-hour wait, as these runs
  // use the real clock.
  ASSERT_TRUE(StoreString(dir, "LastShutdownTime", std::to_string(std::stoll(stored) - 5 * kTicksPerHour)));

  auto second = PlayScripted(dir, "2.5", "[]");
  ASSERT_EQ(second.exitCode, 0) << second.err;
  EXPECT_NE(second.out.find("screen=OfflineEarnings"), std::string::npos) << second.out;
  // One building (the home base) at 25 rope an hour.
  EXPECT_EQ(ReadStoredInt(dir.str(), "TTL_Y"), 125);

  // Only seconds have passed since the second run, too little for a whole rope at 25 an hour. The
  // balance is still 125, enough for the screen to show again, and the skate start leaves 25.
  auto third = PlayScripted(
      dir, "6", R"([{"time": 3.0, "type": "click", "target": "UI/OfflineEarnings/Panel/SkateButton"}])");
  ASSERT_EQ(third.exitCode, 0) << third.err;
  EXPECT_NE(third.out.find("screen=Gameplay"), std::string::npos) << "the skate start runs: " << third.out;
  EXPECT_EQ(ReadStoredInt(dir.str(), "TTL_Y"), 25);
}

// The clicks depend on each other: the settings panel brings up the developer panel, whose button
// opens the gift. The first opening gives the skin, and opening again goes through a rewarded
// video and pays gems. The amount is left open, the test asks for more than zero.
TEST(MetaRoomsRun, TheGiftFromTheDeveloperToolsOpensAndPays) {
  TempDir dir;
  auto r =
      // The developer panel shows with the settings panel.
      PlayScripted(dir, "8", R"([{"time": 1.0, "type": "click", "target": "UI/MainMenu/SettingsButton"},
    {"time": 1.5, "type": "click", "target": "SettingsPanel/DevToolsCanvas/Panel/GiftButton"},
    {"time": 2.5, "type": "click", "target": "UI/Gift/Panel/Open"},
    {"time": 4.5, "type": "click", "target": "UI/Gift/Panel/OpenAgain"}])",
                   "--dev");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(ReadStoredInt(dir.str(), "SKIN_24"), 1) << "the list's first item goes out first";
  EXPECT_EQ(ReadStoredInt(dir.str(), "SELECTED_SKIN"), 24);
  EXPECT_NE(r.err.find("rewarded video 'DefaultRewardedVideo'"), std::string::npos);
  EXPECT_GT(ReadStoredInt(dir.str(), "GEMS", 0), 0) << "the opening again paid gems";
}

}  // namespace
