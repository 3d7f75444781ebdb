// The first race level (index 9) from the shipped data: a player who only taps play loses the race
// to the opponent, and one who swerves at once into the left lane takes the fever there and wins.

#include <gtest/gtest.h>

#include <string>

#include "tests/app/LoopScripts.h"

namespace {

using testing_support::kPlay;
using testing_support::PlayFrom;
using testing_support::ReadStoredInt;
using testing_support::TempDir;

constexpr int kRaceLevel = 9;
constexpr double kRaceOver = 30.0;  // both runners are home well before this
// Right after the start, over to the left lane, where the race's fever stands.
constexpr const char* kToTheFever = R"({"time": 2.1, "type": "down", "x": 270, "y": 600},
    {"time": 2.15, "type": "move", "x": 170, "y": 600, "duration": 0.25},
    {"time": 2.7, "type": "up", "x": 170, "y": 600})";

TEST(RaceLoop, LeftAloneThePlayerLosesTheRace) {
  TempDir dir;
  auto r = PlayFrom(dir, kRaceLevel, "unavailable", kRaceOver, kPlay);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.err.find("level failed (regular, 10)"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("level completed"), std::string::npos) << r.err;
  EXPECT_NE(r.out.find("screen=Lose"), std::string::npos) << r.out;
  EXPECT_EQ(ReadStoredInt(dir.str(), "LEVEL"), kRaceLevel);
}

TEST(RaceLoop, SteeredToTheFeverThePlayerWinsTheRace) {
  TempDir dir;
  auto r = PlayFrom(dir, kRaceLevel, "unavailable", kRaceOver, std::string(kPlay) + "," + kToTheFever);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.err.find("level completed (regular, 10)"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("level failed"), std::string::npos) << r.err;
  EXPECT_EQ(r.out.find("screen=Lose"), std::string::npos) << r.out;
  EXPECT_EQ(ReadStoredInt(dir.str(), "LEVEL"), kRaceLevel + 1);
}

}  // namespace
