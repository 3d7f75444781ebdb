// The rope tube rebuild: one tube of 75 samples through 25 trail nodes, inline (no workers) and on
// the job pool, and the 47 pooled tubes all rebuilt in one frame, one after another (each rebuild
// waits for its own jobs, as the swing rope does) and together (queued and built in one go, as the
// trails are), also at the low quality setting's 25 samples; the builds together also with the
// workers taking every build, however small. Goals: one tube under 20 us, 47 tubes under 1 ms.
// Times print in microseconds.

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/jobs/JobSystem.h"
#include "platform/render/MeshFilter.h"
#include "rope/RopeRenderer.h"
#include "rope/TubeQueue.h"

namespace {

using engine::Allocator;
using engine::NativeArray;
using engine::Vector3;
using engine::Vector4;

std::vector<Vector3> TrailPoints(int seed) {
  std::vector<Vector3> points;
  for (int i = 0; i < 25; ++i) {
    float t = static_cast<float>(i + seed);
    points.emplace_back(std::sin(t * 0.7f) * 0.3f, 0.2f + 0.1f * std::cos(t), -0.5f * static_cast<float>(i));
  }
  return points;
}

game::RopeRenderer* MakeTube() {
  engine::GameObject* o = engine::GameObject::Create("Rope Spline");
  o->AddComponent<engine::MeshFilter>();
  auto* rope = o->AddComponent<game::RopeRenderer>();
  rope->radius = 0.13f;
  return rope;
}

void Rebuild(game::RopeRenderer* rope, const std::vector<Vector3>& points,
             const std::vector<Vector4>& colours) {
  NativeArray<Vector3> p(points, Allocator::TempJob);
  NativeArray<Vector4> c(colours, Allocator::TempJob);
  rope->UpdateMesh(p, c);
}

void OneTube(benchmark::State& state, int workers) {
  engine::Runtime runtime;
  int before = engine::Jobs::WorkerCount();
  engine::Jobs::SetWorkerCount(workers);
  game::RopeRenderer::SAMPLE_COUNT = 75;
  game::RopeRenderer* rope = MakeTube();
  std::vector<Vector3> points = TrailPoints(0);
  std::vector<Vector4> colours(points.size(), Vector4(0.9f, 0.3f, 0.2f, 1.0f));
  for (auto _ : state) {
    Rebuild(rope, points, colours);
    benchmark::DoNotOptimize(rope->targetMesh->vertices.data());
  }
  state.counters["vertices"] = static_cast<double>(rope->targetMesh->VertexCount());
  engine::Jobs::SetWorkerCount(before);
}

void BM_RopeRenderer_UpdateMesh_Inline(benchmark::State& state) {
  OneTube(state, 0);
}
void BM_RopeRenderer_UpdateMesh_JobPool(benchmark::State& state) {
  OneTube(state, engine::JobSystem::DefaultWorkerCount());
}

// One by one, or together as a frame's emitters hand them over: queued, then built in one go with
// the two jobs spanning every tube's samples.
// `alwaysPooled`: the workers take every build, however small (below the size the game keeps for
// them), to hold the game's choice against.
void FortySevenTubes(benchmark::State& state, int workers, int samples = 75, bool together = false,
                     bool alwaysPooled = false) {
  engine::Runtime runtime;
  int before = engine::Jobs::WorkerCount();
  engine::Jobs::SetWorkerCount(workers);
  const int minPooled = game::RopeRenderer::MIN_POOLED_SAMPLES;
  if (alwaysPooled) game::RopeRenderer::MIN_POOLED_SAMPLES = 0;
  game::RopeRenderer::SAMPLE_COUNT = samples;
  std::vector<game::RopeRenderer*> tubes;
  std::vector<std::vector<Vector3>> points;
  for (int i = 0; i < 47; ++i) {
    tubes.push_back(MakeTube());
    points.push_back(TrailPoints(i));
  }
  std::vector<Vector4> colours(25, Vector4(0.9f, 0.3f, 0.2f, 1.0f));
  auto& queue = runtime.Service<game::TubeQueue>();
  for (auto _ : state) {
    for (size_t i = 0; i < 47; ++i) {
      if (!together) {
        Rebuild(tubes[i], points[i], colours);
        continue;
      }
      NativeArray<Vector3> p(points[i], Allocator::TempJob);
      NativeArray<Vector4> c(colours, Allocator::TempJob);
      queue.Queue(*tubes[i], p, c);
    }
    queue.Flush();
    benchmark::ClobberMemory();
  }
  game::RopeRenderer::SAMPLE_COUNT = 75;
  game::RopeRenderer::MIN_POOLED_SAMPLES = minPooled;
  engine::Jobs::SetWorkerCount(before);
}

void BM_RopeRenderer_47TubesOneFrame_Inline(benchmark::State& state) {
  FortySevenTubes(state, 0);
}
void BM_RopeRenderer_47TubesOneFrame_JobPool(benchmark::State& state) {
  FortySevenTubes(state, engine::JobSystem::DefaultWorkerCount());
}
void BM_RopeRenderer_47TubesOneFrame_LowQuality_Inline(benchmark::State& state) {
  FortySevenTubes(state, 0, 25);
}
void BM_RopeRenderer_47TubesOneFrame_LowQuality_JobPool(benchmark::State& state) {
  FortySevenTubes(state, engine::JobSystem::DefaultWorkerCount(), 25);
}

void BM_RopeRenderer_47TubesTogether_Inline(benchmark::State& state) {
  FortySevenTubes(state, 0, 75, true);
}
void BM_RopeRenderer_47TubesTogether_JobPool(benchmark::State& state) {
  FortySevenTubes(state, engine::JobSystem::DefaultWorkerCount(), 75, true);
}
void BM_RopeRenderer_47TubesTogether_LowQuality_Inline(benchmark::State& state) {
  FortySevenTubes(state, 0, 25, true);
}
void BM_RopeRenderer_47TubesTogether_LowQuality_JobPool(benchmark::State& state) {
  FortySevenTubes(state, engine::JobSystem::DefaultWorkerCount(), 25, true);
}

void BM_RopeRenderer_47TubesTogether_AlwaysPooled(benchmark::State& state) {
  FortySevenTubes(state, engine::JobSystem::DefaultWorkerCount(), 75, true, true);
}
void BM_RopeRenderer_47TubesTogether_LowQuality_AlwaysPooled(benchmark::State& state) {
  FortySevenTubes(state, engine::JobSystem::DefaultWorkerCount(), 25, true, true);
}

}  // namespace

BENCHMARK(BM_RopeRenderer_UpdateMesh_Inline)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RopeRenderer_UpdateMesh_JobPool)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RopeRenderer_47TubesOneFrame_Inline)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RopeRenderer_47TubesOneFrame_JobPool)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RopeRenderer_47TubesOneFrame_LowQuality_Inline)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RopeRenderer_47TubesOneFrame_LowQuality_JobPool)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RopeRenderer_47TubesTogether_Inline)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RopeRenderer_47TubesTogether_JobPool)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RopeRenderer_47TubesTogether_LowQuality_Inline)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RopeRenderer_47TubesTogether_LowQuality_JobPool)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RopeRenderer_47TubesTogether_AlwaysPooled)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RopeRenderer_47TubesTogether_LowQuality_AlwaysPooled)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
