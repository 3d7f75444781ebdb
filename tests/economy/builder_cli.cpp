// The castle builder from the shipped data the way a player meets it: the siege of level index 0
// pays hammers, the next level's start opens the builder, a tap builds them into the first castle
// and the builder closes; the game started again on the same user data shows that progress in the
// main menu's preview, which browses to the next castle and back.

#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "tests/app/LoopScripts.h"

namespace {

using testing_support::ClickAt;
using testing_support::kPlay;
using testing_support::RunGame;
using testing_support::TempDir;

constexpr const char* kGraphics = "UI/CastleBuilder/Content/Graphics/";

// The first castle's line as the builder shows it, with the hammers counted into it.
std::string FirstCastle(int counted, const char* mode) {
  return "Castle builder: castle 0 \"COTTAGE KEEP\" " + std::to_string(counted) + " of 100 hammers" + mode;
}

int Credited(const std::string& log) {
  std::smatch m;
  return std::regex_search(log, m, std::regex(R"(Siege: (\d+) hammers credited)")) ? std::stoi(m[1]) : -1;
}

TEST(BuilderScriptedRun, ASiegesHammersOpenTheBuilderATapBuildsThemAndARestartShowsTheProgress) {
  TempDir dir;
  // Seed 1: the attack screen is up by 34 s; the next level's start opens the builder by 50 s.
  std::string events = std::string(kPlay) + "," + ClickAt(34, "UI/CastleAttack/Panel/Continue") + "," +
                       ClickAt(42, "UI/NewCharacterOffer/Panel/Close") + "," +
                       ClickAt(45, "UI/Win/NextRoot/Next") + "," +
                       ClickAt(50, std::string(kGraphics) + "BuildTap");
  std::string input = dir.Write("siege.json", "[" + events + "]");
  auto siege = RunGame("--headless --seed 1 --seconds 58 --user-data " + dir.str() + " --input " + input);
  ASSERT_EQ(siege.exitCode, 0) << siege.err;
  const std::string& log = siege.err;
  const int hammers = Credited(log);
  ASSERT_GE(hammers, 15) << log;
  ASSERT_LT(hammers, 100) << "the first castle is not finished by one siege";
  const size_t credited = log.find("hammers credited");
  const size_t opened = log.find(FirstCastle(0, "\nScreen: CastleBuilder"));
  ASSERT_NE(opened, std::string::npos) << log;
  EXPECT_GT(opened, credited) << "the builder opens after the siege paid";
  EXPECT_GT(log.find("Level 2 ready"), opened) << "the builder opens before play is allowed";
  const std::string built = "Castle builder: " + std::to_string(hammers) + " hammers built into castle 0; " +
                            std::to_string(hammers) + " of 100, balance 0";
  const size_t spent = log.find(built);
  ASSERT_NE(spent, std::string::npos) << "the tap spends them all: " << log;
  EXPECT_NE(log.find("Screen: MainMenu", spent), std::string::npos) << "and the builder closes: " << log;
  EXPECT_NE(siege.out.find("screen=MainMenu"), std::string::npos) << siege.out;

  // Started again with no hammers: no builder before the level, the preview shows the progress.
  std::string browse = ClickAt(2, "UI/MainMenu/CastlePreview") + "," +
                       ClickAt(4, std::string(kGraphics) + "Arrows/Next") + "," +
                       ClickAt(6, std::string(kGraphics) + "Arrows/Previous");
  input = dir.Write("preview.json", "[" + browse + "]");
  auto again = RunGame("--headless --seed 1 --seconds 8 --user-data " + dir.str() + " --input " + input);
  ASSERT_EQ(again.exitCode, 0) << again.err;
  const std::string shown = FirstCastle(hammers, " (preview)");
  const size_t first = again.err.find(shown);
  ASSERT_NE(first, std::string::npos) << again.err;
  EXPECT_EQ(again.err.find("Castle builder:"), first) << "nothing opened the builder before the preview";
  const size_t next = again.err.find("Castle builder: castle 1 ", first);
  ASSERT_NE(next, std::string::npos) << again.err;
  EXPECT_NE(again.err.find("not reached (preview)", next), std::string::npos) << again.err;
  // Back on the castle being built, it is drawn as built rather than as a preview.
  EXPECT_NE(again.err.find(FirstCastle(hammers, "\n"), next), std::string::npos)
      << "browsed back: " << again.err;
  EXPECT_NE(again.out.find("screen=CastleBuilder"), std::string::npos) << again.out;
  EXPECT_EQ(again.err.find("error"), std::string::npos) << again.err;
}

}  // namespace
