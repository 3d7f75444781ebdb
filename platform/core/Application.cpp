/*
 * Keeps process-wide application state in file-level variables and answers path, frame-rate and
 * quit queries from it. The data root is left to Project, while the other two folders are worked
 * out on first request and remembered. A failure is recorded and then takes the same route as an
 * ordinary quit.
 */
#include "platform/core/Application.h"

#include <cstdlib>
#include <filesystem>

#include "platform/core/Log.h"
#include "platform/core/Project.h"
#include "platform/core/Runtime.h"

namespace engine::Application {
namespace {
std::string g_persistent;
std::string g_temporary;
int g_targetFrameRate = -1;
bool g_quit = false;
std::string g_failure;
}  // namespace

const std::string& DataPath() {
  return Project::DataRoot();
}

void SetDataPath(const std::string& path) {
  Project::SetDataRoot(path);
}

std::string DefaultPersistentDataPath() {
  // A variable that is set but empty counts as unset, so the search goes on to HOME and finally to
  // a folder relative to the working directory.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/rope-run";
  if (const char* home = std::getenv("HOME"); home && *home)
    return std::string(home) + "/.local/share/rope-run";
  return ".rope-run";
}

const std::string& PersistentDataPath() {
  if (g_persistent.empty()) g_persistent = DefaultPersistentDataPath();
  std::error_code ec;
  // Repeated on each call so that a folder set later is created too; the error code form reports
  // failure without throwing.
  std::filesystem::create_directories(g_persistent, ec);
  return g_persistent;
}

void SetPersistentDataPath(const std::string& path) {
  g_persistent = path;
}

const std::string& TemporaryCachePath() {
  if (g_temporary.empty()) {
    std::error_code ec;
    auto tmp = std::filesystem::temp_directory_path(ec);
    g_temporary = (ec ? std::filesystem::path("/tmp") : tmp).string() + "/rope-run-cache";
    std::filesystem::create_directories(g_temporary, ec);
  }
  return g_temporary;
}

int TargetFrameRate() {
  return g_targetFrameRate;
}
void SetTargetFrameRate(int fps) {
  g_targetFrameRate = fps;
}

void Quit() {
  g_quit = true;
  if (auto* rt = Runtime::Current()) rt->quitRequested = true;
}
void Fail(const std::string& message) {
  // The first failure is kept as the cause; later ones are only logged.
  if (g_failure.empty()) g_failure = message;
  Log(message);
  Quit();
}
const std::string& Failure() {
  return g_failure;
}

bool QuitRequested() {
  return g_quit || (Runtime::Current() && Runtime::Current()->quitRequested);
}

}  // namespace engine::Application
