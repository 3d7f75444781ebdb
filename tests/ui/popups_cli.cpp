// The hat offer reached the way a player meets it, from the shipped data: level index 1 carries a
// hat pickup on its track; the level's castle is hit, its continue ends the level, the hat offer
// shows the hat picked up, and its no-thanks leads to the Win screen.

#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "tests/app/RunGame.h"
#include "tests/support/TestSupport.h"

namespace {

// Seed 1: the attack screen is up by 34 s.
constexpr const char* kScript = R"([
  {"time": 2.0, "type": "click", "target": "UI/MainMenu/PlayButton"},
  {"time": 36.0, "type": "click", "target": "UI/CastleAttack/Panel/Continue"},
  {"time": 42.0, "type": "click", "target": "UI/HatOffer/HatOfferUI/Close"}])";

testing_support::RunResult Play(const std::string& dir, const std::string& input, const char* seconds) {
  return testing_support::RunGame(std::string("--headless --seconds ") + seconds + " --seed 1 --user-data " +
                                  dir + " --input " + input);
}

TEST(HatOfferScriptedRun, AHatPickedUpOnTheTrackIsOfferedAtTheLevelEndAndItsNoThanksShowsTheWinScreen) {
  testing_support::TempDir dir;
  ASSERT_TRUE(testing_support::WriteStoredInt(dir.str(), "LEVEL", 1));
  std::string input = dir.Write("input.json", kScript);
  auto run = Play(dir.str(), input, "46");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  std::smatch m;
  ASSERT_TRUE(std::regex_search(run.err, m, std::regex(R"(UIManager: the hat offer shows hat (\d+))")))
      << run.err;
  const int hat = std::stoi(m[1]);
  EXPECT_GE(hat, 6) << "a hat of the track's order";
  const size_t shown = run.err.find("UIManager: the hat offer shows hat");
  const size_t closed = run.err.find("UIManager: the hat offer closed\n");
  EXPECT_LT(shown, closed) << run.err;
  EXPECT_NE(run.out.find("level=2 gems="), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("screen=Win"), std::string::npos) << run.out;
  EXPECT_EQ(testing_support::ReadStoredInt(dir.str(), "HAT_STEPS"), 1) << "the showing advanced the step";
  EXPECT_EQ(testing_support::ReadStoredInt(dir.str(), "HAT_" + std::to_string(hat), 0), 0)
      << "declined: not the player's";
  EXPECT_EQ(run.err.find("error"), std::string::npos) << run.err;
}

}  // namespace
