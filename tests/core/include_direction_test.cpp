// The include direction of the tree: the platform never includes the game, and a game header
// includes only its own folder and the folders below it (rope and prefs <- runners <- core <- the
// top folders, which do not include each other). Source files may include what they call.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "tests/support/TestSupport.h"

namespace {

namespace fs = std::filesystem;

// How low a game folder sits; a header may include a lower folder, prefs, or its own.
const std::map<std::string, int>& GameLevels() {
  static const std::map<std::string, int> levels{
      {"rope", 0}, {"prefs", 0},   {"runners", 1},       {"core", 2},     {"finishes", 3},
      {"ui", 3},   {"economy", 3}, {"customization", 3}, {"services", 3}, {"editor", 3},
  };
  return levels;
}

bool IsGameFolder(const std::string& folder) {
  return GameLevels().count(folder) != 0;
}

bool HeaderMayInclude(const std::string& from, const std::string& to) {
  if (!IsGameFolder(to) || from == to || to == "prefs") return true;
  if (from == "prefs") return false;
  return GameLevels().at(to) < GameLevels().at(from);
}

// Every include of the tree under `root` that goes against the direction, as "file:line: include".
std::vector<std::string> WrongIncludes(const fs::path& root) {
  static const std::regex include(R"(^\s*#\s*include\s*"([^/"]+)/[^"]*")");
  std::vector<std::string> wrong;
  std::vector<std::string> folders{"platform"};
  for (const auto& [folder, level] : GameLevels()) folders.push_back(folder);
  for (const std::string& folder : folders) {
    if (!fs::is_directory(root / folder)) continue;
    for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
      const std::string ext = entry.path().extension().string();
      const bool header = ext == ".h";
      if (!entry.is_regular_file() || (!header && ext != ".cpp")) continue;
      if (folder != "platform" && !header) continue;
      std::ifstream in(entry.path());
      std::string line;
      for (int number = 1; std::getline(in, line); ++number) {
        std::smatch m;
        if (!std::regex_search(line, m, include)) continue;
        const std::string to = m[1].str();
        const bool ok = folder == "platform" ? !IsGameFolder(to) : HeaderMayInclude(folder, to);
        if (!ok) {
          wrong.push_back(fs::relative(entry.path(), root).generic_string() + ":" + std::to_string(number) +
                          ": " + line);
        }
      }
    }
  }
  return wrong;
}

TEST(IncludeDirection, TheTreeIncludesOnlyDownward) {
  const std::vector<std::string> wrong = WrongIncludes(testing_support::ProjectRoot());
  for (const std::string& w : wrong) ADD_FAILURE() << "include against the direction: " << w;
  // The scan must have found the tree at all, or the check above proves nothing.
  EXPECT_TRUE(fs::exists(fs::path(testing_support::ProjectRoot()) / "core" / "GameManager.h"));
}

// A small tree with one include per file, each either allowed or against the direction.
TEST(IncludeDirection, EachWrongIncludeIsNamedByFileAndLine) {
  struct Case {
    const char* file;
    const char* include;
    bool wrong;
  };
  const std::vector<Case> cases{
      {"platform/core/A.h", "core/GameManager.h", true},  // the engine never includes the game
      {"platform/core/B.cpp", "prefs/PlayerPrefsUtility.h", true},
      {"platform/render/C.h", "platform/core/Object.h", false},
      {"rope/D.h", "runners/CharacterAnimator.h", true},  // up one
      {"rope/authoring/E.h", "core/GameManager.h", true},
      {"rope/F.h", "prefs/PlayerPrefsUtility.h", false},  // prefs sits beside rope
      {"prefs/G.h", "rope/StringPart.h", true},           // prefs includes only itself and the engine
      {"runners/H.h", "core/GameTypes.h", true},
      {"runners/I.h", "rope/StringPart.h", false},
      {"core/J.h", "ui/UIManager.h", true},
      {"core/K.h", "runners/CharacterManager.h", false},
      {"ui/L.h", "economy/CastleScript.h", true},  // the top folders do not include each other
      {"ui/M.h", "core/GameManager.h", false},
      {"editor/N.h", "rope/StringPart.h", false},
      {"ui/O.cpp", "economy/CastleScript.h", false},  // sources include what they call
      {"core/P.h", "platform/core/Component.h", false},
  };
  testing_support::TempDir tree;
  std::vector<std::string> expected;
  for (const Case& c : cases) {
    tree.Write(c.file, std::string("#pragma once\n\n#include \"") + c.include + "\"\n");
    if (c.wrong) expected.push_back(std::string(c.file) + ":3: #include \"" + c.include + "\"");
  }
  std::vector<std::string> found = WrongIncludes(tree.str());
  std::sort(found.begin(), found.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(found, expected);
}

}  // namespace
