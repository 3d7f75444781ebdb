// 10,000 float tweens updated for 600 frames: ours (with an id and a setter callback each, in a
// full engine frame) against tweeny stepping the same 10,000 values with the same ease.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <tweeny/tweeny.h>

#include "platform/core/Runtime.h"
#include "platform/tween/Tween.h"

namespace {

constexpr int kTweens = 10000;
constexpr int kFrames = 600;
constexpr float kDt = 0.016f;       // 16 ms: tweeny steps in whole milliseconds
constexpr float kDuration = 10.0f;  // longer than the 600 frames, so every tween runs throughout

// Both sides must end where OutQuad puts 9.6 s of 10, or they did not do the same work.
bool ValuesRight(benchmark::State& state, const std::vector<float>& values) {
  const float t = kFrames * kDt / kDuration;
  const float expected = 1.0f - (1.0f - t) * (1.0f - t);
  for (float v : values)
    if (std::fabs(v - expected) > 1e-3f) {
      state.SkipWithError("tweened values are not where OutQuad puts them");
      return false;
    }
  return true;
}

void BM_OurTweens(benchmark::State& state) {
  std::vector<float> values(kTweens, 0.0f);
  int completed = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::fill(values.begin(), values.end(), 0.0f);
    auto rt = std::make_unique<engine::Runtime>();
    engine::tween::SetCapacity(kTweens, 125);  // as a game with this many tweens would
    for (int i = 0; i < kTweens; ++i) {
      float* v = &values[i];
      engine::tween::To([v] { return *v; }, [v](float x) { *v = x; }, 1.0f, kDuration)
          .SetEase(engine::tween::Ease::OutQuad)
          .SetId(i)
          .OnComplete([&completed] { ++completed; });
    }
    state.ResumeTiming();
    for (int f = 0; f < kFrames; ++f) rt->Frame(kDt);
    benchmark::DoNotOptimize(values.data());
    state.PauseTiming();
    rt.reset();
    if (!ValuesRight(state, values)) break;
    state.ResumeTiming();
  }
}

void BM_Tweeny(benchmark::State& state) {
  std::vector<float> values(kTweens, 0.0f);
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<tweeny::tween<float>> tweens;
    tweens.reserve(kTweens);
    for (int i = 0; i < kTweens; ++i)
      tweens.push_back(tweeny::from(0.0f)
                           .to(1.0f)
                           .during(static_cast<uint32_t>(kDuration * 1000.0f))
                           .via(tweeny::easing::quadraticOut));
    state.ResumeTiming();
    for (int f = 0; f < kFrames; ++f)
      for (int i = 0; i < kTweens; ++i) values[i] = tweens[i].step(static_cast<uint32_t>(kDt * 1000.0f));
    benchmark::DoNotOptimize(values.data());
    state.PauseTiming();
    if (!ValuesRight(state, values)) break;
    state.ResumeTiming();
  }
}

// Repeated, and compared by their medians: a shared machine is noisy.
BENCHMARK(BM_OurTweens)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_Tweeny)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Prints the usual table, then the two per-update costs and their ratio.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs)
      if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median" && !r.error_occurred)
        perUpdateUs_[r.run_name.function_name] = r.GetAdjustedRealTime() * 1000.0 / kFrames;  // ms -> us
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    auto ours = perUpdateUs_.find("BM_OurTweens"), peer = perUpdateUs_.find("BM_Tweeny");
    if (ours == perUpdateUs_.end() || peer == perUpdateUs_.end()) return;
    std::printf("\n%d float tweens, %d frames, OutQuad (medians of 5 runs)\n", kTweens, kFrames);
    std::printf("  ours   per update: %9.1f us (engine frame, ids, setter and complete callbacks)\n",
                ours->second);
    std::printf("  tweeny per update: %9.1f us\n", peer->second);
    std::printf("  ratio ours / tweeny: %.3f (goal: <= 1)\n", ours->second / peer->second);
  }

 private:
  std::map<std::string, double> perUpdateUs_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
