// The headless game's logic and physics per frame, over a scripted run of the first level at
// 60 fps: boot, a tap to start once the level is placed, the run to the finish, and the frames
// after it while the runner stands at the end of the track and the level has not ended yet. The
// game runs in-process through the same steps as rope-run --headless, with no GPU; each frame is
// timed on its own and the phases print their median and mean in milliseconds. Goal: both phases
// under 0.5 ms per frame.
//
//   bench_game [--runs N] [--after FRAMES]   (defaults: 3 runs, 300 frames after the finish)

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <numeric>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/Boot.h"
#include "app/Display.h"
#include "app/Options.h"
#include "core/GameManager.h"
#include "core/LevelManager.h"
#include "platform/core/Application.h"
#include "platform/core/Json.h"
#include "platform/core/PlayerPrefs.h"
#include "platform/core/Project.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/input/InputSystem.h"
#include "platform/services/Services.h"
#include "platform/spline/SplineFollower.h"

#ifndef ROPE_DATA_DIR
#define ROPE_DATA_DIR "data"
#endif

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kMaxBootFrames = 600;
constexpr int kMaxRunFrames = 60 * 180;
// On the play strip above the menu bar.
const engine::Vector2 kTap{270.0f, 250.0f};

struct Phase {
  std::vector<double> ms;

  double Median() const {
    if (ms.empty()) return 0.0;
    std::vector<double> sorted = ms;
    std::nth_element(sorted.begin(), sorted.begin() + static_cast<long>(sorted.size() / 2), sorted.end());
    return sorted[sorted.size() / 2];
  }
  double Mean() const {
    return ms.empty() ? 0.0 : std::accumulate(ms.begin(), ms.end(), 0.0) / static_cast<double>(ms.size());
  }
};

double TimedFrame(engine::Runtime& runtime) {
  auto start = std::chrono::steady_clock::now();
  runtime.Frame(kFrame);
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

game::GameManager* Game() {
  return game::GameManager::agent.Get();
}

// The runner has crossed the finish line or stands at the far end of its track (a run starts near
// percent 1 and runs toward 0).
bool AtTheFinish() {
  if (Game() && Game()->isFinish) return true;
  game::LevelManager* level = game::LevelManager::agent.Get();
  const engine::SplineFollower* follower = level ? level->_splineFollower.Get() : nullptr;
  return follower && (follower->Percent() <= 0.0 || follower->Percent() >= 1.0);
}

// One scripted run in a fresh user-data folder, so every run plays the first level.
bool Run(int afterFrames, Phase& running, Phase& finished) {
  std::filesystem::path user =
      std::filesystem::temp_directory_path() / ("bench_game_" + std::to_string(::getpid()));
  std::filesystem::remove_all(user);
  std::filesystem::create_directories(user);

  bool ok = true;
  {
    engine::Runtime runtime;
    runtime.GetRandom().Seed(1);
    app::LoadProject(ROPE_DATA_DIR);
    app::Options options;
    options.headless = true;
    app::Display display;
    std::string error;
    if (!app::OpenDisplay(options, display, error)) {
      std::fprintf(stderr, "bench_game: %s\n", error.c_str());
      return false;
    }
    app::OpenUserData(user.string());
    engine::ServiceConfig config;
    config.userDataDir = user.string();
    engine::Services::Configure(std::move(config));
    engine::Services::Analytics().Initialize();
    app::StartBootScene();
    engine::input::SetScreenSize(options.width, options.height);

    int frames = 0;
    while (!(Game() && Game()->canStartPlaying) && frames < kMaxBootFrames) {
      runtime.Frame(kFrame);
      ++frames;
    }
    if (!Game() || !Game()->canStartPlaying) {
      std::fprintf(stderr, "bench_game: the level was not placed within %d frames\n", kMaxBootFrames);
      ok = false;
    }
    if (ok) {
      engine::input::PointerDown(0, kTap);
      running.ms.push_back(TimedFrame(runtime));
      engine::input::PointerUp(0, kTap);
      while (Game() && !Game()->isGameOver && !AtTheFinish() &&
             static_cast<int>(running.ms.size()) < kMaxRunFrames)
        running.ms.push_back(TimedFrame(runtime));
      if (!AtTheFinish()) {
        std::fprintf(stderr, "bench_game: the runner did not reach the finish (%zu frames%s)\n",
                     running.ms.size(), Game() && Game()->isGameOver ? ", the level was lost" : "");
        ok = false;
      }
    }
    for (int i = 0; ok && i < afterFrames; ++i) finished.ms.push_back(TimedFrame(runtime));
    if (!engine::Application::Failure().empty()) {
      std::fprintf(stderr, "bench_game: the game failed: %s\n", engine::Application::Failure().c_str());
      ok = false;
    }
    runtime.SendApplicationQuit();
    engine::PlayerPrefs::Close();
  }
  std::filesystem::remove_all(user);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 3, after = 300;
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string flag = argv[i];
    int value = std::atoi(argv[i + 1]);
    if (flag == "--runs" && value > 0) {
      runs = value;
    } else if (flag == "--after" && value > 0) {
      after = value;
    } else {
      std::fprintf(stderr, "usage: bench_game [--runs N] [--after FRAMES]\n");
      return 2;
    }
  }
  std::vector<double> runningMedians, finishedMedians;
  for (int r = 0; r < runs; ++r) {
    Phase running, finished;
    try {
      if (!Run(after, running, finished)) return 1;
    } catch (const engine::LoadError& e) {
      std::fprintf(stderr, "bench_game: %s\n", e.what());
      return 1;
    }
    std::printf(
        "run %d: running %zu frames, median %.3f ms, mean %.3f ms | after the finish %zu frames, "
        "median %.3f ms, mean %.3f ms\n",
        r + 1, running.ms.size(), running.Median(), running.Mean(), finished.ms.size(), finished.Median(),
        finished.Mean());
    runningMedians.push_back(running.Median());
    finishedMedians.push_back(finished.Median());
  }
  Phase a{runningMedians}, b{finishedMedians};
  std::printf(
      "ms per 60 fps frame (median of the runs' medians): running %.3f, after the finish %.3f "
      "(goal: under 0.5 each)\n",
      a.Median(), b.Median());
  return 0;
}
