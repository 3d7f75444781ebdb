// One offscreen 540x960 frame of a castle of 2,000 lit meshes plus 500 particles on this machine's
// rasterizer. Shared materials let the renderer draw each mesh/material pair instanced in one
// call; the "unique materials" variant gives every renderer its own material instance (as game
// code touching `material` does), which is one call per mesh: the baseline batching beats.

#include <benchmark/benchmark.h>

#include <iostream>

#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/Draw2D.h"
#include "platform/render/Graphics.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Window.h"

namespace {

engine::Window* TheWindow() {
  static std::string error;
  static std::unique_ptr<engine::Window> window =
      engine::Window::Open(engine::WindowMode::Offscreen, {540, 960}, "bench", error);
  if (!window) std::cerr << "bench_render: " << error << "\n";
  return window.get();
}

// A castle: walls of bricks (cubes) and towers (cylinders), 2,000 pieces in all.
void BuildCastle(bool uniqueMaterials) {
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
      if (uniqueMaterials) r->GetMaterial();
    }
  auto* cam = engine::GameObject::Create("Main Camera");
  cam->tag = "MainCamera";
  cam->GetTransform()->SetPosition({0, 14, -22});
  cam->GetTransform()->SetRotation(engine::Quat::Euler(22, 0, 0));
  cam->AddComponent<engine::Camera>()->farClipPlane = 200;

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

void Frame(benchmark::State& state, bool uniqueMaterials) {
  if (!TheWindow()) {
    state.SkipWithError("no offscreen GL context");
    return;
  }
  engine::Runtime runtime;
  runtime.GetRandom().Seed(1);
  engine::Draw2D::SetScreenSize({540, 960});
  std::string error;
  if (!engine::Graphics::Start(error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  BuildCastle(uniqueMaterials);
  runtime.Frame(1.0f / 60.0f);
  for (auto _ : state) {
    runtime.Frame(1.0f / 60.0f);
    // The frame is done when its pixels can be read: the rasterizer works asynchronously.
    benchmark::DoNotOptimize(engine::Graphics::ReadPixels());
  }
  const auto& stats = engine::Graphics::Stats();
  state.counters["draw_calls"] = stats.drawCalls;
  state.counters["triangles"] = stats.triangles;
  engine::Graphics::Stop();
}

void BM_CastleFrame_SharedMaterials(benchmark::State& state) {
  Frame(state, false);
}
void BM_CastleFrame_UniqueMaterials(benchmark::State& state) {
  Frame(state, true);
}

}  // namespace

BENCHMARK(BM_CastleFrame_SharedMaterials)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_CastleFrame_UniqueMaterials)->Unit(benchmark::kMillisecond)->MinTime(2.0);

BENCHMARK_MAIN();
