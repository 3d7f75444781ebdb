// The power-ups and the vehicle from the shipped data, reached from the main menu: the race's fever
// knocks its obstacle away, the magnet of level index 1 pulls in the gems by the wall, the slow
// motion of level index 15 halves the run's pace per real second and runs out while the
// skateboard's video pauses the game, and the rewarded bike of level index 7 loses its parts to
// the bars in its lane until it throws the rider off.

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "tests/app/LoopScripts.h"

namespace {

using testing_support::kPlay;
using testing_support::PlayFrom;
using testing_support::TempDir;

// Each line appears in `log`, in the order given.
::testing::AssertionResult InOrder(const std::string& log, const std::vector<std::string>& lines) {
  size_t at = 0;
  for (const auto& line : lines) {
    size_t found = log.find(line, at);
    if (found == std::string::npos)
      return ::testing::AssertionFailure() << "'" << line << "' missing after offset " << at << " in:\n"
                                           << log;
    at = found + line.size();
  }
  return ::testing::AssertionSuccess();
}

// Over to the left lane at once and kept there (the race's fever, the bike's and skateboard's spots).
std::string KeepLeft(double at) {
  return R"({"time": )" + std::to_string(at) + R"(, "type": "down", "x": 270, "y": 600},
    {"time": )" +
         std::to_string(at) + R"(, "type": "move", "x": 180, "y": 600, "duration": 0.3},
    {"time": )" +
         std::to_string(at + 0.6) + R"(, "type": "up", "x": 180, "y": 600})";
}

TEST(PowerUpsLoop, TheRaceFeverTurnsTheFigureAndKnocksItsObstacleAway) {
  TempDir dir;
  auto r = PlayFrom(dir, 9, "unavailable", 30.0, std::string(kPlay) + "," + KeepLeft(2.1));
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(InOrder(r.err, {"PowerUps: fever for 10 s, 11 limbs in the fever look",
                              "FX: obstacle 'obstacle_3' knocked away", "PowerUps: fever over"}));
  EXPECT_EQ(r.err.find("Vehicle: part lost"), std::string::npos) << r.err;
}

TEST(PowerUpsLoop, TheMagnetPullsInTheGemsByTheWallAndMissedLeavesThem) {
  TempDir withMagnet;
  auto pulled = PlayFrom(withMagnet, 1, "unavailable", 30.0, kPlay);
  ASSERT_EQ(pulled.exitCode, 0) << pulled.err;
  EXPECT_TRUE(InOrder(pulled.err, {"PowerUps: magnet for 10 s", "Magnet: 'Gem_00' in range",
                                   "Magnet: pulling 2 objects toward the runner"}));
  // The row's last gem is alone in range by then: a single object is left where it is.
  EXPECT_NE(pulled.out.find("gems=4 "), std::string::npos) << pulled.out;

  TempDir without;
  auto missed = PlayFrom(without, 1, "unavailable", 30.0, std::string(kPlay) + "," + KeepLeft(2.05));
  ASSERT_EQ(missed.exitCode, 0) << missed.err;
  EXPECT_EQ(missed.err.find("PowerUps: magnet"), std::string::npos) << missed.err;
  EXPECT_NE(missed.out.find("gems=0 "), std::string::npos) << missed.out;
}

TEST(PowerUpsLoop, SlowMotionEndingDuringTheSkateboardVideoLeavesTheGamePaused) {
  TempDir dir;
  auto r = PlayFrom(dir, 15, "available", 14.0, std::string(kPlay) + "," + KeepLeft(2.8));
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(
      InOrder(r.err, {"PowerUps: slow motion, time scale 0.5 for 5 s", "ad opened",
                      "PowerUps: slow motion over during a pause; the game stays paused", "ad closed"}));
  EXPECT_EQ(r.err.find("easing back to time scale 1"), std::string::npos) << r.err;
}

// The runner's progress lines ("Run: <units> units along the track at <real> s real, <game> s game")
// between the log offsets `from` and `to`.
struct Progress {
  double units, real, game;
};
std::vector<Progress> ProgressBetween(const std::string& log, size_t from, size_t to) {
  static const std::regex line(
      R"(Run: ([0-9.]+) units along the track at ([0-9.]+) s real, ([0-9.]+) s game)");
  std::vector<Progress> out;
  for (auto it = std::sregex_iterator(log.begin() + static_cast<long>(from),
                                      log.begin() + static_cast<long>(to), line);
       it != std::sregex_iterator(); ++it)
    out.push_back({std::stod((*it)[1]), std::stod((*it)[2]), std::stod((*it)[3])});
  return out;
}
// Units run per second of real time, and per second of game time, from the first line to the last.
std::pair<double, double> Speeds(const std::vector<Progress>& p) {
  const Progress &a = p.front(), &b = p.back();
  return {(b.units - a.units) / (b.real - a.real), (b.units - a.units) / (b.game - a.game)};
}

// Unsteered, the runner of level index 15 takes the slow motion just after the start and no video
// interrupts it: while it lasts the run covers half as much track per real second as once it is
// over, while per second of game time its pace is unchanged.
TEST(PowerUpsLoop, SlowMotionHalvesTheRunsSpeedForItsTime) {
  TempDir dir;
  auto r = PlayFrom(dir, 15, "unavailable", 14.0, kPlay);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  size_t begins = r.err.find("PowerUps: slow motion, time scale 0.5 for 5 s");
  size_t ends = r.err.find("PowerUps: slow motion over, easing back to time scale 1");
  ASSERT_NE(begins, std::string::npos) << r.err;
  ASSERT_NE(ends, std::string::npos) << r.err;
  auto during = ProgressBetween(r.err, begins, ends);
  // Two seconds at full speed, from the first line after the 0.2 s ease back (the pickup stands
  // just after the start: before it the runner is still getting up to speed).
  auto after = ProgressBetween(r.err, ends, r.err.size());
  ASSERT_GE(during.size(), 4u) << r.err;
  ASSERT_GE(after.size(), 5u) << r.err;
  after = {after.begin() + 1, after.begin() + 4};
  auto [slowReal, slowGame] = Speeds(during);
  auto [fullReal, fullGame] = Speeds(after);
  ASSERT_GT(fullReal, 5.0) << r.err;
  EXPECT_NEAR(slowReal / fullReal, 0.5, 0.05) << r.err;
  EXPECT_NEAR(slowGame / fullGame, 1.0, 0.1) << r.err;
}

TEST(PowerUpsLoop, TheRewardedBikeLosesItsPartsToTheBarsAndThrowsTheRiderOff) {
  TempDir dir;
  auto r = PlayFrom(dir, 7, "available", 12.0, std::string(kPlay) + "," + KeepLeft(2.3));
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(InOrder(r.err, {"rewarded (StartWithMoto)", "Vehicle: part lost (3 left)",
                              "Vehicle: part lost (2 left)", "Vehicle: rider thrown off"}));
  // The bars pass under the riding figure's feet: the bike's damage throws the rider off, not
  // torn limbs.
  EXPECT_EQ(r.err.find("Vehicle: the rider lost its"), std::string::npos) << r.err;
}

}  // namespace
