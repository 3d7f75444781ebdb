// 10,000 float tweens updated for 600 frames: ours (each with an id, a setter callback and a
// complete callback, advanced by full engine frames) against tweeny stepping the same 10,000 values
// with the same ease. The ratio comes from runs that alternate the two, so a busy machine slows
// both alike.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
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

struct Ours {
  std::vector<float> values = std::vector<float>(kTweens, 0.0f);
  int completed = 0;
  std::unique_ptr<engine::Runtime> rt;

  void SetUp() {
    std::fill(values.begin(), values.end(), 0.0f);
    rt.reset();
    rt = std::make_unique<engine::Runtime>();
    engine::tween::SetCapacity(kTweens, 125);  // as a game with this many tweens would
    for (int i = 0; i < kTweens; ++i) {
      float* v = &values[i];
      engine::tween::To([v] { return *v; }, [v](float x) { *v = x; }, 1.0f, kDuration)
          .SetEase(engine::tween::Ease::OutQuad)
          .SetId(i)
          .OnComplete([this] { ++completed; });
    }
  }
  void Run() {
    for (int f = 0; f < kFrames; ++f) rt->Frame(kDt);
    benchmark::DoNotOptimize(values.data());
  }
};

struct Peer {
  std::vector<float> values = std::vector<float>(kTweens, 0.0f);
  std::vector<tweeny::tween<float>> tweens;

  void SetUp() {
    tweens.clear();
    tweens.reserve(kTweens);
    for (int i = 0; i < kTweens; ++i)
      tweens.push_back(tweeny::from(0.0f)
                           .to(1.0f)
                           .during(static_cast<uint32_t>(kDuration * 1000.0f))
                           .via(tweeny::easing::quadraticOut));
  }
  void Run() {
    const auto step = static_cast<uint32_t>(kDt * 1000.0f);
    for (int f = 0; f < kFrames; ++f)
      for (int i = 0; i < kTweens; ++i) values[i] = tweens[i].step(step);
    benchmark::DoNotOptimize(values.data());
  }
};

template <class Side>
void BM_Alone(benchmark::State& state) {
  Side side;
  for (auto _ : state) {
    state.PauseTiming();
    side.SetUp();
    state.ResumeTiming();
    side.Run();
    state.PauseTiming();
    const bool right = ValuesRight(state, side.values);
    state.ResumeTiming();
    if (!right) break;
  }
}

template <class Side>
double MicrosecondsPerUpdate(Side& side) {
  side.SetUp();
  const auto start = std::chrono::steady_clock::now();
  side.Run();
  const std::chrono::duration<double, std::micro> took = std::chrono::steady_clock::now() - start;
  return took.count() / kFrames;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0.0 : v[v.size() / 2];
}

void BM_SideBySide(benchmark::State& state) {
  Ours ours;
  Peer peer;
  std::vector<double> oursUs, peerUs, ratios;
  bool oursFirst = true;
  for (auto _ : state) {
    double a = 0.0, b = 0.0;
    if (oursFirst) {
      a = MicrosecondsPerUpdate(ours);
      b = MicrosecondsPerUpdate(peer);
    } else {
      b = MicrosecondsPerUpdate(peer);
      a = MicrosecondsPerUpdate(ours);
    }
    oursFirst = !oursFirst;
    if (!ValuesRight(state, ours.values) || !ValuesRight(state, peer.values)) break;
    oursUs.push_back(a);
    peerUs.push_back(b);
    ratios.push_back(a / b);
    state.SetIterationTime((a + b) * kFrames * 1e-6);
  }
  state.counters["ours_us"] = Median(oursUs);
  state.counters["tweeny_us"] = Median(peerUs);
  state.counters["ratio"] = Median(ratios);
}

BENCHMARK(BM_Alone<Ours>)->Name("BM_OurTweens")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Alone<Peer>)->Name("BM_Tweeny")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SideBySide)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(15);

// Prints the usual table, then the two per-update costs and their ratio from the side-by-side runs.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      if (r.error_occurred || r.run_name.function_name != "BM_SideBySide") continue;
      ours_ = r.counters.at("ours_us").value;
      peer_ = r.counters.at("tweeny_us").value;
      ratio_ = r.counters.at("ratio").value;
      have_ = true;
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    if (!have_) return;
    std::printf("\n%d float tweens, %d frames, OutQuad; medians of 15 alternating runs\n", kTweens, kFrames);
    std::printf("  ours   per update: %9.1f us (engine frame, ids, setter and complete callbacks)\n", ours_);
    std::printf("  tweeny per update: %9.1f us\n", peer_);
    std::printf("  ratio ours / tweeny: %.3f (goal: <= 1)\n", ratio_);
  }

 private:
  bool have_ = false;
  double ours_ = 0.0, peer_ = 0.0, ratio_ = 0.0;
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
