// Offscreen 540x960 frames on this machine's software rasterizer. A frame ends on glFinish: the
// rasterizer works asynchronously, and a pixel readback would add a copy of the whole target that
// no shown frame pays.
//
// - CastleFrame: a castle of 2,000 lit meshes plus 500 particles. Shared materials let the
//   renderer draw each mesh/material pair instanced; "unique materials" gives every renderer its
//   own material instance with its own colour (as game code tinting `material` does), one draw
//   per object.
// - VsPlainGL: the same castle without particles, our frame alternated with a plain OpenGL peer
//   in the same process: the same meshes and the same Lit shader, one instanced draw per mesh and
//   colour, matrices uploaded every frame, the objects in view chosen once, no sorting. Counters give the
//   median of each side and their ratio (ours / plain).
// - GameFrame: the shipped boot scene with level 0, a whole game frame (logic and render).

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <iostream>
#include <vector>

#include "app/Boot.h"
#include "bench/PlainGl.h"
#include "platform/core/Application.h"
#include "platform/core/GameObject.h"
#include "platform/core/PlayerPrefs.h"
#include "platform/core/Project.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/Draw2D.h"
#include "platform/render/Graphics.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Window.h"

#ifndef ROPE_DATA_DIR
#define ROPE_DATA_DIR "data"
#endif

namespace {

constexpr int kWidth = 540, kHeight = 960;

engine::Window* TheWindow() {
  static std::string error;
  static std::unique_ptr<engine::Window> window =
      engine::Window::Open(engine::WindowMode::Offscreen, {kWidth, kHeight}, "bench", error);
  if (!window) std::cerr << "bench_render: " << error << "\n";
  return window.get();
}

// A castle: walls of bricks (cubes) and towers (cylinders), 2,000 pieces in all.
void BuildCastle(bool uniqueMaterials, bool particles) {
  std::shared_ptr<engine::Material> stone = std::make_shared<engine::Material>("Lit");
  stone->SetColor("_BaseColor", engine::Color(0.7f, 0.65f, 0.6f, 1.0f));
  std::shared_ptr<engine::Material> roof = std::make_shared<engine::Material>("Lit");
  roof->SetColor("_BaseColor", engine::Color(0.6f, 0.2f, 0.2f, 1.0f));
  int made = 0;
  for (int layer = 0; made < 2000; ++layer)
    for (int i = 0; i < 100 && made < 2000; ++i, ++made) {
      bool tower = i % 10 == 0;
      auto* g =
          engine::CreatePrimitive(tower ? engine::PrimitiveType::Cylinder : engine::PrimitiveType::Cube);
      float side = static_cast<float>(i % 25) - 12.0f;
      int wall = i / 25;
      engine::Vector3 p = wall == 0   ? engine::Vector3(side, 0, 10)
                          : wall == 1 ? engine::Vector3(side, 0, 34)
                          : wall == 2 ? engine::Vector3(-12.5f, 0, 10 + side + 12)
                                      : engine::Vector3(12.5f, 0, 10 + side + 12);
      g->GetTransform()->SetPosition(p + engine::Vector3(0, static_cast<float>(layer) * 1.0f, 0));
      g->GetTransform()->SetLocalScale({0.95f, 0.95f, 0.95f});
      auto* r = g->GetComponent<engine::MeshRenderer>();
      r->SetSharedMaterial(tower ? roof : stone);
      // Each copy gets a colour of its own, so equal values cannot share a draw on either side.
      if (uniqueMaterials)
        r->GetMaterial()->SetColor("_BaseColor",
                                   engine::Color(0.3f + 0.0003f * static_cast<float>(made), 0.65f,
                                                 0.6f - 0.0002f * static_cast<float>(made), 1.0f));
    }
  auto* cam = engine::GameObject::Create("Main Camera");
  cam->tag = "MainCamera";
  cam->GetTransform()->SetPosition({0, 14, -22});
  cam->GetTransform()->SetRotation(engine::Quat::Euler(22, 0, 0));
  cam->AddComponent<engine::Camera>()->farClipPlane = 200;
  if (!particles) return;

  auto* ps = engine::GameObject::Create("Sparks")->AddComponent<engine::ParticleSystem>();
  ps->GetTransform()->SetPosition({0, 6, 20});
  ps->Stop(true, true);
  ps->maxParticles = 500;
  ps->startLifetime = 1000;
  ps->startSpeed = 0;
  ps->shape = engine::ParticleShape::Box;
  ps->boxScale = {20, 10, 20};
  ps->startSize = 0.3f;
  ps->randomSeed = 1;
  ps->Emit(500);
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0.0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

bool StartCastle(benchmark::State& state, engine::Runtime& runtime, bool uniqueMaterials, bool particles) {
  if (!TheWindow()) {
    state.SkipWithError("no offscreen GL context");
    return false;
  }
  runtime.GetRandom().Seed(1);
  engine::Draw2D::SetScreenSize({kWidth, kHeight});
  std::string error;
  if (!engine::Graphics::Start(error)) {
    state.SkipWithError(error.c_str());
    return false;
  }
  BuildCastle(uniqueMaterials, particles);
  runtime.Frame(1.0f / 60.0f);
  glFinish();
  return true;
}

long MinorFaults() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_minflt;
}

// Draw calls and triangles of the last frame, and page faults per iteration since `faultsBefore`.
void ReportStats(benchmark::State& state, long faultsBefore) {
  state.counters["faults"] = benchmark::Counter(static_cast<double>(MinorFaults() - faultsBefore),
                                                benchmark::Counter::kAvgIterations);
  const auto& stats = engine::Graphics::Stats();
  state.counters["draw_calls"] = stats.drawCalls;
  state.counters["triangles"] = stats.triangles;
}

void CastleFrame(benchmark::State& state, bool uniqueMaterials) {
  engine::Runtime runtime;
  if (!StartCastle(state, runtime, uniqueMaterials, true)) return;
  long faults = MinorFaults();
  for (auto _ : state) {
    runtime.Frame(1.0f / 60.0f);
    glFinish();
  }
  ReportStats(state, faults);
  engine::Graphics::Stop();
}

// One iteration is one frame of each, ours first; each side is timed on its own.
void VsPlainGl(benchmark::State& state, bool uniqueMaterials) {
  engine::Runtime runtime;
  if (!StartCastle(state, runtime, uniqueMaterials, false)) return;
  engine::Camera* cam = engine::Camera::Main();
  bench::PlainGl plain;
  std::string error;
  if (!cam || !plain.Init(*cam, kWidth, kHeight, error)) {
    state.SkipWithError(cam ? error.c_str() : "no main camera");
    return;
  }
  plain.Frame();
  glFinish();
  std::vector<double> ours, theirs;
  long faults = MinorFaults();
  for (auto _ : state) {
    bench::TimedPair(plain, ours, theirs);
  }
  ReportStats(state, faults);
  double a = Median(ours), b = Median(theirs);
  state.counters["ours_ms"] = a;
  state.counters["plain_gl_ms"] = b;
  state.counters["ratio"] = b > 0 ? a / b : 0;
  state.counters["plain_draws"] = static_cast<double>(plain.Draws());
  engine::Graphics::Stop();
}

// The boot scene as the game starts it with fresh user data (level 0), after two seconds of
// loading and building the level.
void GameFrame(benchmark::State& state) {
  if (!TheWindow()) {
    state.SkipWithError("no offscreen GL context");
    return;
  }
  engine::Runtime runtime;
  runtime.GetRandom().Seed(1);
  std::filesystem::path user = std::filesystem::temp_directory_path() / "rope-run-bench-user";
  std::filesystem::remove_all(user);
  std::filesystem::create_directories(user);
  app::LoadProject(ROPE_DATA_DIR);
  engine::Draw2D::SetScreenSize({kWidth, kHeight});
  std::string error;
  if (!engine::Graphics::Start(error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  app::OpenUserData(user.string());
  app::StartBootScene();
  for (int i = 0; i < 120; ++i) runtime.Frame(1.0f / 60.0f);
  glFinish();
  long faults = MinorFaults();
  for (auto _ : state) {
    runtime.Frame(1.0f / 60.0f);
    glFinish();
  }
  ReportStats(state, faults);
  engine::PlayerPrefs::Close();
  engine::Graphics::Stop();
  std::filesystem::remove_all(user);
}

void BM_CastleFrame_SharedMaterials(benchmark::State& state) {
  CastleFrame(state, false);
}
void BM_CastleFrame_UniqueMaterials(benchmark::State& state) {
  CastleFrame(state, true);
}
void BM_VsPlainGL_SharedMaterials(benchmark::State& state) {
  VsPlainGl(state, false);
}
void BM_VsPlainGL_UniqueMaterials(benchmark::State& state) {
  VsPlainGl(state, true);
}
void BM_GameFrame_Level0(benchmark::State& state) {
  GameFrame(state);
}

}  // namespace

BENCHMARK(BM_CastleFrame_SharedMaterials)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_CastleFrame_UniqueMaterials)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_VsPlainGL_SharedMaterials)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_VsPlainGL_UniqueMaterials)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_GameFrame_Level0)->Unit(benchmark::kMillisecond)->MinTime(3.0);

BENCHMARK_MAIN();
