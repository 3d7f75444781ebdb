/*
 * Builds the exit line from replaceable provider functions kept in one static object.
 * InstallGameSummary fills them in, and SummaryLine calls them when the line is made, so it must
 * run while the preferences are still open.
 */
#include "app/Summary.h"

#include "platform/core/PlayerPrefs.h"
#include "ui/UIManager.h"
#include "ui/UIScreenController.h"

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
  // A provider wins over the stored preference. With LEVEL unset, the installed one gives "0",
  // while without a provider the field is "-".
  if (fn) return fn();
  return prefKey ? PrefOrDash(prefKey) : "-";
}
}  // namespace

void InstallGameSummary() {
  // The game reads its level and gems with a default of 0, so the summary does too.
  auto& s = Summary();
  s.level = [] { return std::to_string(engine::PlayerPrefs::GetInt("LEVEL", 0)); };
  s.gems = [] { return std::to_string(engine::PlayerPrefs::GetInt("GEMS", 0)); };
  s.screen = []() -> std::string {
    game::UIManager* ui = game::UIManager::agent.Get();
    // The UI may not exist when the line is built, for instance after an early end.
    if (!ui || !ui->screenController) return "-";
    return engine::EnumName(ui->screenController->currentScreen);
  };
}

std::string SummaryLine(int frames) {
  const auto& s = Summary();
  return "rope-run: frames=" + std::to_string(frames) + " level=" + Field(s.level, "LEVEL") +
         " gems=" + Field(s.gems, "GEMS") + " screen=" + Field(s.screen, nullptr);
}

}  // namespace app
