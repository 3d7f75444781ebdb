// 600 frames of a scripted-input replay whose script holds a million key events (half by frame,
// half by time, one of each per frame): the cost of a frame must not grow with the script's length.
#include <benchmark/benchmark.h>

#include "platform/core/Runtime.h"
#include "platform/input/Input.h"
#include "platform/input/InputScript.h"

namespace {

constexpr int kFrames = 600;

engine::input::InputScript LongScript(int events) {
  engine::input::InputScript script;
  script.file = "bench.json";
  for (int i = 0; i < events; ++i) {
    engine::input::ScriptEvent e;
    e.index = i;
    e.type = engine::input::ScriptEvent::Type::Key;
    e.key = i % 2 ? engine::KeyCode::A : engine::KeyCode::B;
    if (i % 2)
      e.frame = 1 + i / 2;
    else
      e.time = (i / 2) / 60.0;
    script.events.push_back(e);
  }
  return script;
}

void BM_ReplayFrames(benchmark::State& state) {
  const engine::input::InputScript script = LongScript(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    engine::Runtime runtime;
    engine::input::PlayInputScript(script, [&](const std::string& m) { state.SkipWithError(m.c_str()); });
    state.ResumeTiming();
    runtime.RunFrames(kFrames, 1.0f / 60.0f);
    if (engine::input::InputScriptFinished()) state.SkipWithError("the script ended before its last event");
  }
  state.SetItemsProcessed(state.iterations() * kFrames);
}
BENCHMARK(BM_ReplayFrames)->Arg(2000)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
