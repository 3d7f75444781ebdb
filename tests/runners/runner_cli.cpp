// Scripted runs of rope-run: a tap starts the run on the gap level, a drag steers the runner past
// the jump pad into the gap where it falls and loses; left alone it jumps the gap and runs on.

#include <gtest/gtest.h>

#include <string>

#include "tests/app/RunGame.h"
#include "tests/support/TestSupport.h"

namespace {

// A preference store that starts on level index `level` (the gap level).
void WriteLevel(const testing_support::TempDir& userData, int level) {
  ASSERT_TRUE(testing_support::WriteStoredInt(userData.str(), "LEVEL", level));
}

testing_support::RunResult RunScripted(const testing_support::TempDir& dir, const std::string& script) {
  std::string path = dir.Write("drag.json", script);
  return testing_support::RunGame("--headless --seconds 14 --seed 1 --user-data " + dir.str() + " --input " +
                                  path);
}

constexpr const char* kTap = R"({"time": 2.0, "type": "click", "target": "UI/MainMenu/PlayButton"})";

TEST(RunnerScriptedRun, SteeredPastTheJumpPadTheRunnerFallsIntoTheGap) {
  testing_support::TempDir dir;
  WriteLevel(dir, 7);
  auto r = RunScripted(dir, std::string("[") + kTap + R"(,
      {"time": 2.5, "type": "down", "x": 270, "y": 300},
      {"time": 2.6, "type": "move", "x": 180, "y": 300, "duration": 0.4},
      {"time": 10.0, "type": "up", "x": 180, "y": 300}])");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("level=7"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("screen=Lose"), std::string::npos) << r.out;
}

TEST(RunnerScriptedRun, LeftOnTheCentreLineTheRunnerJumpsTheGap) {
  testing_support::TempDir dir;
  WriteLevel(dir, 7);
  auto r = RunScripted(dir, std::string("[") + kTap + "]");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("screen=Gameplay"), std::string::npos) << r.out;
}

}  // namespace
