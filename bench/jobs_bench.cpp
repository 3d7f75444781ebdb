// The job system against a plain loop: a large parallel-for (10^6 elements) by worker count, and
// the rope tube's pattern (75 samples in batches of 2, a second job depending on the first, both
// completed at once), whose cost is all scheduling.

#include <benchmark/benchmark.h>

#include <cmath>

#include "platform/jobs/JobSystem.h"
#include "platform/jobs/NativeArray.h"

namespace {

float Work(int i) {
  return std::sin(static_cast<float>(i) * 0.001f) * std::sqrt(static_cast<float>(i));
}

void BM_SerialLoop(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  engine::NativeArray<float> out(n, engine::Allocator::Persistent);
  for (auto _ : state) {
    for (int i = 0; i < n; ++i) out.data()[i] = Work(i);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_SerialLoop)->Arg(1'000'000)->Arg(75);

// range(0): elements, range(1): workers, range(2): batch size.
void BM_ParallelFor(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  engine::JobSystem jobs(static_cast<int>(state.range(1)));
  engine::NativeArray<float> out(n, engine::Allocator::Persistent);
  float* o = out.data();
  for (auto _ : state) {
    jobs.ParallelFor(n, static_cast<int>(state.range(2)), [o](int i) { o[i] = Work(i); }).Complete();
    benchmark::DoNotOptimize(o);
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_ParallelFor)
    ->Args({1'000'000, 0, 1024})
    ->Args({1'000'000, 1, 1024})
    ->Args({1'000'000, 3, 1024})
    ->Args({1'000'000, 7, 1024})
    ->UseRealTime();

// Two dependent jobs over 75 samples, batch 2, each completed before the call returns.
void BM_RopeTubePattern(benchmark::State& state) {
  const int n = 75;
  engine::JobSystem jobs(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    engine::NativeArray<float> samples(n, engine::Allocator::TempJob);
    engine::NativeArray<float> rings(n * 7, engine::Allocator::TempJob);
    float* s = samples.data();
    float* r = rings.data();
    auto first = jobs.ParallelFor(n, 2, [s](int i) { s[i] = Work(i); });
    first.Complete();
    auto second = jobs.ParallelFor(
        n, 2,
        [s, r](int i) {
          for (int k = 0; k < 7; ++k) r[i * 7 + k] = s[i] * static_cast<float>(k);
        },
        first);
    second.Complete();
    benchmark::DoNotOptimize(r);
  }
}
BENCHMARK(BM_RopeTubePattern)->Arg(0)->Arg(1)->Arg(3)->Arg(7)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
