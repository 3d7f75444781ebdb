// Castle-sized scenes, each run through our wrapper (game objects, components, the frame loop)
// and through plain Bullet built the way a Bullet program would, side by side in one run:
//   explosion300   2,000 box pieces at rest, the 300 nearest an explosion made dynamic
//   explosion1000  the same with 1,000
//   fall2000       all 2,000 dynamic and dropped at once
//   raycast1000    1,000 downward raycasts against the castle at rest
// Prints milliseconds per step (microseconds per raycast) for both and their ratio. The goal:
// ours within 1.1x of plain Bullet on every scene, and explosion300 under 3 ms per step.

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

using namespace engine;

namespace {

constexpr float kStep = 0.02f;
constexpr int kMeasuredSteps = 150;  // 3 s: pieces fly, land and start to settle
const Vector3 kGravity(0.0f, -26.9f, 0.0f);
const Vector3 kBlast(0.0f, 3.0f, -2.0f);
constexpr float kBlastForce = 12.0f;
constexpr float kBlastRadius = 12.0f;
constexpr float kBlastUp = 1.0f;

// 20 x 10 x 10 unit boxes: a wall of a castle, resting on the ground (or lifted to fall).
std::vector<Vector3> CastlePieces(float lift) {
  std::vector<Vector3> out;
  for (int y = 0; y < 10; ++y)
    for (int z = 0; z < 10; ++z)
      for (int x = 0; x < 20; ++x) out.emplace_back(x - 9.5f, 0.5f + y * (1.0f + lift) + lift, z + 0.5f);
  return out;
}

// The indices of the `count` pieces nearest the blast.
std::vector<size_t> NearestToBlast(const std::vector<Vector3>& pieces, size_t count) {
  std::vector<size_t> order(pieces.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    return Vec3::Distance(pieces[a], kBlast) < Vec3::Distance(pieces[b], kBlast);
  });
  order.resize(std::min(count, order.size()));
  return order;
}

std::vector<Vector3> RayOrigins() {
  std::mt19937 gen(7);
  std::uniform_real_distribution<float> x(-12.0f, 12.0f), z(-3.0f, 12.0f);
  std::vector<Vector3> out;
  for (int i = 0; i < 1000; ++i) out.emplace_back(x(gen), 30.0f, z(gen));
  return out;
}

double Seconds(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

// Times one round of each side, taking turns at going first so neither always finds the caches
// the other left.
template <class A, class B>
void TimeRound(int round, A&& a, B&& b, std::chrono::steady_clock::duration& aTime,
               std::chrono::steady_clock::duration& bTime) {
  auto timed = [](auto&& f, std::chrono::steady_clock::duration& total) {
    auto t0 = std::chrono::steady_clock::now();
    f();
    total += std::chrono::steady_clock::now() - t0;
  };
  if (round % 2 == 0) {
    timed(a, aTime);
    timed(b, bTime);
  } else {
    timed(b, bTime);
    timed(a, aTime);
  }
}

// ---------------------------------------------------------------- plain Bullet

class PlainScene {
 public:
  PlainScene() {
    world_.setGravity(btVector3(kGravity.x, kGravity.y, kGravity.z));
    btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, &groundShape_);
    info.m_startWorldTransform.setOrigin(btVector3(0, -0.5f, 0));
    ground_ = std::make_unique<btRigidBody>(info);
    world_.addRigidBody(ground_.get());
  }
  ~PlainScene() {
    for (auto& b : pieces_) world_.removeRigidBody(b.get());
    world_.removeRigidBody(ground_.get());
  }

  void AddPiece(const Vector3& p, bool dynamic) {
    btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, &pieceShape_);
    info.m_startWorldTransform.setOrigin(btVector3(p.x, p.y, p.z));
    pieces_.push_back(std::make_unique<btRigidBody>(info));
    if (dynamic) MakeDynamic(*pieces_.back());
    world_.addRigidBody(pieces_.back().get());
  }

  // What a plain program does when a resting piece is blown off: give it mass and push it.
  void Explode(const std::vector<size_t>& which) {
    for (size_t i : which) {
      btRigidBody& b = *pieces_[i];
      world_.removeRigidBody(&b);
      MakeDynamic(b);
      world_.addRigidBody(&b);
      btVector3 centre = b.getCenterOfMassPosition();
      btVector3 blast(kBlast.x, kBlast.y, kBlast.z);
      btVector3 at(std::clamp(blast.x(), centre.x() - 0.5f, centre.x() + 0.5f),
                   std::clamp(blast.y(), centre.y() - 0.5f, centre.y() + 0.5f),
                   std::clamp(blast.z(), centre.z() - 0.5f, centre.z() + 0.5f));
      float distance = (at - blast).length();
      if (distance > kBlastRadius) continue;
      btVector3 dir = (at - (blast - btVector3(0, kBlastUp, 0))).normalized();
      b.applyImpulse(dir * (kBlastForce * (1.0f - distance / kBlastRadius)), at - centre);
      b.activate(true);
    }
  }

  void Step() { world_.stepSimulation(kStep, 1, kStep); }

  int Raycasts(const std::vector<Vector3>& origins) {
    int hits = 0;
    for (const Vector3& o : origins) {
      btVector3 from(o.x, o.y, o.z), to(o.x, o.y - 100.0f, o.z);
      btCollisionWorld::ClosestRayResultCallback cb(from, to);
      world_.rayTest(from, to, cb);
      hits += cb.hasHit();
    }
    return hits;
  }

 private:
  void MakeDynamic(btRigidBody& b) {
    btVector3 inertia;
    pieceShape_.calculateLocalInertia(1.0f, inertia);
    b.setMassProps(1.0f, inertia);
    b.setCollisionFlags(b.getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT);
    b.updateInertiaTensor();
    b.setGravity(world_.getGravity());
  }

  btDefaultCollisionConfiguration config_;
  btCollisionDispatcher dispatcher_{&config_};
  btDbvtBroadphase broadphase_;
  btSequentialImpulseConstraintSolver solver_;
  btDiscreteDynamicsWorld world_{&dispatcher_, &broadphase_, &solver_, &config_};
  btBoxShape groundShape_{btVector3(100, 0.5f, 100)};
  btBoxShape pieceShape_{btVector3(0.5f, 0.5f, 0.5f)};
  std::unique_ptr<btRigidBody> ground_;
  std::vector<std::unique_ptr<btRigidBody>> pieces_;
};

// ---------------------------------------------------------------- our wrapper

class OurScene {
 public:
  OurScene() {
    Physics::SetGravity(kGravity);
    GameObject* ground = GameObject::Create("Ground");
    ground->GetTransform()->SetPosition({0, -0.5f, 0});
    ground->AddComponent<BoxCollider>()->SetSize({200, 1, 200});
  }

  void AddPiece(const Vector3& p, bool dynamic) {
    GameObject* g = GameObject::Create("Piece");
    g->GetTransform()->SetPosition(p);
    auto* rb = g->AddComponent<Rigidbody>();
    rb->SetIsKinematic(!dynamic);
    g->AddComponent<BoxCollider>();
    pieces_.push_back(rb);
  }

  // What the game does: the piece becomes dynamic and takes the explosion.
  void Explode(const std::vector<size_t>& which) {
    for (size_t i : which) {
      pieces_[i]->SetIsKinematic(false);
      pieces_[i]->AddExplosionForce(kBlastForce, kBlast, kBlastRadius, kBlastUp, ForceMode::Impulse);
    }
  }

  void Step() { runtime_.Frame(kStep); }

  int Raycasts(const std::vector<Vector3>& origins) {
    int hits = 0;
    RaycastHit hit;
    for (const Vector3& o : origins) hits += Physics::Raycast(o, Vec3::down, hit, 100.0f);
    return hits;
  }

 private:
  Runtime runtime_;
  std::vector<Rigidbody*> pieces_;
};

struct Result {
  const char* scene;
  double ours, plain;  // per step (or per ray), seconds
  const char* unit;
};
std::vector<Result> g_results;

// Builds both scenes, then steps them in turns so both see the same machine state.
template <class Setup>
void RunScene(benchmark::State& state, const char* name, Setup setup) {
  for (auto _ : state) {
    OurScene ours;
    PlainScene plain;
    setup(ours);
    setup(plain);
    // One step brings the freshly built objects into the simulation; not part of the figure.
    ours.Step();
    plain.Step();
    std::chrono::steady_clock::duration oursTime{}, plainTime{};
    for (int i = 0; i < kMeasuredSteps; ++i)
      TimeRound(
          i, [&] { ours.Step(); }, [&] { plain.Step(); }, oursTime, plainTime);
    double o = Seconds(oursTime) / kMeasuredSteps, p = Seconds(plainTime) / kMeasuredSteps;
    state.counters["ours_ms_per_step"] = o * 1e3;
    state.counters["bullet_ms_per_step"] = p * 1e3;
    state.counters["ratio"] = o / p;
    g_results.push_back({name, o, p, "ms/step"});
  }
}

template <class Scene>
void Castle(Scene& s, size_t exploded) {
  auto pieces = CastlePieces(0.0f);
  for (const Vector3& p : pieces) s.AddPiece(p, false);
  s.Step();  // the castle at rest
  s.Explode(NearestToBlast(pieces, exploded));
}

void BM_Explosion300(benchmark::State& state) {
  RunScene(state, "explosion300", [](auto& s) { Castle(s, 300); });
}
void BM_Explosion1000(benchmark::State& state) {
  RunScene(state, "explosion1000", [](auto& s) { Castle(s, 1000); });
}
void BM_Fall2000(benchmark::State& state) {
  RunScene(state, "fall2000", [](auto& s) {
    for (const Vector3& p : CastlePieces(0.1f)) s.AddPiece(p, true);
  });
}

void BM_Raycast1000(benchmark::State& state) {
  auto origins = RayOrigins();
  for (auto _ : state) {
    OurScene ours;
    PlainScene plain;
    // The castle at rest, so both sides cast against exactly the same pieces.
    for (const Vector3& p : CastlePieces(0.0f)) {
      ours.AddPiece(p, false);
      plain.AddPiece(p, false);
    }
    ours.Step();
    plain.Step();
    int oursHits = ours.Raycasts(origins);  // warm: the first query syncs the poses once
    int plainHits = plain.Raycasts(origins);
    constexpr int kRounds = 20;
    std::chrono::steady_clock::duration oursTime{}, plainTime{};
    for (int r = 0; r < kRounds; ++r)
      TimeRound(
          r, [&] { benchmark::DoNotOptimize(ours.Raycasts(origins)); },
          [&] { benchmark::DoNotOptimize(plain.Raycasts(origins)); }, oursTime, plainTime);
    double n = static_cast<double>(kRounds) * origins.size();
    double o = Seconds(oursTime) / n, p = Seconds(plainTime) / n;
    state.counters["ours_us_per_ray"] = o * 1e6;
    state.counters["bullet_us_per_ray"] = p * 1e6;
    state.counters["ratio"] = o / p;
    state.counters["ours_hits"] = oursHits;
    state.counters["bullet_hits"] = plainHits;
    g_results.push_back({"raycast1000", o, p, "us/ray"});
  }
}

BENCHMARK(BM_Explosion300)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Explosion1000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Fall2000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Raycast1000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::printf("\n%-14s %12s %12s %8s\n", "scene", "ours", "bullet", "ratio");
  for (const Result& r : g_results) {
    double scale = std::string(r.unit) == "us/ray" ? 1e6 : 1e3;
    std::printf("%-14s %9.3f %s %9.3f %s %7.3fx\n", r.scene, r.ours * scale, r.unit, r.plain * scale, r.unit,
                r.ours / r.plain);
  }
  return 0;
}
