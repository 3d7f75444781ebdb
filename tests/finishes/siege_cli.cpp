// The castle loop played from the shipped data the way a player meets it: level index 0 from the
// main menu, the ball steered by a drag in flight, the shot, the damage and its hammers, the attack
// screen, its continue, and the next level built.

#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "tests/app/RunGame.h"
#include "tests/support/TestSupport.h"

namespace {

// Seed 1 on the shipped level 0: the siege engages at frame 767 and launches at frame 909; left
// alone the ball strikes the keep about four seconds later.
std::string Script(bool drag, bool playOn) {
  std::string s = R"([{"time": 2.0, "type": "click", "target": "UI/MainMenu/PlayButton"})";
  if (drag)
    s += R"(, {"frame": 925, "type": "down", "x": 270, "y": 300},
           {"frame": 930, "type": "move", "x": 310, "y": 330, "duration": 0.6},
           {"frame": 980, "type": "up", "x": 310, "y": 330})";
  if (playOn)
    s += R"(, {"time": 34.0, "type": "click", "target": "UI/CastleAttack/Panel/Continue"},
           {"time": 42.0, "type": "click", "target": "UI/NewCharacterOffer/Panel/Close"},
           {"time": 45.0, "type": "click", "target": "UI/Win/NextRoot/Next"})";
  return s + "]";
}

struct Siege {
  testing_support::RunResult run;
  float healthAfter = -1.0f;
  int hammerLines = 0;
  int hammers = 0;
};

Siege Play(bool drag, bool playOn, const char* seconds) {
  testing_support::TempDir dir;
  std::string input = dir.Write("input.json", Script(drag, playOn));
  Siege s;
  s.run = testing_support::RunGame(std::string("--headless --seconds ") + seconds + " --seed 1 --user-data " +
                                   dir.str() + " --input " + input);
  std::smatch m;
  if (std::regex_search(s.run.err, m,
                        std::regex(R"(Siege: explosion radius [0-9.]+, castle health 1 -> ([0-9.]+))")))
    s.healthAfter = std::stof(m[1]);
  std::regex credited(R"(Siege: (\d+) hammers credited)");
  for (auto it = std::sregex_iterator(s.run.err.begin(), s.run.err.end(), credited);
       it != std::sregex_iterator(); ++it) {
    ++s.hammerLines;
    s.hammers = std::stoi((*it)[1]);
  }
  return s;
}

TEST(SiegeScriptedRun, LevelZeroEndsOnTheAttackScreenWithItsHammersAndTheDragSteers) {
  Siege steered = Play(true, false, "40");
  ASSERT_EQ(steered.run.exitCode, 0) << steered.run.err;
  EXPECT_NE(steered.run.out.find("screen=CastleAttack"), std::string::npos) << steered.run.out;
  EXPECT_NE(steered.run.err.find("Siege: launched"), std::string::npos) << steered.run.err;
  ASSERT_GT(steered.healthAfter, 0.1f) << steered.run.err;
  EXPECT_LT(steered.healthAfter, 1.0f) << "the ball hit the castle";
  EXPECT_EQ(steered.hammerLines, 1) << steered.run.err;
  EXPECT_GE(steered.hammers, 15);

  Siege straight = Play(false, false, "40");
  ASSERT_EQ(straight.run.exitCode, 0) << straight.run.err;
  EXPECT_NE(straight.healthAfter, steered.healthAfter) << "the drag moved the ball off the arc";
}

TEST(SiegeScriptedRun, TheAttackScreensContinueWinsTheLevelAndBuildsTheNext) {
  Siege s = Play(true, true, "60");
  ASSERT_EQ(s.run.exitCode, 0) << s.run.err;
  EXPECT_EQ(s.hammerLines, 1) << s.run.err;
  EXPECT_NE(s.run.err.find("Level 2 ready"), std::string::npos) << s.run.err;
  std::smatch m;
  ASSERT_TRUE(std::regex_search(s.run.out, m, std::regex(R"(level=(\d+) gems=(\d+))"))) << s.run.out;
  EXPECT_EQ(std::stoi(m[1]), 1);
  EXPECT_GT(std::stoi(m[2]), 100) << "the siege's gems were paid";
  EXPECT_EQ(s.run.err.find("error"), std::string::npos) << s.run.err;
}

}  // namespace
