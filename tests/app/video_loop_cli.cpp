// The rewarded videos of the results screens from the shipped data, in each ads mode: the x2 video
// of the win pays the needle's multiple once, the skip video of a loss moves on a level, a video
// that fails pays nothing and leaves the game running, and with no video the video buttons ignore
// presses while the no-thanks control still works. The publisher log holds each level's start and
// end.

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "tests/app/LoopScripts.h"

namespace {

using testing_support::ClickAt;
using testing_support::kIntoTheGap;
using testing_support::kIntoTheSaw;
using testing_support::kPlay;
using testing_support::PlayFrom;
using testing_support::ReadStoredInt;
using testing_support::TempDir;

constexpr double kWinShown = 29.5;      // level index 4, tapped at 2 s
constexpr double kLoseShown = 14.0;     // level index 7 into its gap, no video on the way
constexpr double kSawLoseShown = 19.0;  // level index 6 into its saw
// With videos, the bike pickup of level index 7 plays one on the way, which holds the run 2 s more.
constexpr double kLoseShownAfterBikeVideo = 16.5;

int Count(const std::string& text, const std::string& what) {
  int n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

std::string Slurp(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

long long GemsOfTheWonRun(const std::string& ads) {
  TempDir dir;
  auto r = PlayFrom(dir, 4, ads, kWinShown, kPlay);
  EXPECT_NE(r.out.find("screen=Win"), std::string::npos) << r.out;
  return ReadStoredInt(dir.str(), "GEMS", 0);
}

TEST(VideoLoop, TheWinsVideoPaysTheNeedlesMultipleOnce) {
  const long long runGems = GemsOfTheWonRun("available");
  TempDir dir;
  auto r =
      PlayFrom(dir, 4, "available", 38, std::string(kPlay) + "," + ClickAt(kWinShown, "UI/Win/X2Button"));
  ASSERT_EQ(r.exitCode, 0) << r.err;
  std::smatch paid;
  ASSERT_TRUE(std::regex_search(r.err, paid, std::regex("Collect x(\\d+): (\\d+) gems"))) << r.err;
  EXPECT_EQ(Count(r.err, "Collect x"), 1) << r.err;
  EXPECT_EQ(Count(r.err, "rewarded (End_Level_Winnings)"), 1) << r.err;
  const int multiple = std::stoi(paid[1]);
  EXPECT_TRUE(multiple == 2 || multiple == 3 || multiple == 5) << multiple;
  EXPECT_EQ(std::stoll(paid[2]) % multiple, 0) << "a multiple of the shown reward";
  EXPECT_EQ(ReadStoredInt(dir.str(), "GEMS"), runGems + std::stoll(paid[2]));
  // The collect ends the level: the next one is built and the menu shows it.
  EXPECT_NE(r.err.find("Level 6 ready"), std::string::npos) << r.err;
  EXPECT_NE(r.out.find("screen=MainMenu"), std::string::npos) << r.out;
}

TEST(VideoLoop, AFailedWinVideoPaysNothingAndTheNextControlStillWorks) {
  const long long runGems = GemsOfTheWonRun("fail");
  TempDir plain;
  auto unpaid =
      PlayFrom(plain, 4, "fail", 40, std::string(kPlay) + "," + ClickAt(30, "UI/Win/NextRoot/Next"));
  TempDir dir;
  auto r = PlayFrom(dir, 4, "fail", 40,
                    std::string(kPlay) + "," + ClickAt(kWinShown, "UI/Win/X2Button") + "," +
                        ClickAt(kWinShown + 4.5, "UI/Win/NextRoot/Next"));
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.err.find("rewarded video 'End_Level_Winnings'"), std::string::npos) << "shown: " << r.err;
  EXPECT_EQ(r.err.find("Collect x"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("rewarded ("), std::string::npos) << r.err;
  // Only the plain reward, the same as without the video; and time ran on to the next level.
  EXPECT_EQ(ReadStoredInt(dir.str(), "GEMS"), ReadStoredInt(plain.str(), "GEMS"));
  EXPECT_GT(ReadStoredInt(dir.str(), "GEMS"), runGems);
  EXPECT_NE(r.err.find("Level 6 ready"), std::string::npos) << r.err;
  EXPECT_NE(r.out.find("screen=MainMenu"), std::string::npos) << r.out;
  EXPECT_NE(unpaid.out.find("screen=MainMenu"), std::string::npos) << unpaid.out;
}

TEST(VideoLoop, TheLosesSkipVideoShowsItsPanelAndMovesOnALevel) {
  TempDir dir;
  std::string shot = dir.file("panel.png");
  // The panel is on screen one second into the video.
  auto r = PlayFrom(
      dir, 7, "available", 24,
      std::string(kPlay) + "," + kIntoTheGap + "," + ClickAt(kLoseShownAfterBikeVideo, "UI/Lose/Skip"),
      "--screenshot " + shot + " --screenshot-at 1020");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.err.find("level failed (regular, 8)"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("rewarded (Skip_Level)"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("level skipped (regular, 8)"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("Level 9 ready"), std::string::npos) << r.err;
  EXPECT_EQ(ReadStoredInt(dir.str(), "LEVEL"), 8);
  EXPECT_NE(r.out.find("screen=MainMenu"), std::string::npos) << r.out;
  EXPECT_GT(Slurp(shot).size(), 0u) << "the screenshot of the panel was written";
}

// A death on an obstacle (not a fall) offers the revive: its video brings the runner back where
// it died, and the same level runs on to its castle.
TEST(VideoLoop, TheRevivesVideoBringsTheRunnerBackAfterASawDeath) {
  TempDir lost;
  auto shown = PlayFrom(lost, 6, "available", kSawLoseShown, std::string(kPlay) + "," + kIntoTheSaw);
  ASSERT_EQ(shown.exitCode, 0) << shown.err;
  ASSERT_NE(shown.out.find("screen=Lose"), std::string::npos) << shown.out;

  TempDir dir;
  auto r =
      PlayFrom(dir, 6, "available", 45,
               std::string(kPlay) + "," + kIntoTheSaw + "," + ClickAt(kSawLoseShown + 2.0, "UI/Lose/Revive"));
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const size_t failed = r.err.find("level failed (regular, 7)");
  const size_t revived = r.err.find("level revived (regular, 7)");
  ASSERT_NE(failed, std::string::npos) << r.err;
  ASSERT_NE(revived, std::string::npos) << r.err;
  EXPECT_LT(failed, revived);
  EXPECT_LT(r.err.find("rewarded (Skip_Level)"), revived) << "revived by the video's reward: " << r.err;
  // The revived runner reaches the castle of the same level; nothing rebuilt it.
  const size_t siege = r.err.find("Siege: engaged");
  ASSERT_NE(siege, std::string::npos) << r.err;
  EXPECT_GT(siege, revived);
  EXPECT_EQ(Count(r.err, "Level 7 ready"), 1) << r.err;
  EXPECT_EQ(ReadStoredInt(dir.str(), "LEVEL"), 6);
  EXPECT_EQ(r.out.find("screen=Lose"), std::string::npos) << r.out;
}

struct NoVideoCase {
  const char* ads;
  double skipAt;
  const char* asked;  // what the publisher says of the skip press
};

class VideoLoopWithoutAVideo : public testing::TestWithParam<NoVideoCase> {};

// Unavailable: no video is shown for the press (the poll has turned the button off; the scene's
// wiring of that is checked with the services' data). Failing: the video opens and closes unrewarded. Either
// way nothing is paid, the time scale is back at 1 and the no-thanks control builds the level again.
TEST_P(VideoLoopWithoutAVideo, NothingIsPaidAndTheNoThanksControlRetries) {
  const NoVideoCase& c = GetParam();
  TempDir dir;
  auto r = PlayFrom(dir, 7, c.ads, c.skipAt + 6.0,
                    std::string(kPlay) + "," + kIntoTheGap + "," + ClickAt(c.skipAt, "UI/Lose/Skip") + "," +
                        ClickAt(c.skipAt + 4.0, "UI/Lose/Retry"));
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.err.find("rewarded (Skip_Level)"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("level skipped"), std::string::npos) << r.err;
  if (*c.asked)
    EXPECT_NE(r.err.find(c.asked), std::string::npos) << r.err;
  else
    EXPECT_EQ(r.err.find("'Skip_Level'"), std::string::npos) << "no video for the press: " << r.err;
  EXPECT_EQ(ReadStoredInt(dir.str(), "LEVEL"), 7);
  EXPECT_EQ(Count(r.err, "Level 8 ready"), 2) << "built again: " << r.err;
  EXPECT_NE(r.out.find("screen=MainMenu"), std::string::npos) << r.out;
}

INSTANTIATE_TEST_SUITE_P(
    Modes, VideoLoopWithoutAVideo,
    testing::Values(NoVideoCase{"unavailable", kLoseShown, ""},
                    NoVideoCase{"fail", kLoseShownAfterBikeVideo, "rewarded video 'Skip_Level'"}),
    [](const testing::TestParamInfo<NoVideoCase>& info) { return std::string(info.param.ads); });

TEST(VideoLoop, ThePublisherLogHoldsEachLevelsStartAndEnd) {
  TempDir won;
  ASSERT_EQ(PlayFrom(won, 4, "unavailable", 30, kPlay).exitCode, 0);
  TempDir lost;
  ASSERT_EQ(PlayFrom(lost, 7, "unavailable", kLoseShown, std::string(kPlay) + "," + kIntoTheGap).exitCode, 0);
  struct Expect {
    const TempDir* dir;
    const char* end;
  };
  for (const Expect& e : {Expect{&won, "completed"}, Expect{&lost, "failed"}}) {
    std::string log = Slurp(e.dir->file("analytics.jsonl"));
    const int level = e.dir == &won ? 5 : 8;
    for (const char* status : {"started", e.end}) {
      std::string line = std::string(R"("event":"sdk_level","status":")") + status +
                         R"(","type":"regular","level":)" + std::to_string(level) + "}";
      EXPECT_EQ(Count(log, line), 1) << line << " in\n" << log;
    }
  }
}

}  // namespace
