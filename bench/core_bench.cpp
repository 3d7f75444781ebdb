// Frame-loop overhead: what one frame costs per object with an empty Update, and per suspended
// routine.

#include <benchmark/benchmark.h>

#include "platform/core/GameObject.h"
#include "platform/core/Routine.h"
#include "platform/core/Runtime.h"

namespace {

// Each benchmark fills a fresh Runtime with its objects or routines before the timed loop, then
// times whole frames alone, so creation stays out of the figure.
struct Empty : engine::Behaviour {
  void Update() override {}
};

void BM_FrameWithEmptyUpdates(benchmark::State& state) {
  engine::Runtime rt;
  const int count = static_cast<int>(state.range(0));
  for (int i = 0; i < count; ++i) engine::GameObject::Create("o")->AddComponent<Empty>();
  rt.Frame(1.0f / 60.0f);  // run the Starts
  for (auto _ : state) rt.Frame(1.0f / 60.0f);
  // Total object-frames over elapsed seconds, inverted, gives seconds per object per frame: 100
  // frames of 10,000 objects in 0.002 s come to 2e-9, or 2 ns.
  state.counters["ns_per_object"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * count,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameWithEmptyUpdates)->Arg(10000)->Unit(benchmark::kMicrosecond);

engine::Routine WaitForever() {
  // At 60 frames a second this wait spans about 6e10 frames, so no routine resumes while being
  // measured.
  for (;;) co_await engine::WaitForSeconds(1e9f);
}

void BM_FrameWithSuspendedRoutines(benchmark::State& state) {
  engine::Runtime rt;
  const int count = static_cast<int>(state.range(0));
  // One host carries every routine, so the object count stays at one whatever the argument.
  engine::Behaviour* host = engine::GameObject::Create("host")->AddComponent<engine::Behaviour>();
  for (int i = 0; i < count; ++i) host->StartCoroutine(WaitForever());
  for (auto _ : state) rt.Frame(1.0f / 60.0f);
  state.counters["ns_per_routine"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * count,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameWithSuspendedRoutines)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
