// rope-run: the game. Parses the flags, loads the project and the boot scene, and runs the frame
// loop in a window or headless.

#include <clocale>
#include <cstdio>
#include <filesystem>
#include <iostream>

#include "app/Options.h"
#include "app/Registry.h"
#include "app/Summary.h"
#include "platform/core/Application.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/core/PlayerPrefs.h"
#include "platform/core/Project.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/services/Services.h"
#include "platform/input/InputScript.h"
#include "platform/input/InputSystem.h"

#ifndef ROPE_DATA_DIR
#define ROPE_DATA_DIR "data"
#endif

namespace {

bool ReachedLimit(const app::Options& o, int frames, double seconds) {
  if (o.frames) return frames >= *o.frames;
  if (o.seconds) return seconds + 1e-9 >= *o.seconds;
  return false;
}

// Hands the stand-in services what the command line asked for: remote-configuration values
// (--remote), what rewarded videos do (--ads), and the user-data folder for analytics.jsonl and
// notifications.json. A bad data/config/remote.json throws LoadError, which stops the run.
void ConfigureServices(const app::Options& o) {
  engine::ServiceConfig config;
  config.remote = o.remote;
  if (!engine::ParseAdsMode(o.ads, config.ads))
    throw engine::LoadError("--ads: unknown mode '" + o.ads + "'");
  config.userDataDir = engine::Application::persistentDataPath();
  engine::Services::Configure(std::move(config));
  // A phone's analytics session starts with the app; the game's own Initialize later is a no-op.
  engine::Services::Analytics().Initialize();
}

// --input FILE: the scripted input source. The script is read before the first frame, so a
// malformed one stops the run (LoadError) before anything plays; a click that cannot be resolved
// when it comes due ends the run through Application::Fail.
void StartScriptedInput(const app::Options& o) {
  engine::input::SetScreenSize(o.width, o.height);
  if (o.inputFile.empty()) return;
  engine::input::PlayInputScript(engine::input::InputScript::Load(o.inputFile));
}

int Run(const app::Options& o) {
  engine::Runtime runtime;
  runtime.random().Seed(o.seed ? *o.seed : static_cast<unsigned long long>(std::time(nullptr)));

  std::string data = o.dataDir.empty() ? ROPE_DATA_DIR : o.dataDir;
  engine::Project::Load(data);
  engine::Time::SetFixedDeltaTime(engine::Project::Settings().fixedTimestep);
  engine::Application::SetPersistentDataPath(o.userDataDir.empty() ? engine::Application::DefaultPersistentDataPath()
                                                                     : o.userDataDir);
  engine::PlayerPrefs::Open(engine::Application::persistentDataPath());
  runtime.AddQuitHook([] { engine::PlayerPrefs::Save(); });
  ConfigureServices(o);

  app::RegisterAllComponents();
  engine::SceneManager::LoadScene(0);
  StartScriptedInput(o);

  bool headless = o.headless;
  if (!headless) {
    std::cerr << "rope-run: this build has no window yet; running headless\n";
    headless = true;
  }

  int frames = 0;
  double seconds = 0.0;
  // Without a limit a headless run would never end; it stops after ten minutes of game time.
  app::Options limited = o;
  if (!o.frames && !o.seconds) limited.seconds = 600.0;
  while (!ReachedLimit(limited, frames, seconds) && !engine::Application::quitRequested()) {
    runtime.Frame(static_cast<float>(o.dt));
    ++frames;
    seconds += o.dt;
  }

  runtime.SendApplicationQuit();
  engine::PlayerPrefs::Save();
  std::string line = app::SummaryLine(frames);
  engine::PlayerPrefs::Close();
  if (!engine::Application::failure().empty()) {
    std::cerr << "rope-run: " << engine::Application::failure() << "\n";
    return 1;
  }
  std::cout << line << std::endl;
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  app::Options options;
  std::string error;
  if (!app::ParseOptions(argc, argv, options, error)) {
    std::cerr << "rope-run: " << error << "\n" << app::Usage();
    return 2;
  }
  if (options.help) {
    std::cout << app::Usage();
    return 0;
  }
  try {
    return Run(options);
  } catch (const engine::LoadError& e) {
    std::cerr << "rope-run: " << e.what() << "\n";
    return 1;
  }
}
