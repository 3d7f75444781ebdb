#pragma once
// The line a headless run prints at exit: "rope-run: frames=.. level=.. gems=.. screen=..".
// The game registers what it knows; a field nobody provides prints "-".

#include <functional>
#include <string>

namespace app {

struct SummaryProviders {
  std::function<std::string()> level;
  std::function<std::string()> gems;
  std::function<std::string()> screen;
};

SummaryProviders& Summary();
// What the game knows: the level and gem preferences (0 when unset) and the current screen.
void InstallGameSummary();
std::string SummaryLine(int frames);

}  // namespace app
