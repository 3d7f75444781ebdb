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
std::string SummaryLine(int frames);

}  // namespace app
