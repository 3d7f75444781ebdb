// rope-run: the game. Parses the flags, loads the project and the boot scene, and runs the frame
// loop in a window or headless.

#include <chrono>
#include <clocale>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <set>

#include "app/Boot.h"
#include "app/CastlePreview.h"
#include "app/Display.h"
#include "app/Options.h"
#include "app/Summary.h"
#include "core/DeveloperTools.h"
#include "platform/audio/AudioMixer.h"
#include "platform/core/Application.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/core/PlayerPrefs.h"
#include "platform/core/Project.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/input/InputScript.h"
#include "platform/input/InputSystem.h"
#include "platform/input/SdlInput.h"
#include "platform/render/Graphics.h"
#include "platform/render/Window.h"
#include "platform/services/RemoteConfig.h"
#include "platform/services/Services.h"
#include "services/RewardedVideoPanel.h"
#include "ui/UIManager.h"
#include "ui/UIScreenController.h"

#ifndef ROPE_DATA_DIR
#define ROPE_DATA_DIR "data"
#endif

namespace {

bool AtMainMenu() {
  game::UIManager* ui = game::UIManager::agent.Get();
  return !ui || !ui->screenController || ui->screenController->currentScreen == game::ScreenType::MainMenu;
}

bool ReachedLimit(const app::Options& o, int frames, double seconds) {
  // A long scripted run ends where a player would put the phone down: the next level stored and
  // the main menu back, past the last level's results.
  if (o.untilLevel && engine::PlayerPrefs::GetInt("LEVEL", 0) >= *o.untilLevel && AtMainMenu()) return true;
  if (o.frames) return frames >= *o.frames;
  if (o.seconds) return seconds + 1e-9 >= *o.seconds;
  return false;
}

// A --remote key the defaults file does not list is most likely a typo; it is still served (a
// newer game may read it), but said once, however often the flag names it.
void WarnUnknownRemoteKeys(const app::Options& o) {
  const std::string& file = engine::Services::Context().remote.File();
  std::error_code ec;
  if (o.remote.empty() || !std::filesystem::exists(file, ec)) return;  // Configure said it is missing
  engine::RemoteConfig defaults;
  defaults.LoadFile(file);
  std::set<std::string> warned;
  for (const auto& [key, value] : o.remote)
    if (!defaults.Has(key) && warned.insert(key).second)
      std::cerr << "rope-run: --remote " << key << ": not a key of " << defaults.File()
                << "; nothing in the game may read it\n";
}

// Hands the stand-in services what the command line asked for: remote-configuration values
// (--remote), what rewarded videos do (--ads), and the user-data folder for analytics.jsonl and
// notifications.json. A bad data/config/remote.json throws LoadError, which stops the run.
void ConfigureServices(const app::Options& o) {
  engine::ServiceConfig config;
  config.remote = o.remote;
  if (!engine::ParseAdsMode(o.ads, config.ads))
    throw engine::LoadError("--ads: unknown mode '" + o.ads + "'");
  config.userDataDir = engine::Application::PersistentDataPath();
  engine::Services::Configure(std::move(config));
  // The stand-in videos show as a panel with a countdown, in a window and on headless screenshots.
  engine::Services::SetRewardedVideoPresenter(std::make_unique<game::RewardedVideoPanel>());
  WarnUnknownRemoteKeys(o);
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
  while (!ReachedLimit(limited, frames, seconds) && !engine::Application::QuitRequested()) {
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
  while (!ReachedLimit(o, frames, seconds) && !engine::Application::QuitRequested()) {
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

// In a window the input module reads the window's events and sound goes to the audio device;
// headless runs keep the scripted input and the null audio device.
void ConnectWindowDevices(const app::Display& display) {
  if (display.headless || !display.window) return;
  engine::Window::AddEventListener([](const SDL_Event& e) { engine::input::HandleSdlEvent(e); });
  if (!engine::OpenSdlAudioDevice()) std::cerr << "rope-run: no audio device; playing without sound\n";
}

int Run(const app::Options& o) {
  engine::Runtime runtime;
  runtime.GetRandom().Seed(o.seed ? *o.seed : static_cast<unsigned long long>(std::time(nullptr)));

  std::string data = o.dataDir.empty() ? ROPE_DATA_DIR : o.dataDir;
  app::LoadProject(data);

  app::Display display;
  std::string error;
  if (!app::OpenDisplay(o, display, error)) {
    std::cerr << "rope-run: " << error << "\n";
    return 1;
  }
  ConnectWindowDevices(display);

  app::OpenUserData(o.userDataDir.empty() ? engine::Application::DefaultPersistentDataPath() : o.userDataDir);
  runtime.AddQuitHook([] { engine::PlayerPrefs::Save(); });
  ConfigureServices(o);

  // The codes are read only when developer tools are on: a player's build never loads them.
  if (o.dev || game::DeveloperTools::DeveloperBuild())
    game::DeveloperTools::Enable(game::LoadCheatCodes(engine::Project::DataPath("config/dev.json")));
  app::InstallGameSummary();
  app::StartBootScene();
  StartScriptedInput(o);
  if (o.castlePreview) app::InstallCastlePreview(*o.castlePreview);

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
  // Application::Fail logged its message when the failure happened.
  if (!engine::Application::Failure().empty()) return 1;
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
  // A windowed run without a display has nothing to show; a demo nobody asked for would run for
  // ten minutes in silence.
  if (!options.headless && !engine::Window::DisplayAvailable()) {
    std::cerr << "rope-run: no display found (DISPLAY and WAYLAND_DISPLAY are unset); pass --headless to run "
                 "without a window\n";
    return 2;
  }
  try {
    return Run(options);
  } catch (const engine::LoadError& e) {
    std::cerr << "rope-run: " << e.what() << "\n";
    return 1;
  }
}
