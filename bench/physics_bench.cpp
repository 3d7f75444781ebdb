// Castle-sized scenes, each run through our wrapper (game objects, components, the frame loop)
// and through plain Bullet built the way a Bullet program would, side by side in one run:
//   explosion300   2,000 box pieces at rest, the 300 nearest an explosion made dynamic
//   explosion1000  the same with 1,000
//   fall2000       all 2,000 dynamic and dropped at once
//   raycast1000    1,000 downward raycasts against the castle at rest, once it has settled
// Prints milliseconds per step (microseconds per raycast) for both and their ratio. The goal:
// ours within 1.1x of plain Bullet on every scene, and explosion300 under 3 ms per step.
//
// Both worlds run the same settings (gravity, one fixed step per frame, bounds refreshed only for
// awake objects, the same damping and sleeping speeds), and each scene checks that both sides
// did the same work: the pieces that moved, the bodies awake over the measured steps, the rays
// that hit a piece. A scene where they differ is reported as an error, not as a figure.

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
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
// A piece that ends this far from where it started has moved.
constexpr float kMovedDistance = 0.05f;
// Our bodies' default angular drag (per second) as Bullet's damping, which the plain side takes too.
const float kAngularDamping = 1.0f - std::exp(-0.05f);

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

// Rays keep clear of the castle's outer walls: Bullet counts a ray passing within about 0.01 of a
// box as a hit when the box's bounds reach that far, and a body's bounds carry the contact margin
// while a plain static piece's do not, so a grazing ray would tell the two sides apart.
std::vector<Vector3> RayOrigins() {
  std::mt19937 gen(7);
  std::uniform_real_distribution<float> x(-12.0f, 12.0f), z(-3.0f, 12.0f);
  auto grazes = [](float v, float wall) { return std::fabs(v - wall) < 0.05f; };
  std::vector<Vector3> out;
  while (out.size() < 1000) {
    Vector3 o(x(gen), 30.0f, z(gen));
    if (!grazes(o.x, -10.0f) && !grazes(o.x, 10.0f) && !grazes(o.z, 0.0f) && !grazes(o.z, 10.0f))
      out.push_back(o);
  }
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
    // As our layer runs it: only awake objects have their bounds refreshed every step.
    world_.setForceUpdateAllAabbs(false);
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
    info.m_angularDamping = kAngularDamping;
    pieces_.push_back(std::make_unique<btRigidBody>(info));
    starts_.push_back(p);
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

  void Step() { steps_ += world_.stepSimulation(kStep, 1, kStep); }

  // Rays that hit a piece (every ray meets the ground at least).
  int Raycasts(const std::vector<Vector3>& origins) {
    int hits = 0;
    for (const Vector3& o : origins) {
      btVector3 from(o.x, o.y, o.z), to(o.x, o.y - 100.0f, o.z);
      btCollisionWorld::ClosestRayResultCallback cb(from, to);
      world_.rayTest(from, to, cb);
      hits += cb.hasHit() && cb.m_collisionObject != ground_.get();
    }
    return hits;
  }

  int Moved() const {
    int n = 0;
    for (size_t i = 0; i < pieces_.size(); ++i) {
      const btVector3& o = pieces_[i]->getWorldTransform().getOrigin();
      n += Vec3::Distance(Vector3(o.x(), o.y(), o.z()), starts_[i]) > kMovedDistance;
    }
    return n;
  }
  int Awake() const {
    int n = 0;
    for (const auto& b : pieces_) n += !b->isStaticOrKinematicObject() && b->isActive();
    return n;
  }
  int64_t StepsRun() const { return steps_; }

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
  std::vector<Vector3> starts_;
  int64_t steps_ = 0;
};

// ---------------------------------------------------------------- our wrapper

class OurScene {
 public:
  OurScene() {
    Physics::SetGravity(kGravity);
    ground_ = GameObject::Create("Ground");
    ground_->GetTransform()->SetPosition({0, -0.5f, 0});
    ground_->AddComponent<BoxCollider>()->SetSize({200, 1, 200});
  }

  void AddPiece(const Vector3& p, bool dynamic) {
    GameObject* g = GameObject::Create("Piece");
    g->GetTransform()->SetPosition(p);
    auto* rb = g->AddComponent<Rigidbody>();
    rb->SetIsKinematic(!dynamic);
    g->AddComponent<BoxCollider>();
    pieces_.push_back(rb);
    starts_.push_back(p);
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
    for (const Vector3& o : origins)
      hits += Physics::Raycast(o, Vec3::down, hit, 100.0f) && hit.collider->GetGameObject() != ground_;
    return hits;
  }

  int Moved() const {
    int n = 0;
    for (size_t i = 0; i < pieces_.size(); ++i)
      n += Vec3::Distance(pieces_[i]->Position(), starts_[i]) > kMovedDistance;
    return n;
  }
  int Awake() const {
    int n = 0;
    for (const Rigidbody* rb : pieces_) n += !rb->IsKinematic() && !rb->IsSleeping();
    return n;
  }
  int64_t StepsRun() const { return runtime_.FixedStepCount(); }

 private:
  Runtime runtime_;
  GameObject* ground_ = nullptr;
  std::vector<Rigidbody*> pieces_;
  std::vector<Vector3> starts_;
};

struct Result {
  const char* scene;
  double ours, plain;  // per step (or per ray), seconds
  const char* unit;
};
std::vector<Result> g_results;
std::vector<std::string> g_failures;

// What a side did over the measured steps.
struct Work {
  int64_t steps = 0;       // fixed steps run
  int64_t awakeSteps = 0;  // awake dynamic pieces, summed over the steps
  int moved = 0;           // pieces away from where they started, at the end
};

// The solver's order differs between the two sides, so counts of a scene drift a little apart;
// anything more means one side skipped (or added) work.
constexpr double kWorkTolerance = 0.1;
bool Agree(int64_t a, int64_t b) {
  return std::llabs(a - b) <= static_cast<int64_t>(kWorkTolerance * static_cast<double>(std::max(a, b)));
}

// Fails the scene loudly when the two sides did not do the same work.
bool CheckWork(benchmark::State& state, const char* name, const Work& ours, const Work& plain, bool moves) {
  std::string why;
  if (ours.steps != plain.steps)
    why = "steps " + std::to_string(ours.steps) + " vs " + std::to_string(plain.steps);
  else if (moves && (ours.moved == 0 || plain.moved == 0))
    why = "no piece moved";
  else if (!Agree(ours.moved, plain.moved))
    why = "moved";
  else if (!Agree(ours.awakeSteps, plain.awakeSteps))
    why = "awake body-steps";
  state.counters["ours_moved"] = ours.moved;
  state.counters["bullet_moved"] = plain.moved;
  state.counters["ours_awake_steps"] = static_cast<double>(ours.awakeSteps);
  state.counters["bullet_awake_steps"] = static_cast<double>(plain.awakeSteps);
  if (why.empty()) return true;
  std::string message = std::string(name) + ": the two sides did different work (" + why + "): moved " +
                        std::to_string(ours.moved) + " vs " + std::to_string(plain.moved) +
                        ", awake body-steps " + std::to_string(ours.awakeSteps) + " vs " +
                        std::to_string(plain.awakeSteps);
  state.SkipWithError(message.c_str());
  g_failures.push_back(message);
  return false;
}

// Builds both scenes, then steps them in turns so both see the same machine state.
template <class Setup>
void RunScene(benchmark::State& state, const char* name, bool moves, Setup setup) {
  for (auto _ : state) {
    OurScene ours;
    PlainScene plain;
    setup(ours);
    setup(plain);
    // One step brings the freshly built objects into the simulation; not part of the figure.
    ours.Step();
    plain.Step();
    Work oursWork, plainWork;
    oursWork.steps = -ours.StepsRun();
    plainWork.steps = -plain.StepsRun();
    std::chrono::steady_clock::duration oursTime{}, plainTime{};
    for (int i = 0; i < kMeasuredSteps; ++i) {
      TimeRound(
          i, [&] { ours.Step(); }, [&] { plain.Step(); }, oursTime, plainTime);
      oursWork.awakeSteps += ours.Awake();
      plainWork.awakeSteps += plain.Awake();
    }
    oursWork.steps += ours.StepsRun();
    plainWork.steps += plain.StepsRun();
    oursWork.moved = ours.Moved();
    plainWork.moved = plain.Moved();
    if (!CheckWork(state, name, oursWork, plainWork, moves)) break;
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
  RunScene(state, "explosion300", true, [](auto& s) { Castle(s, 300); });
}
void BM_Explosion1000(benchmark::State& state) {
  RunScene(state, "explosion1000", true, [](auto& s) { Castle(s, 1000); });
}
void BM_Fall2000(benchmark::State& state) {
  RunScene(state, "fall2000", true, [](auto& s) {
    for (const Vector3& p : CastlePieces(0.1f)) s.AddPiece(p, true);
  });
}

// Steps until nothing is awake and the broadphase has had time to file every resting piece
// among the ones that do not move; false if the scene never comes to rest.
template <class Scene>
bool Settle(Scene& s) {
  constexpr int kLeastSteps = 20, kMostSteps = 1000;
  for (int i = 0; i < kMostSteps; ++i) {
    s.Step();
    if (i + 1 >= kLeastSteps && s.Awake() == 0) return true;
  }
  return false;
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
    if (!Settle(ours) || !Settle(plain)) {
      state.SkipWithError("raycast1000: the castle never came to rest");
      g_failures.push_back("raycast1000: the castle never came to rest");
      break;
    }
    int oursHits = ours.Raycasts(origins);  // warm: the first query syncs the poses once
    int plainHits = plain.Raycasts(origins);
    state.counters["ours_hits"] = oursHits;
    state.counters["bullet_hits"] = plainHits;
    if (oursHits != plainHits || oursHits == 0) {
      std::string message =
          "raycast1000: the two sides found different hits on pieces: " + std::to_string(oursHits) + " vs " +
          std::to_string(plainHits);
      state.SkipWithError(message.c_str());
      g_failures.push_back(message);
      break;
    }
    constexpr int kRounds = 20;
    std::chrono::steady_clock::duration oursTime{}, plainTime{};
    int oursTotal = 0, plainTotal = 0;
    for (int r = 0; r < kRounds; ++r)
      TimeRound(
          r, [&] { oursTotal += ours.Raycasts(origins); }, [&] { plainTotal += plain.Raycasts(origins); },
          oursTime, plainTime);
    if (oursTotal != kRounds * oursHits || plainTotal != kRounds * plainHits) {
      state.SkipWithError("raycast1000: a measured round found other hits than the first");
      g_failures.push_back("raycast1000: a measured round found other hits than the first");
      break;
    }
    double n = static_cast<double>(kRounds) * origins.size();
    double o = Seconds(oursTime) / n, p = Seconds(plainTime) / n;
    state.counters["ours_us_per_ray"] = o * 1e6;
    state.counters["bullet_us_per_ray"] = p * 1e6;
    state.counters["ratio"] = o / p;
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
  for (const std::string& f : g_failures) std::fprintf(stderr, "FAILED %s\n", f.c_str());
  return g_failures.empty() ? 0 : 1;
}
