// The frame budget: the game's own figures against a 60 fps frame, in one table, with a plain
// peer beside ours where there is one. Every scene runs the shipped game in-process through the
// same steps as rope-run (the first level, a castle level, played from the main menu by the
// headless demo's input script):
//   start-up     from the runtime's creation to the main menu taking taps, frames back to back
//   run frame    the headless game's logic and physics per frame while the runner runs (median)
//   soft reset   the work of the frames from Restart until the next level takes taps, summed, less
//                what as many ordinary frames cost (the reset's own waits are game time, not work)
//   collapse     the tier-10 castle's DestroyAllPieces, its worst step, against plain Bullet
//   render       a 540x960 frame of the run and of the siege, drawn on the software rasterizer,
//                alternated with a plain OpenGL program drawing the same meshes instanced
// A scene whose two sides did not do the same work fails the program and prints no figure.
//
//   bench_budget [--runs N]   (default 3 headless runs; the table gives the median of their figures)

#include <epoxy/gl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/Boot.h"
#include "app/Display.h"
#include "app/Options.h"
#include "app/Registry.h"
#include "bench/CastleScenes.h"
#include "bench/PlainGl.h"
#include "core/GameManager.h"
#include "core/LevelManager.h"
#include "platform/core/Application.h"
#include "platform/core/Json.h"
#include "platform/core/PlayerPrefs.h"
#include "platform/core/Project.h"
#include "platform/core/Runtime.h"
#include "platform/input/InputScript.h"
#include "platform/input/InputSystem.h"
#include "platform/render/Camera.h"
#include "platform/render/Draw2D.h"
#include "platform/render/Graphics.h"
#include "platform/services/Services.h"
#include "platform/spline/SplineFollower.h"
#include "runners/CharacterManager.h"
#include "ui/UIManager.h"
#include "ui/UIScreenController.h"

#ifndef ROPE_DATA_DIR
#define ROPE_DATA_DIR "data"
#endif

namespace {

using Clock = std::chrono::steady_clock;

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kWidth = 540, kHeight = 960;
constexpr int kMaxFrames = 60 * 90;
// The demo's moments: the run, and the shot's impact on the castle.
constexpr int kRunFrame = 420, kSiegeFrame = 1260;
constexpr int kRenderPairs = 40;

double Ms(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0.0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

game::GameManager* Game() {
  return game::GameManager::agent.Get();
}

bool MenuTakesTaps() {
  game::UIManager* ui = game::UIManager::agent.Get();
  return Game() && Game()->canStartPlaying && ui && ui->screenController &&
         ui->screenController->currentScreen == game::ScreenType::MainMenu;
}

bool Running() {
  game::CharacterManager* player = Game() ? Game()->characterManager.Get() : nullptr;
  if (!player || !player->isPlaying || Game()->isGameOver || Game()->isFinish) return false;
  game::LevelManager* level = game::LevelManager::agent.Get();
  const engine::SplineFollower* follower = level ? level->_splineFollower.Get() : nullptr;
  return !follower || (follower->Percent() > 0.0 && follower->Percent() < 1.0);
}

bool AtLevelEnd() {
  game::UIManager* ui = game::UIManager::agent.Get();
  if (!ui || !ui->screenController) return false;
  game::ScreenType s = ui->screenController->currentScreen;
  return s == game::ScreenType::Win || s == game::ScreenType::Lose || s == game::ScreenType::CastleAttack ||
         s == game::ScreenType::CastleRaid;
}

// The shipped game started as rope-run starts it, in a fresh user-data folder, the demo's input
// playing. `render` opens an offscreen target that draws only the frames asked for.
class Session {
 public:
  explicit Session(bool render)
      : user_(std::filesystem::temp_directory_path() / ("bench_budget_" + std::to_string(::getpid()))) {
    std::filesystem::remove_all(user_);
    std::filesystem::create_directories(user_);
    started_ = Clock::now();
    runtime_.emplace();
    runtime_->GetRandom().Seed(7);
    app::LoadProject(ROPE_DATA_DIR);
    app::Options options;
    options.headless = true;
    if (render) options.screenshots.push_back({"unused.png", 1 << 30});
    if (!app::OpenDisplay(options, display_, error)) return;
    app::OpenUserData(user_.string());
    engine::ServiceConfig config;
    config.userDataDir = user_.string();
    config.ads = engine::AdsMode::Unavailable;
    engine::Services::Configure(std::move(config));
    engine::Services::Analytics().Initialize();
    app::StartBootScene();
    engine::input::SetScreenSize(options.width, options.height);
    engine::input::PlayInputScript(
        engine::input::InputScript::Load(std::string(ROPE_DATA_DIR) + "/../scripts/demo-input.json"));
  }
  ~Session() {
    if (runtime_) runtime_->SendApplicationQuit();
    engine::PlayerPrefs::Close();
    engine::Graphics::Stop();
    runtime_.reset();
    std::filesystem::remove_all(user_);
  }

  double Frame() {
    auto t0 = Clock::now();
    runtime_->Frame(kFrame);
    ++frames_;
    return Ms(Clock::now() - t0);
  }
  double SinceStart() const { return Ms(Clock::now() - started_); }
  int Frames() const { return frames_; }
  bool Failed() {
    if (error.empty() && !engine::Application::Failure().empty()) error = engine::Application::Failure();
    return !error.empty();
  }

  std::string error;

 private:
  std::filesystem::path user_;
  Clock::time_point started_;
  std::optional<engine::Runtime> runtime_;
  app::Display display_;
  int frames_ = 0;
};

struct Row {
  std::string what;
  double ours = 0, peer = -1, goal = 0;
  bool ratioGoal = false;  // the goal bounds ours / peer
  double Figure() const { return ratioGoal ? ours / peer : ours; }
  bool Met() const { return Figure() < goal || (ratioGoal && Figure() <= goal); }
};

struct Headless {
  double startup = 0, run = 0, reset = 0, resetAdded = 0, resetWorst = 0;
  int runFrames = 0, resetFrames = 0;
};

bool PlayHeadless(Headless& out, std::string& error) {
  Session game(false);
  if (game.Failed()) {
    error = game.error;
    return false;
  }
  while (!MenuTakesTaps() && game.Frames() < kMaxFrames) game.Frame();
  out.startup = game.SinceStart();
  if (!MenuTakesTaps()) {
    error = "the main menu never took taps";
    return false;
  }
  std::vector<double> run;
  bool ran = false;
  while (!AtLevelEnd() && game.Frames() < kMaxFrames && !game.Failed()) {
    bool running = Running();
    double ms = game.Frame();
    if (running) run.push_back(ms);
    ran = ran || running;
  }
  if (game.Failed() || !AtLevelEnd() || run.size() < 300) {
    error = game.Failed() ? game.error
                          : "the level did not end in the demo's run (" + std::to_string(run.size()) +
                                " running frames)";
    return false;
  }
  out.run = Median(run);
  out.runFrames = static_cast<int>(run.size());
  // A siege ends on its own screen; its continue leads to the win screen, whose next is the reset.
  if (game::UIManager::agent->screenController->currentScreen == game::ScreenType::CastleAttack) {
    Game()->Continue();
    for (int i = 0; i < 600 && !Game()->isGameOver; ++i) game.Frame();
  }
  auto t0 = Clock::now();
  Game()->Restart(false);
  double reset = Ms(Clock::now() - t0);
  int frames = 0;
  double worst = reset;
  std::vector<double> each;
  while ((Game()->isRestarting || !Game()->canStartPlaying) && frames < kMaxFrames) {
    double ms = game.Frame();
    reset += ms;
    worst = std::max(worst, ms);
    each.push_back(ms);
    ++frames;
  }
  if (!Game()->canStartPlaying || game.Failed()) {
    error = game.Failed() ? game.error : "the soft reset never made the next level playable";
    return false;
  }
  out.reset = reset;
  // Most of those frames only run the fade, as any frame would; what the reset adds is the rest.
  out.resetAdded = reset - (each.empty() ? 0.0 : Median(each) * static_cast<double>(each.size()));
  out.resetWorst = worst;
  out.resetFrames = frames;
  return true;
}

// Our frames and the plain program's, alternated (the first two pairs upload what the scene holds).
void Pairs(bench::PlainGl& plain, std::vector<double>& ours, std::vector<double>& theirs) {
  for (int i = 0; i < kRenderPairs + 2; ++i) {
    bench::TimedPair(plain, ours, theirs);
    if (i >= 2) continue;
    ours.pop_back();
    theirs.pop_back();
  }
}

// The UI's batches of the last logic frame taken out of our frames (and handed back): without
// them our frame draws the scene alone.
std::vector<engine::Draw2DBatch> TakeUi() {
  std::vector<engine::Draw2DBatch> ui = engine::Draw2D::Submitted();
  engine::Draw2D::Clear();
  return ui;
}
void GiveBackUi(std::vector<engine::Draw2DBatch> ui) {
  for (engine::Draw2DBatch& b : ui) engine::Draw2D::Submit(std::move(b));
}

// Triangles our frame draws with the cameras off (the UI alone).
long UiTriangles() {
  std::vector<engine::Camera*> on;
  for (engine::Camera* c : engine::RenderWorld::Get().cameras)
    if (c->Enabled()) on.push_back(c);
  for (engine::Camera* c : on) c->SetEnabled(false);
  engine::Graphics::RenderFrame();
  const long ui = engine::Graphics::Stats().triangles;
  for (engine::Camera* c : on) c->SetEnabled(true);
  return ui;
}

// The whole frame, ours with its UI against the plain program's scene (the 16 ms goal); then the
// same meshes on both sides, our UI off (the 1.2x goal). The plain side takes the scene as it
// stands: the logic does not run between the frames.
bool RenderPairs(const std::string& scene, std::vector<Row>& rows, std::string& error) {
  // Nothing was drawn since the start: our first frame sets the cameras up for this target (their
  // aspect), which the peer then takes over.
  engine::Graphics::RenderFrame();
  glFinish();
  engine::Camera* cam = engine::Camera::Main();
  bench::PlainGl plain;
  if (!cam || !plain.Init(*cam, kWidth, kHeight, error)) {
    if (error.empty()) error = scene + ": no main camera";
    return false;
  }
  std::vector<double> whole, theirs, sceneOnly, theirs2;
  Pairs(plain, whole, theirs);
  const long wholeTriangles = engine::Graphics::Stats().triangles, uiTriangles = UiTriangles();
  std::vector<engine::Draw2DBatch> ui = TakeUi();
  const long uiLeft = UiTriangles();
  Pairs(plain, sceneOnly, theirs2);
  const int drawCalls = engine::Graphics::Stats().drawCalls;
  const long oursTriangles = engine::Graphics::Stats().triangles;
  GiveBackUi(std::move(ui));
  const long plainTriangles = plain.Triangles();
  if (plainTriangles == 0 || oursTriangles != plainTriangles || uiLeft != 0 ||
      wholeTriangles - uiTriangles != oursTriangles) {
    error = scene + ": the two renderers drew different work: " + std::to_string(oursTriangles) + " vs " +
            std::to_string(plainTriangles) + " triangles (" + std::to_string(uiLeft) +
            " of UI left without its batches)";
    return false;
  }
  std::printf(
      "%s: %ld scene triangles on both sides (and %ld of our UI), %d of our draw calls, %zu plain draws\n",
      scene.c_str(), oursTriangles, uiTriangles, drawCalls, plain.Draws());
  rows.push_back({"rendered frame, " + scene + ", with the UI (ms)", Median(whole), Median(theirs), 16.0});
  rows.push_back({"  the same meshes: ours / plain GL", Median(sceneOnly), Median(theirs2), 1.2, true});
  return true;
}

bool Render(std::vector<Row>& rows, std::string& error) {
  Session game(true);
  if (game.Failed()) {
    error = game.error;
    return false;
  }
  while (game.Frames() < kRunFrame && !game.Failed()) game.Frame();
  if (game.Failed() || !Running()) {
    error = game.Failed() ? game.error : "the runner is not running at frame " + std::to_string(kRunFrame);
    return false;
  }
  if (!RenderPairs("run", rows, error)) return false;
  while (game.Frames() < kSiegeFrame && !game.Failed()) game.Frame();
  if (game.Failed()) {
    error = game.error;
    return false;
  }
  return RenderPairs("siege", rows, error);
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 3;
  for (int i = 1; i < argc; ++i) {
    std::string flag = argv[i];
    if (flag == "--runs" && i + 1 < argc && std::atoi(argv[i + 1]) > 0) {
      runs = std::atoi(argv[++i]);
    } else if (flag.rfind("--benchmark_", 0) == 0) {
      // make bench hands every program the benchmark library's flags; this one times itself.
    } else {
      std::fprintf(stderr, "usage: bench_budget [--runs N]\n");
      return 2;
    }
  }
  std::vector<Row> rows;
  std::vector<std::string> failures;
  try {
    std::vector<double> startup, run, reset;
    Headless h;
    for (int r = 0; r < runs; ++r) {
      std::string error;
      if (!PlayHeadless(h, error)) {
        failures.push_back("headless run: " + error);
        break;
      }
      std::printf(
          "headless run %d: start-up %.1f ms, %d running frames median %.3f ms, soft reset %.1f ms over %d "
          "frames (the heaviest %.1f ms, %.1f ms beyond ordinary frames)\n",
          r + 1, h.startup, h.runFrames, h.run, h.reset, h.resetFrames, h.resetWorst, h.resetAdded);
      startup.push_back(h.startup);
      run.push_back(h.run);
      reset.push_back(h.resetAdded);
    }
    if (failures.empty()) {
      rows.push_back({"start-up to the main menu (ms)", Median(startup), -1, 1000.0});
      rows.push_back({"headless frame, castle level's run (ms)", Median(run), -1, 0.5});
      rows.push_back({"soft reset of a level, beyond ordinary frames (ms)", Median(reset), -1, 50.0});
    }

    app::RegisterAllComponents();
    const bench::CollapseRun collapse = bench::RunCollapse();
    if (!collapse.SameWork()) {
      failures.push_back("collapse: the two sides did different work: " + collapse.Work());
    } else {
      std::printf("collapse of %d pieces: %s\n", collapse.pieces, collapse.Work().c_str());
      rows.push_back({"headless frame, tier-10 collapse, worst (ms)",
                      *std::max_element(collapse.oursMs.begin(), collapse.oursMs.end()),
                      *std::max_element(collapse.plainMs.begin(), collapse.plainMs.end()), 16.7});
    }

    std::string error;
    if (!Render(rows, error)) failures.push_back("render: " + error);
  } catch (const engine::LoadError& e) {
    failures.push_back(e.what());
  }

  std::printf("\n%-52s %10s %10s %8s  %s\n", "frame budget", "ours", "peer", "goal", "");
  for (const Row& r : rows) {
    char peer[32] = "-";
    if (r.peer >= 0) std::snprintf(peer, sizeof(peer), "%.3f", r.peer);
    if (r.ratioGoal)
      std::printf("%-52s %9.2fx %10s %7.1fx  %s\n", r.what.c_str(), r.Figure(), "", r.goal,
                  r.Met() ? "met" : "MISSED");
    else
      std::printf("%-52s %10.3f %10s %8.1f  %s\n", r.what.c_str(), r.ours, peer, r.goal,
                  r.Met() ? "met" : "MISSED");
  }
  for (const std::string& f : failures) std::fprintf(stderr, "FAILED %s\n", f.c_str());
  return failures.empty() ? 0 : 1;
}
