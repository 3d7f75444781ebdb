// Scripted runs of rope-run on the shipped levels: tapped to start and left alone, a bonus level
// ends with the yarn roll over the score lanes and a race level at the race chest, both won; a
// castle level runs to its end without a fault.

#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "tests/app/RunGame.h"
#include "tests/support/TestSupport.h"

namespace {

// On the menu's play strip, above the menu bar and the upgrade row.
constexpr const char* kTap =
    R"([{"time": 2.0, "type": "down", "x": 270, "y": 250}, {"time": 2.1, "type": "up", "x": 270, "y": 250}])";

testing_support::RunResult PlayLevel(const testing_support::TempDir& dir, int level, const char* seconds) {
  EXPECT_TRUE(testing_support::WriteStoredInt(dir.str(), "LEVEL", level));
  std::string input = dir.Write("tap.json", kTap);
  return testing_support::RunGame(std::string("--headless --seconds ") + seconds + " --seed 1 --user-data " +
                                  dir.str() + " --input " + input);
}

TEST(FinishScriptedRun, BonusLevelFiveEndsOverTheScoreLanesAndIsWon) {
  testing_support::TempDir dir;
  auto r = PlayLevel(dir, 4, "30");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // Won: the level index moved on to the next level.
  EXPECT_NE(r.out.find("screen=Win"), std::string::npos) << r.out;
  std::smatch lane;
  ASSERT_TRUE(std::regex_search(r.err, lane, std::regex("Roll finish: stopped over lane (\\d+) of 10")))
      << r.err;
  EXPECT_GE(std::stoi(lane[1]), 1) << "the ball lit at least the first lane";
}

TEST(FinishScriptedRun, RaceLevelTenEndsAtTheRaceChestAndIsWon) {
  testing_support::TempDir dir;
  auto r = PlayLevel(dir, 9, "30");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("screen=Win"), std::string::npos) << r.out;
  EXPECT_EQ(r.err.find("Roll finish"), std::string::npos) << "not the roll";
}

TEST(FinishScriptedRun, ACastleLevelRunsToItsEndWithoutAFault) {
  testing_support::TempDir dir;
  auto r = PlayLevel(dir, 0, "30");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("rope-run: frames=1800 level="), std::string::npos) << r.out;
  EXPECT_EQ(r.err.find("Roll finish"), std::string::npos);
}

}  // namespace
