#include "app/Summary.h"

#include "platform/core/PlayerPrefs.h"

namespace app {

SummaryProviders& Summary() {
  static SummaryProviders providers;
  return providers;
}

namespace {
std::string PrefOrDash(const char* key) {
  if (!engine::PlayerPrefs::HasKey(key)) return "-";
  return std::to_string(engine::PlayerPrefs::GetInt(key, 0));
}
std::string Field(const std::function<std::string()>& fn, const char* prefKey) {
  if (fn) return fn();
  return prefKey ? PrefOrDash(prefKey) : "-";
}
}  // namespace

std::string SummaryLine(int frames) {
  const auto& s = Summary();
  return "rope-run: frames=" + std::to_string(frames) + " level=" + Field(s.level, "LEVEL") +
         " gems=" + Field(s.gems, "GEMS") + " screen=" + Field(s.screen, nullptr);
}

}  // namespace app
