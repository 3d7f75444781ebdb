// A castle raid played from the shipped data the way a player meets it: level index 0 with the
// upgrades stored high enough that one shot fells the castle, the raid screen, three taps on the
// island's marks, the no-thanks, and the next level built with the raid's gems paid.

#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "tests/app/RunGame.h"
#include "tests/support/TestSupport.h"

namespace {

// Seed 1: the ball lands at about 31 s and the raid screen is up by 35 s. The marks' screen points
// (540x960, y up) are where the raid camera shows them on the island.
constexpr const char* kScript = R"([
  {"time": 2.0, "type": "click", "target": "UI/MainMenu/PlayButton"},
  {"time": 36.0, "type": "down", "x": 270, "y": 540}, {"time": 36.1, "type": "up", "x": 270, "y": 540},
  {"time": 37.0, "type": "down", "x": 88, "y": 472}, {"time": 37.1, "type": "up", "x": 88, "y": 472},
  {"time": 38.0, "type": "down", "x": 447, "y": 487}, {"time": 38.1, "type": "up", "x": 447, "y": 487},
  {"time": 44.0, "type": "click", "target": "UI/CastleRaid/Panel/Continue"},
  {"time": 52.0, "type": "click", "target": "UI/NewCharacterOffer/Panel/Close"},
  {"time": 55.0, "type": "click", "target": "UI/Win/NextRoot/Next"}])";

TEST(IslandRaidScriptedRun, AFallenCastlesThreeDigsArePaidIntoTheGemsAndTheNextLevelIsBuilt) {
  testing_support::TempDir dir;
  for (const char* key : {"FORCE_LVL", "SCALE_LVL", "SPEED_LVL"})
    ASSERT_TRUE(testing_support::WriteStoredInt(dir.str(), key, 200)) << key;
  std::string input = dir.Write("input.json", kScript);
  auto run = testing_support::RunGame("--headless --seconds 60 --seed 1 --user-data " + dir.str() +
                                      " --input " + input);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(run.err.find("Siege: the castle fell"), std::string::npos) << run.err;

  std::smatch m;
  ASSERT_TRUE(std::regex_search(run.err, m,
                                std::regex(R"(IslandLoot: raid worth (\d+); shares (\d+), (\d+), (\d+))")))
      << run.err;
  const int worth = std::stoi(m[1]);
  const int shares[3] = {std::stoi(m[2]), std::stoi(m[3]), std::stoi(m[4])};
  EXPECT_EQ(worth, 500);
  EXPECT_EQ(shares[0] + shares[1] + shares[2], 300) << "40 % of the raid stays buried";
  // Three digs, in the share order 2, 1, 0, each added as it is dug.
  std::regex dug(R"(IslandLoot: dug (\d+) gems; raid loot (\d+))");
  int digs = 0, total = 0;
  for (auto it = std::sregex_iterator(run.err.begin(), run.err.end(), dug); it != std::sregex_iterator();
       ++it) {
    ASSERT_LT(digs, 3) << run.err;
    EXPECT_EQ(std::stoi((*it)[1]), shares[2 - digs]);
    total += std::stoi((*it)[1]);
    EXPECT_EQ(std::stoi((*it)[2]), total);
    ++digs;
  }
  EXPECT_EQ(digs, 3) << run.err;
  EXPECT_NE(run.err.find("Level 2 ready"), std::string::npos) << run.err;
  ASSERT_TRUE(std::regex_search(run.out, m, std::regex(R"(level=(\d+) gems=(\d+))"))) << run.out;
  EXPECT_EQ(std::stoi(m[1]), 1);
  // The run starts with no gems and picks up a handful on the track; the reward holds the raid.
  EXPECT_GT(std::stoi(m[2]), 300 + 100);
  EXPECT_EQ(run.err.find("error"), std::string::npos) << run.err;
}

}  // namespace
