#pragma once
// The command line of rope-run.

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace app {

struct Screenshot {
  std::string file;
  int frame = -1;  // -1: the last frame of the run
};

struct Options {
  bool headless = false;
  std::optional<int> frames;
  std::optional<double> seconds;
  std::optional<int> untilLevel;  // stop once the store's LEVEL reaches it and the main menu shows
  double dt = 1.0 / 60.0;
  std::optional<unsigned long long> seed;
  std::string dataDir;
  std::string userDataDir;
  std::string inputFile;
  std::vector<Screenshot> screenshots;
  int width = 540;
  int height = 960;
  std::vector<std::pair<std::string, std::string>> remote;
  std::string ads = "available";
  std::optional<int> castlePreview;  // a castle tier, 1..10
  bool help = false;
  // Developer tools: the cheat field, the quality panel and the reward log (also on in a build
  // configured with ROPE_DEV_TOOLS).
  bool dev = false;
};

// Parses argv; on a bad flag returns false and sets `error` to one clear sentence.
bool ParseOptions(int argc, char** argv, Options& out, std::string& error);
const char* Usage();

}  // namespace app
