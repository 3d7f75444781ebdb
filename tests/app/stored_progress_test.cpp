#include <gtest/gtest.h>

#include <string>

#include "tests/app/RunGame.h"
#include "tests/support/TestSupport.h"

using testing_support::RunGame;
using testing_support::TempDir;

namespace {

int Count(const std::string& text, const std::string& needle) {
  int n = 0;
  for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++n;
  return n;
}

}  // namespace

TEST(StoredProgress, ALevelIndexOutsideTheListBootsClampedWithOneLogLine) {
  struct Case {
    long long stored;
    std::string ready;
  } cases[] = {{-1, "Level 1 ready (Level_00)"}, {2147483647, "Level 2147483647 ready (Level_21)"}};
  for (const auto& c : cases) {
    TempDir user;
    ASSERT_TRUE(testing_support::WriteStoredInt(user.str(), "LEVEL", c.stored));
    auto r = RunGame("--headless --seconds 3 --seed 1 --user-data " + user.str());
    EXPECT_EQ(r.exitCode, 0) << c.stored << "\n" << r.err;
    EXPECT_EQ(Count(r.err, "stored 'LEVEL'"), 1) << r.err;
    EXPECT_EQ(Count(r.err, "runtime error"), 0) << r.err;
    EXPECT_EQ(Count(r.err, "Sanitizer"), 0) << r.err;
    EXPECT_NE(r.err.find(c.ready), std::string::npos) << r.err;
  }
}

TEST(StoredProgress, ATapAfterTheFigureDiedStartsNoRun) {
  TempDir user, input;
  ASSERT_TRUE(testing_support::WriteStoredInt(user.str(), "LEVEL", 7));  // scissors on the right, then a gap
  // Tap the play strip (above the menu bar and the upgrade row), hold the runner against the right
  // wall into the scissors, then tap the bottom of the screen well after the loss.
  std::string events = input.Write("input.json", R"([
    {"time": 2.0, "type": "down", "x": 270, "y": 250}, {"time": 2.1, "type": "up", "x": 270, "y": 250},
    {"time": 2.5, "type": "down", "x": 270, "y": 500},
    {"time": 2.6, "type": "move", "x": 540, "y": 500, "duration": 0.5},
    {"time": 12.0, "type": "up", "x": 540, "y": 500},
    {"time": 16.0, "type": "down", "x": 270, "y": 30}, {"time": 16.1, "type": "up", "x": 270, "y": 30}])");
  auto r = RunGame("--headless --seconds 20 --seed 1 --input " + events + " --user-data " + user.str());
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // Still on the lose screen: a started run would have switched to the gameplay screen.
  EXPECT_NE(r.out.find("level=7 gems=0 screen=Lose"), std::string::npos) << r.out;
}
