/*
 * Boots the game headless on an empty user-data folder and reads from its log which level template
 * was made ready.
 */
#include <gtest/gtest.h>

#include "tests/app/RunGame.h"
#include "tests/support/TestSupport.h"

using testing_support::RunGame;
using testing_support::TempDir;

TEST(GameBoot, BootsIntoTheGameSceneWithTheFirstLevelReady) {
  TempDir user;
  auto r = RunGame("--headless --seconds 3 --seed 1 --user-data " + user.str());
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("level=0 gems=0 screen=MainMenu"), std::string::npos) << r.out;
  EXPECT_NE(r.err.find("Level 1 ready (Level_00)"), std::string::npos) << r.err;
}

// Differs from the run above only in the remote value, so the _B template must come from that
// switch.
TEST(GameBoot, TheRemoteSwitchTwoSwapsInTheOverrideTemplates) {
  TempDir user;
  auto r = RunGame("--headless --seconds 3 --seed 1 --remote BalanceStartStop=2 --user-data " + user.str());
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.err.find("Level 1 ready (Level_00_B)"), std::string::npos) << r.err;
}
