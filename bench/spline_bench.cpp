// The spline hot paths on a 200-point track: Evaluate, Project, Travel, one follower update, and
// the rebuild behind them. Goals: Evaluate under 100 ns, Project under 5 us. Time is per call.

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/spline/SplineComputer.h"
#include "platform/spline/SplineFollower.h"

namespace {

using namespace engine;

// A winding, climbing 200-point track, the shape of a level's road.
std::vector<SplinePoint> TrackPoints() {
  std::vector<SplinePoint> points;
  for (int i = 0; i < 200; ++i) {
    float a = i * 0.15f;
    points.emplace_back(Vector3(12.0f * std::sin(a), 2.0f * std::sin(a * 0.3f), i * 4.0f));
  }
  return points;
}

struct Track {
  Runtime runtime;
  SplineComputer* spline = nullptr;
  Track() {
    spline = GameObject::Create("Track")->AddComponent<SplineComputer>();
    spline->SetPoints(TrackPoints());
    spline->RebuildImmediate();
  }
};

// Walks the track in steps that do not line up with the table rows.
double NextPercent(double p) {
  p += 0.000737;
  return p > 1.0 ? p - 1.0 : p;
}

void BM_Evaluate(benchmark::State& state) {
  Track track;
  SplineSample sample;
  double p = 0.0;
  for (auto _ : state) {
    track.spline->Evaluate(p, sample);
    benchmark::DoNotOptimize(sample);
    p = NextPercent(p);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Evaluate);

void BM_EvaluatePosition(benchmark::State& state) {
  Track track;
  double p = 0.0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(track.spline->EvaluatePosition(p));
    p = NextPercent(p);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EvaluatePosition);

void BM_Project(benchmark::State& state) {
  Track track;
  // Points beside the track, where a runner would be.
  std::vector<Vector3> queries;
  for (int i = 0; i < 64; ++i) {
    SplineSample s = track.spline->Evaluate(i / 64.0);
    queries.push_back(s.position + s.right * 1.5f + s.up * 0.5f);
  }
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(track.spline->Project(queries[i]));
    i = (i + 1) % queries.size();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Project);

void BM_Travel(benchmark::State& state) {
  Track track;
  double p = 0.0;
  for (auto _ : state) {
    p = track.spline->Travel(p, 0.37);
    if (p >= 1.0) p = 0.0;
    benchmark::DoNotOptimize(p);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Travel);

void BM_FollowerUpdate(benchmark::State& state) {
  Track track;
  auto* follower = GameObject::Create("Runner")->AddComponent<SplineFollower>();
  follower->spline = track.spline;
  follower->followSpeed = 9.0f;
  follower->wrapMode = SplineWrapMode::Clamp;
  for (auto _ : state) {
    follower->Move(9.0 / 60.0);
    if (follower->Percent() >= 1.0) follower->SetPercent(0.0);
    benchmark::DoNotOptimize(follower->Result());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FollowerUpdate);

// What a local-space track pays after its object moved, or any track after an edit: measuring the
// curve and building its arc-length table.
// Each call edits a point, as a curve rebuilt with the same segments reuses the table it had.
void BM_Rebuild(benchmark::State& state) {
  Track track;
  SplinePoint edited = track.spline->GetPoint(100);
  for (auto _ : state) {
    edited.position.y += 1e-3f;
    track.spline->SetPoint(100, edited);
    track.spline->RebuildImmediate();
    benchmark::DoNotOptimize(track.spline->CalculateLength());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Rebuild)->Unit(benchmark::kMicrosecond);

// A local-space track whose object moves every call: the curve is moved, not measured again.
void BM_MovedLocalTrack(benchmark::State& state) {
  Track track;
  track.spline->SetSpace(SplineSpace::Local);
  Transform* t = track.spline->GetTransform();
  float x = 0.0f;
  for (auto _ : state) {
    x += 0.01f;
    t->SetPosition({x, 0.0f, 0.0f});
    benchmark::DoNotOptimize(track.spline->EvaluatePosition(0.5));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MovedLocalTrack)->Unit(benchmark::kMicrosecond);

// The same under a figure limb's widening, a slight non-uniform scale that stays while the object
// moves and turns: the curve measured under it is moved, not measured again.
void BM_MovedWidenedLocalTrack(benchmark::State& state) {
  Track track;
  track.spline->SetSpace(SplineSpace::Local);
  Transform* t = track.spline->GetTransform();
  t->SetLocalScale({1.0035f, 1.001f, 1.0035f});
  float x = 0.0f;
  for (auto _ : state) {
    x += 0.01f;
    t->SetPosition({x, 0.0f, 0.0f});
    t->SetRotation(Quat::Euler(0.0f, x, 0.0f));
    benchmark::DoNotOptimize(track.spline->EvaluatePosition(0.5));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MovedWidenedLocalTrack)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
