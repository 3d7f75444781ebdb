// The loop a player goes round, from the shipped data: the main menu's play control starts the bonus
// level index 4, its finish reaches the results, their next control pays the reward and builds level
// index 5, and the main menu shows it.

#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "tests/app/LoopScripts.h"

namespace {

using testing_support::ClickAt;
using testing_support::kPlay;
using testing_support::PlayFrom;
using testing_support::ReadStoredInt;
using testing_support::TempDir;

// The roll finish of level index 4 has shown its results by 29 s of a run tapped at 2 s.
constexpr double kResultsShown = 29.5;

TEST(ScreensLoop, MenuToBonusFinishToResultsToTheNextLevelOnTheMenu) {
  TempDir dir;
  // Stopped on the results: the reward is shown, nothing of it is paid yet.
  auto results = PlayFrom(dir, 4, "unavailable", kResultsShown, kPlay);
  ASSERT_EQ(results.exitCode, 0) << results.err;
  EXPECT_NE(results.out.find("level=5 "), std::string::npos) << results.out;
  EXPECT_NE(results.out.find("screen=Win"), std::string::npos) << results.out;
  const long long gemsOfTheRun = ReadStoredInt(dir.str(), "GEMS", 0);

  TempDir loop;
  auto r =
      PlayFrom(loop, 4, "unavailable", 40, std::string(kPlay) + "," + ClickAt(30, "UI/Win/NextRoot/Next"));
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.err.find("Level 5 ready"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("Level 6 ready"), std::string::npos) << "the next level is built: " << r.err;
  EXPECT_NE(r.out.find("level=5 "), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("screen=MainMenu"), std::string::npos) << r.out;

  const long long gems = ReadStoredInt(loop.str(), "GEMS");
  std::smatch shown;
  ASSERT_TRUE(std::regex_search(r.out, shown, std::regex("gems=(\\d+)"))) << r.out;
  EXPECT_EQ(std::stoll(shown[1]), gems) << "the summary shows the stored balance";
  // The next control counted the results' reward onto the gems of the run.
  EXPECT_GT(gems, gemsOfTheRun) << r.out;
}

}  // namespace
