/*
 * Runs rope-run on the shipped data and on deliberately broken copies, checking the exit code, the
 * summary line and whether an error names the place at fault. The broken-data tests fill one
 * temporary folder for --data and keep a second one for --user-data, so the shipped files are
 * never touched. CopyDataReplacing makes one change in such a copy and returns the file and line
 * that the child's message should then name.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "tests/app/RunGame.h"
#include "tests/support/TestSupport.h"

using testing_support::RunGame;
using testing_support::TempDir;

TEST(HeadlessRun, PrintsTheSummaryAndCreatesThePreferenceStore) {
  TempDir user;
  auto r = RunGame("--headless --frames 60 --seed 3 --user-data " + user.str());
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("rope-run: frames=60 level="), std::string::npos) << r.out;
  EXPECT_NE(r.out.find(" gems="), std::string::npos);
  EXPECT_NE(r.out.find(" screen="), std::string::npos);

  std::string db = user.file("prefs.sqlite3");
  ASSERT_TRUE(std::filesystem::exists(db));
  sqlite3* h = nullptr;
  // Opened read-only so that the check itself cannot create or alter the store that the run should
  // have left behind.
  ASSERT_EQ(sqlite3_open_v2(db.c_str(), &h, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  sqlite3_stmt* st = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(h, "SELECT sql FROM sqlite_master WHERE name = 'prefs';", -1, &st, nullptr),
            SQLITE_OK);
  ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
  // Copied into a string at once, because SQLite's text pointer is no longer valid after the
  // statement is finalized.
  std::string sql = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
  sqlite3_finalize(st);
  sqlite3_close(h);
  EXPECT_NE(sql.find("key TEXT PRIMARY KEY"), std::string::npos) << sql;
  EXPECT_NE(sql.find("CHECK(kind IN ('int','float','string'))"), std::string::npos) << sql;
}

TEST(HeadlessRun, SecondsLimitCountsGameTime) {
  TempDir user;
  auto r = RunGame("--headless --seconds 0.5 --dt 0.05 --user-data " + user.str());
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // 0.5 s at 0.05 s a frame makes 10 frames however fast the machine is. The space after the
  // number keeps 100 from matching.
  EXPECT_NE(r.out.find("frames=10 "), std::string::npos) << r.out;
}

TEST(HeadlessRun, BadFlagsAndBadDataExitNonZeroWithAClearMessage) {
  TempDir user, data;
  // Only project.json is copied, enough for the load to get as far as the boot scene written next.
  // The bad 'components' value stands on the second line of that text, which gives the ":2:" in
  // the expected message.
  std::filesystem::copy_file(testing_support::DataRoot() + "/project.json", data.file("project.json"));
  data.Write("scenes/boot.json",
             "{\"name\": \"Boot\",\n \"objects\": [{\"name\": \"A\", \"components\": 7}]}");
  // Exit code 2 stands for a command line that is refused, 1 for data that cannot be loaded. The
  // last case passes the user folder as the data folder, where there is no project.json.
  struct Case {
    std::string args;
    int exitCode;
    std::string message;
  } cases[] = {
      {"--bogus", 2, "unknown flag '--bogus'"},
      {"--frames ten", 2, "--frames takes a whole number"},
      {"--frames 1 --seconds 1", 2, "not both"},
      {"--size 12", 2, "--size takes WIDTHxHEIGHT"},
      {"--headless --frames 1 --data " + data.str(), 1,
       "scenes/boot.json:2: A: 'components' must be an array"},
      {"--headless --frames 1 --data " + user.str(), 1, "project.json: cannot open file"},
  };
  for (const auto& c : cases) {
    auto r = RunGame(c.args + " --user-data " + user.str());
    EXPECT_EQ(r.exitCode, c.exitCode) << c.args << "\n" << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args << "\n" << r.err;
  }
}

TEST(HeadlessRun, AMalformedSceneNamesTheLine) {
  TempDir user, data;
  std::filesystem::copy_file(testing_support::DataRoot() + "/project.json", data.file("project.json"));
  // The comma before the closing brace is on the third line, so the error has to say 3.
  data.Write("scenes/boot.json", "{\"name\": \"Boot\",\n \"objects\": [\n {\"name\": \"A\",}\n]}");
  auto r = RunGame("--headless --frames 1 --data " + data.str() + " --user-data " + user.str());
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("scenes/boot.json:3:"), std::string::npos) << r.err;
}

namespace {
// A copy of the authored data with the first `from` in `file` that stands as a whole number (not
// the start of a longer one) replaced by `to`; returns "<file>:<line>:" of the change, as an error
// about it names it.
std::string CopyDataReplacing(const TempDir& data, const std::string& file, const std::string& from,
                              const std::string& to) {
  // The whole tree is copied so that the replaced text is the only difference from the shipped
  // data.
  std::filesystem::copy(testing_support::DataRoot(), data.path(), std::filesystem::copy_options::recursive);
  std::ifstream in(data.file(file));
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // An index past the end counts as no digit, so a match at the very end of the text is accepted.
  // The cast is needed because isdigit is undefined for negative char values.
  auto digit = [&](size_t i) { return i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); };
  size_t at = text.find(from);
  // Skips matches inside a longer number: looking for "0.5", it passes over "0.55" for the digit
  // behind and "10.5" for the digit in front.
  while (at != std::string::npos && (digit(at + from.size()) || (at > 0 && digit(at - 1))))
    at = text.find(from, at + 1);
  EXPECT_NE(at, std::string::npos) << file << " has no " << from;
  // EXPECT_NE does not leave the function, and replace would throw on npos, so a failed search has
  // to return here.
  if (at == std::string::npos) return "?";
  text.replace(at, from.size(), to);
  // The temporary stream is closed at the end of this statement, so the text is on disk before the
  // caller starts the child.
  std::ofstream(data.file(file), std::ios::trunc) << text;
  return file + ":" +
         std::to_string(1 + std::count(text.begin(), text.begin() + static_cast<long>(at), '\n')) + ":";
}
}  // namespace

TEST(HeadlessRun, ANumberTooLargeForADoubleNamesTheFileAndTheLine) {
  struct Case {
    std::string file;
    std::string number;
  } cases[] = {
      {"project.json", "0.02"},
      {"scenes/game.json", "0.5"},
      {"animation/runner/dance.clip.json", "0.0"},
  };
  for (const auto& c : cases) {
    // New folders for each case, so that a run meets only its own broken number.
    TempDir user, data;
    // 1e999 is well-formed JSON but far above the largest double, about 1.8e308.
    std::string place = CopyDataReplacing(data, c.file, c.number, "1e999");
    auto r = RunGame("--headless --seconds 2 --data " + data.str() + " --user-data " + user.str());
    EXPECT_EQ(r.exitCode, 1) << c.file << "\n" << r.err;
    EXPECT_NE(r.err.find(place), std::string::npos) << place << "\n" << r.err;
    EXPECT_NE(r.err.find("number overflow parsing '1e999'"), std::string::npos) << r.err;
  }
  TempDir user;
  // Input scripts are held to the same rule; here the number is on the second line of the script.
  std::string script =
      user.Write("in.json", "[{\"frame\": 1,\n \"type\": \"key\", \"key\": \"Space\", \"x\": 1e999}]");
  auto r = RunGame("--headless --frames 3 --input " + script + " --user-data " + user.str());
  EXPECT_EQ(r.exitCode, 1) << r.err;
  EXPECT_NE(r.err.find("in.json:2:"), std::string::npos) << r.err;
}

// The first level is built from levels/level_00.json when the game scene starts.
TEST(HeadlessRun, ALevelThatCannotBeBuiltEndsTheRunNamingTheLevelTheFileAndTheObject) {
  // The first two changes make the file itself unreadable, so the messages name the file. The
  // other three leave valid JSON that asks for something that does not exist, and there the
  // messages name the level or the object within it.
  struct Case {
    std::string from, to;
    std::vector<std::string> messages;
  } cases[] = {
      {"160.0", "1e999", {"levels/level_00.json:", "number overflow parsing '1e999'"}},
      {"\"Walls\"", "\"Walls\",,", {"levels/level_00.json:", "malformed JSON"}},
      {"templates/track/gem_row.json",
       "templates/track/no_such_row.json",
       {"Level_00: template:", "no_such_row.json: cannot open file"}},
      {"meshes/road.mesh.json",
       "meshes/no_such.mesh.json",
       {"Level_00: SplineMesh: mesh 'meshes/no_such.mesh.json'", "cannot open file"}},
      {"primitive:cube",
       "primitive:cubist",
       {"Level_00/Walls: SplineMesh: mesh 'primitive:cubist'", "unknown primitive"}},
  };
  for (const auto& c : cases) {
    TempDir user, data;
    // The returned place is not used, since the messages expected for a missing asset carry no
    // line number.
    CopyDataReplacing(data, "levels/level_00.json", c.from, c.to);
    auto r = RunGame("--headless --seconds 2 --data " + data.str() + " --user-data " + user.str());
    EXPECT_EQ(r.exitCode, 1) << c.to << "\n" << r.out << r.err;
    // Each case shares this opening, whatever the cause. The level is counted from 1 here, while
    // its file is numbered from 00.
    EXPECT_NE(r.err.find("level 1 (levels/level_00.json) cannot be built: "), std::string::npos)
        << c.to << "\n"
        << r.err;
    for (const auto& m : c.messages) EXPECT_NE(r.err.find(m), std::string::npos) << m << "\n" << r.err;
    EXPECT_EQ(r.out.find("rope-run: frames="), std::string::npos) << r.out;
  }
}
