// rope-run: the game. Parses the flags, loads the project and the boot scene, and runs the frame
// loop in a window or headless.

#include <chrono>
#include <clocale>
#include <cstdio>
#include <filesystem>
#include <iostream>

#include "app/Display.h"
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
#include "platform/render/Graphics.h"

#ifndef ROPE_DATA_DIR
#define ROPE_DATA_DIR "data"
#endif

namespace {

bool ReachedLimit(const app::Options& o, int frames, double seconds) {
  if (o.frames) return frames >= *o.frames;
  if (o.seconds) return seconds + 1e-9 >= *o.seconds;
  return false;
}

// Headless: fixed steps of --dt. Without --frames or --seconds the run stops after the last
// screenshot frame asked for, else after ten minutes of game time.
bool RunHeadless(const app::Options& o, engine::Runtime& runtime, app::Display& display, int& frames,
                 std::string& error) {
  app::Options limited = o;
  int lastShot = app::LastScreenshotFrame(display);
  if (!o.frames && !o.seconds) {
    if (lastShot > 0)
      limited.frames = lastShot;
    else
      limited.seconds = 600.0;
  }
  double seconds = 0.0;
  while (!ReachedLimit(limited, frames, seconds) && !engine::Application::quitRequested()) {
    app::PrepareFrame(display, frames + 1);
    runtime.Frame(static_cast<float>(o.dt));
    ++frames;
    seconds += o.dt;
    if (!app::WriteDueScreenshots(display, frames, error)) return false;
  }
  return true;
}

// In a window: real time, until the window closes, the game quits or a --frames/--seconds limit.
bool RunWindowed(const app::Options& o, engine::Runtime& runtime, app::Display& display, int& frames,
                 std::string& error) {
  using Clock = std::chrono::steady_clock;
  auto last = Clock::now();
  double seconds = 0.0;
  while (!ReachedLimit(o, frames, seconds) && !engine::Application::quitRequested()) {
    if (!display.window->PollEvents()) break;
    auto now = Clock::now();
    double dt = std::chrono::duration<double>(now - last).count();
    last = now;
    runtime.Frame(static_cast<float>(dt));
    ++frames;
    seconds += dt;
    engine::Graphics::Present();
    if (!app::WriteDueScreenshots(display, frames, error)) return false;
  }
  return true;
}

int Run(const app::Options& o) {
  engine::Runtime runtime;
  runtime.random().Seed(o.seed ? *o.seed : static_cast<unsigned long long>(std::time(nullptr)));

  std::string data = o.dataDir.empty() ? ROPE_DATA_DIR : o.dataDir;
  engine::Project::Load(data);
  engine::Time::SetFixedDeltaTime(engine::Project::Settings().fixedTimestep);

  app::Display display;
  std::string error;
  if (!app::OpenDisplay(o, display, error)) {
    std::cerr << "rope-run: " << error << "\n";
    return 1;
  }

  engine::Application::SetPersistentDataPath(
      o.userDataDir.empty() ? engine::Application::DefaultPersistentDataPath() : o.userDataDir);
  engine::PlayerPrefs::Open(engine::Application::persistentDataPath());
  runtime.AddQuitHook([] { engine::PlayerPrefs::Save(); });

  app::RegisterAllComponents();
  engine::SceneManager::LoadScene(0);

  int frames = 0;
  bool ok = display.headless ? RunHeadless(o, runtime, display, frames, error)
                             : RunWindowed(o, runtime, display, frames, error);
  if (ok) ok = app::WriteRemainingScreenshots(display, frames, error);

  runtime.SendApplicationQuit();
  engine::PlayerPrefs::Save();
  std::string line = app::SummaryLine(frames);
  engine::PlayerPrefs::Close();
  engine::Graphics::Stop();
  if (!ok) {
    std::cerr << "rope-run: " << error << "\n";
    return 1;
  }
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
