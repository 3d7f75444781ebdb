// The enemy castle, the shipped tier-10 model, through the game's own code on our layer and as
// the same bodies in plain Bullet with its defaults, side by side in one run:
//   shot300    an explosion into the castle's face that frees about 300 pieces, 3 s after it
//   collapse   DestroyAllPieces: every piece falls, over the 8 s until the fragments are at rest
//              (the last 3 s shrink them, each body with its own scaled shape on both sides)
//   loadcastle LoadCastle of tier 10 with three saved explosions replayed
// The plain side is built from what our side holds after the explosion: every enabled collider
// as a static object, every piece the game set loose as a dynamic body of the same mass, shape
// and push. Both sides must do the same work (pieces that moved, awake body-steps); a scene where
// they differ is an error, not a figure.

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/Registry.h"
#include "bench/CastleScenes.h"
#include "finishes/CastleModel.h"
#include "finishes/CastlePiece.h"
#include "finishes/CastlePools.h"
#include "finishes/EnemyCastleBreaker.h"
#include "finishes/EnemyCastleManager.h"
#include "finishes/SphereCastExplosion.h"
#include "platform/core/AssetCache.h"
#include "platform/core/GameObject.h"
#include "platform/core/PlayerPrefs.h"
#include "platform/core/Project.h"
#include "platform/core/Runtime.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "prefs/PlayerPrefsUtility.h"

using namespace engine;
using namespace bench;

namespace {

struct Result {
  std::string scene, what;
  double ours, plain;
};
std::vector<Result> g_results;
std::vector<std::string> g_failures;

// The push ApplyExplosionForce gives each loose piece (none for the ones that fall by
// connectivity), recomputed from the same terms for the plain side.
std::vector<Vector3> Pushes(OurCastle& ours, const Vector3& at, float radius) {
  std::vector<Vector3> out(static_cast<size_t>(ours.Pieces()), Vector3(0.0f));
  const float force = game::SphereCastExplosion::ForceForRadius(radius);
  for (int i = 0; i < ours.Pieces(); ++i) {
    game::CastlePiece& p = ours.Piece(i);
    const Vector3 pos = p.transform()->Position();
    if (!p.isDestroyed || Vec3::Distance(pos, at) > radius) continue;
    const float t = std::hypot(pos.x - at.x, pos.y - at.y) / radius;
    out[static_cast<size_t>(i)] =
        glm::normalize(kShotDirection) * (ours.explosion->forcFocusCurve.Evaluate(t) * force);
  }
  return out;
}

bool SameWork(benchmark::State& state, const std::string& name, int oursMoved, int plainMoved,
              int64_t oursAwake, int64_t plainAwake) {
  state.counters["ours_moved"] = oursMoved;
  state.counters["bullet_moved"] = plainMoved;
  state.counters["ours_awake_steps"] = static_cast<double>(oursAwake);
  state.counters["bullet_awake_steps"] = static_cast<double>(plainAwake);
  if (oursMoved > 0 && bench::WorkAgrees(oursMoved, plainMoved) && bench::WorkAgrees(oursAwake, plainAwake))
    return true;
  std::string message = name + ": the two sides did different work: moved " + std::to_string(oursMoved) +
                        " vs " + std::to_string(plainMoved) + ", awake body-steps " +
                        std::to_string(oursAwake) + " vs " + std::to_string(plainAwake);
  state.SkipWithError(message.c_str());
  g_failures.push_back(message);
  return false;
}

void BM_Shot300(benchmark::State& state) {
  for (auto _ : state) {
    OurCastle ours;
    ours.Build();
    ours.explosion->explosionRadius = kShotRadius;
    ours.explosion->TriggerExplosion(kShotAt, kShotDirection);
    PlainCastle plain;
    plain.CopyFrom(ours, Pushes(ours, kShotAt, kShotRadius));
    std::vector<int> loose;
    const auto starts = Starts(ours, loose);
    state.counters["loose_pieces"] = ours.Loose();
    if (ours.Loose() != plain.Loose()) {
      g_failures.push_back("shot300: the plain side holds another number of loose pieces");
      state.SkipWithError("shot300: loose pieces differ");
      break;
    }
    double oursMs = 0, plainMs = 0;
    int64_t oursAwake = 0, plainAwake = 0;
    for (int i = 0; i < kShotSteps; ++i) {
      double o, p;
      TimedSteps(
          i, [&] { ours.Step(); }, [&] { plain.Step(); }, o, p);
      oursMs += o;
      plainMs += p;
      oursAwake += ours.Awake();
      plainAwake += plain.Awake();
    }
    state.counters["ours_objects"] = ours.Objects();
    state.counters["bullet_objects"] = plain.Objects();
    state.counters["ours_pairs"] = ours.Pairs();
    state.counters["bullet_pairs"] = plain.Pairs();
    if (!SameWork(state, "shot300", Moved(ours, starts, loose), plain.Moved(), oursAwake, plainAwake)) break;
    state.counters["ours_ms_per_step"] = oursMs / kShotSteps;
    state.counters["bullet_ms_per_step"] = plainMs / kShotSteps;
    g_results.push_back({"shot300 (" + std::to_string(ours.Loose()) + " loose)", "ms/step",
                         oursMs / kShotSteps, plainMs / kShotSteps});
  }
}

void BM_Collapse(benchmark::State& state) {
  for (auto _ : state) {
    const bench::CollapseRun run = bench::RunCollapse();
    if (!SameWork(state, "collapse", run.oursMoved, run.plainMoved, run.oursAwake, run.plainAwake)) break;
    const auto& oursSteps = run.oursMs;
    const auto& plainSteps = run.plainMs;
    const double oursWorst = *std::max_element(oursSteps.begin(), oursSteps.end());
    const double plainWorst = *std::max_element(plainSteps.begin(), plainSteps.end());
    state.counters["ours_worst_ms"] = oursWorst;
    state.counters["ours_worst_step"] =
        static_cast<double>(std::max_element(oursSteps.begin(), oursSteps.end()) - oursSteps.begin());
    state.counters["ours_shrink_median_ms"] = Median(std::vector<double>(
        oursSteps.begin() + static_cast<std::ptrdiff_t>(kShrinkFrom / kStep) + 1, oursSteps.end()));
    state.counters["bullet_worst_ms"] = plainWorst;
    state.counters["ours_median_ms"] = Median(oursSteps);
    state.counters["bullet_median_ms"] = Median(plainSteps);
    const std::string name = "collapse (" + std::to_string(run.pieces) + ")";
    g_results.push_back({name + " worst", "ms/step", oursWorst, plainWorst});
    g_results.push_back({name + " median", "ms/step", Median(oursSteps), Median(plainSteps)});
  }
}

void BM_LoadCastle(benchmark::State& state) {
  OurCastle ours;
  // Three sieges' damage, replayed at every build.
  game::PlayerPrefsUtility::SetVector3Array("exp_hits", {{-20, 2, -10}, {0, 6, -6}, {12, 3, -10}});
  game::PlayerPrefsUtility::SetFloatArray("exp_rad", {3.0f, 4.0f, 3.5f});
  double total = 0;
  int runs = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    ours.castle->LoadCastle(0);
    total += Ms(std::chrono::steady_clock::now() - t0);
    ++runs;
    ours.Step();
  }
  state.counters["health"] = ours.castle->currentCastleHealth();
  state.counters["ms_per_build"] = total / runs;
  g_results.push_back({"loadcastle (3 replays)", "ms", total / runs, 0.0});
}

BENCHMARK(BM_Shot300)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Collapse)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadCastle)->Iterations(10)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // As the game starts: the physics world asks the registry which behaviours hear contacts.
  app::RegisterAllComponents();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::printf("\n%-28s %14s %14s %8s\n", "castle scene", "ours", "bullet", "ratio");
  for (const Result& r : g_results) {
    if (r.plain > 0)
      std::printf("%-28s %8.3f %-5s %8.3f %-5s %7.3fx\n", r.scene.c_str(), r.ours, r.what.c_str(), r.plain,
                  r.what.c_str(), r.ours / r.plain);
    else
      std::printf("%-28s %8.3f %-5s %14s\n", r.scene.c_str(), r.ours, r.what.c_str(), "-");
  }
  for (const std::string& f : g_failures) std::fprintf(stderr, "FAILED %s\n", f.c_str());
  return g_failures.empty() ? 0 : 1;
}
