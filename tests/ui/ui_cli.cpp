// The screens from the shipped data, reached the way a player reaches them: the main menu's play
// control starts the run, a loss reaches the Lose screen and its retry builds the level again.

#include <gtest/gtest.h>

#include <string>

#include "tests/app/RunGame.h"
#include "tests/support/TestSupport.h"

namespace {

constexpr const char* kPlay = R"({"time": 2.0, "type": "click", "target": "UI/MainMenu/PlayButton"})";
// Steered left past the jump pad of level index 7, the runner falls into its gap.
constexpr const char* kIntoTheGap = R"({"time": 2.5, "type": "down", "x": 270, "y": 300},
    {"time": 2.6, "type": "move", "x": 180, "y": 300, "duration": 0.4},
    {"time": 10.0, "type": "up", "x": 180, "y": 300})";

testing_support::RunResult RunScripted(const testing_support::TempDir& dir, const std::string& seconds,
                                       const std::string& script) {
  std::string path = dir.Write("input.json", script);
  // No rewarded videos: a video pickup on the way would pause the run while it plays.
  return testing_support::RunGame("--headless --seconds " + seconds +
                                  " --seed 1 --ads unavailable --user-data " + dir.str() + " --input " +
                                  path);
}

TEST(UiScreensRun, ThePlayControlOfTheMainMenuStartsTheRun) {
  testing_support::TempDir dir;
  auto idle = RunScripted(dir, "3", "[]");
  ASSERT_EQ(idle.exitCode, 0) << idle.err;
  EXPECT_NE(idle.out.find("screen=MainMenu"), std::string::npos) << idle.out;
  auto played = RunScripted(dir, "4", std::string("[") + kPlay + "]");
  ASSERT_EQ(played.exitCode, 0) << played.err;
  EXPECT_NE(played.out.find("screen=Gameplay"), std::string::npos) << played.out;
}

TEST(UiScreensRun, ALossShowsLoseAndItsRetryBuildsTheLevelAgain) {
  testing_support::TempDir dir;
  ASSERT_TRUE(testing_support::WriteStoredInt(dir.str(), "LEVEL", 7));
  auto lost = RunScripted(dir, "12", std::string("[") + kPlay + "," + kIntoTheGap + "]");
  ASSERT_EQ(lost.exitCode, 0) << lost.err;
  EXPECT_NE(lost.out.find("screen=Lose"), std::string::npos) << lost.out;

  ASSERT_TRUE(testing_support::WriteStoredInt(dir.str(), "LEVEL", 7));
  // The retry pops in 1.5 s after the loss; the bars of the bike lane the swerve crosses tear the
  // shins, so the runner reaches the gap a little late.
  auto retried = RunScripted(dir, "17",
                             std::string("[") + kPlay + "," + kIntoTheGap +
                                 R"(, {"time": 13.8, "type": "click", "target": "UI/Lose/Retry"}])");
  ASSERT_EQ(retried.exitCode, 0) << retried.err;
  EXPECT_NE(retried.out.find("level=7 "), std::string::npos) << retried.out;
  EXPECT_NE(retried.out.find("screen=MainMenu"), std::string::npos) << retried.out;
  size_t first = retried.err.find("Level 8 ready");
  EXPECT_NE(retried.err.find("Level 8 ready", first + 1), std::string::npos)
      << "built again: " << retried.err;
}

}  // namespace
