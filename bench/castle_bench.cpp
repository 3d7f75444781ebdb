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
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "prefs/PlayerPrefsUtility.h"

using namespace engine;

namespace {

constexpr float kStep = 0.02f;
constexpr int kShotSteps = 150;      // 3 s
constexpr int kCollapseSteps = 400;  // 8 s: the fall, then the shrink to rest
constexpr float kShrinkFrom = 5.0f, kShrinkFor = 3.0f;
constexpr float kMovedDistance = 0.05f;
const Vector3 kShotAt(-2.0f, 4.0f, -6.0f);  // the keep's face, left of its middle
constexpr float kShotRadius = 7.5f;
const Vector3 kShotDirection(0.0f, 0.3f, 1.0f);
const float kAngularDamping = 1.0f - std::exp(-0.05f);
constexpr double kWorkTolerance = 0.15;

double Ms(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

struct Result {
  std::string scene, what;
  double ours, plain;
};
std::vector<Result> g_results;
std::vector<std::string> g_failures;

// ---------------------------------------------------------------- our side: the game's castle

class OurCastle {
 public:
  OurCastle() {
    Project::Load(ROPE_DATA_DIR);
    prefsDir_ = std::filesystem::temp_directory_path() / "bench-castle-prefs";
    runtime_ = std::make_unique<Runtime>();
    PlayerPrefs::Open(prefsDir_.string());
    PlayerPrefs::DeleteAll();
    GameObject* ground = GameObject::Create("Island");
    ground->GetTransform()->SetPosition({0, -2, 0});
    ground->AddComponent<BoxCollider>()->SetSize({80, 4, 80});
    castle = game::CreateCastleWithPools("EnemyCastle", {2000, 64, 400});
    castle->castleModels = {AssetCache::Load<game::CastleModel>("castles/castle_10.json")};
    explosion = castle->GetGameObject()->AddComponent<game::SphereCastExplosion>();
    explosion->castleBreaker = castle->CastleBreaker;
    explosion->forcFocusCurve = AnimationCurve::Linear(0, 1, 1, 0.33f);
  }
  ~OurCastle() {
    runtime_.reset();
    PlayerPrefs::Close();
    std::filesystem::remove_all(prefsDir_);
  }
  void Build() {
    castle->LoadCastle(0);
    Step();  // the castle in the world, at rest
  }
  void Step() { runtime_->Frame(kStep); }
  game::CastlePiece& Piece(int i) { return castle->piecesPool[static_cast<size_t>(i)]; }
  int Pieces() const { return castle->maxPieceIndex; }
  int Loose() {
    int n = 0;
    for (int i = 0; i < Pieces(); ++i) n += !Piece(i).rigidbody->IsKinematic();
    return n;
  }
  // What Bullet holds for our side: objects in its broadphase, and the pairs it keeps.
  int Objects() { return Physics::World().CollisionObjectCount(); }
  int Pairs() { return Physics::World().GetBullet().getPairCache()->getNumOverlappingPairs(); }
  int Awake() {
    int n = 0;
    for (int i = 0; i < Pieces(); ++i)
      n += !Piece(i).rigidbody->IsKinematic() && !Piece(i).rigidbody->IsSleeping();
    return n;
  }

  game::EnemyCastleManager* castle = nullptr;
  game::SphereCastExplosion* explosion = nullptr;

 private:
  std::filesystem::path prefsDir_;
  std::unique_ptr<Runtime> runtime_;
};

// ---------------------------------------------------------------- plain Bullet

class PlainCastle {
 public:
  PlainCastle() {
    world_.setGravity(btVector3(0, -9.81f, 0));
    AddStatic(std::make_unique<btBoxShape>(btVector3(40, 2, 40)),
              btTransform(btQuaternion::getIdentity(), btVector3(0, -2, 0)));
  }
  ~PlainCastle() {
    for (auto& b : bodies_) world_.removeRigidBody(b.body.get());
  }

  // Copies what our side holds: every collider that collides, static or loose as ours is.
  void CopyFrom(OurCastle& ours, const std::vector<Vector3>& pushes) {
    for (auto& part : ours.castle->partsPool) {
      if (!part.gameObject()->ActiveSelf() || !part.collider->Enabled()) continue;
      Vector3 size = part.collider->Size();
      Transform* t = part.transform();
      AddStatic(std::make_unique<btBoxShape>(btVector3(size.x, size.y, size.z) * 0.5f),
                Pose(t->TransformPoint(part.collider->Center()), t->Rotation()));
    }
    for (int i = 0; i < ours.Pieces(); ++i) {
      game::CastlePiece& p = ours.Piece(i);
      Collider* c = p.ActiveCollider();
      if (!c || !c->Enabled()) continue;
      Transform* t = c->GetTransform();
      std::unique_ptr<btCollisionShape> shape;
      Vector3 centre;
      if (auto* box = dynamic_cast<BoxCollider*>(c)) {
        shape = std::make_unique<btBoxShape>(Bt(box->Size() * 0.5f));
        centre = t->TransformPoint(box->Center());
      } else {
        auto* cap = p.collider.Get();
        float r = cap->Radius(), half = std::max(cap->Height() * 0.5f - r, 0.0f);
        if (cap->Direction() == CapsuleDirection::X)
          shape = std::make_unique<btCapsuleShapeX>(r, 2 * half);
        else if (cap->Direction() == CapsuleDirection::Z)
          shape = std::make_unique<btCapsuleShapeZ>(r, 2 * half);
        else
          shape = std::make_unique<btCapsuleShape>(r, 2 * half);
        centre = t->TransformPoint(cap->Center());
      }
      btTransform pose = Pose(centre, t->Rotation());
      if (p.rigidbody->IsKinematic()) {
        AddStatic(std::move(shape), pose);
      } else {
        AddDynamic(std::move(shape), pose, p.rigidbody->Mass(), pushes[static_cast<size_t>(i)]);
        starts_.push_back(Vector3(centre));
      }
    }
  }

  void Step() { world_.stepSimulation(kStep, 1, kStep); }

  // Every loose body shrunk to `scale`, as the game shrinks its fragments.
  void Shrink(float scale) {
    for (auto& b : bodies_) {
      if (!b.dynamic) continue;
      b.shape->setLocalScaling(btVector3(scale, scale, scale));
      world_.updateSingleAabb(b.body.get());
    }
  }

  int Moved() const {
    int n = 0, k = 0;
    for (const auto& b : bodies_) {
      if (!b.dynamic) continue;
      const btVector3& o = b.body->getWorldTransform().getOrigin();
      n += Vec3::Distance(Vector3(o.x(), o.y(), o.z()), starts_[static_cast<size_t>(k++)]) > kMovedDistance;
    }
    return n;
  }
  int Awake() const {
    int n = 0;
    for (const auto& b : bodies_) n += b.dynamic && b.body->isActive();
    return n;
  }
  int Loose() const {
    int n = 0;
    for (const auto& b : bodies_) n += b.dynamic;
    return n;
  }
  int Objects() const { return world_.getNumCollisionObjects(); }
  int Pairs() { return world_.getPairCache()->getNumOverlappingPairs(); }

 private:
  struct Body {
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btRigidBody> body;
    bool dynamic = false;
  };
  static btVector3 Bt(const Vector3& v) { return btVector3(v.x, v.y, v.z); }
  static btTransform Pose(const Vector3& p, const Quaternion& q) {
    return btTransform(btQuaternion(q.x, q.y, q.z, q.w), Bt(p));
  }
  void AddStatic(std::unique_ptr<btCollisionShape> shape, const btTransform& pose) {
    btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, shape.get());
    info.m_startWorldTransform = pose;
    bodies_.push_back({std::move(shape), std::make_unique<btRigidBody>(info), false});
    world_.addRigidBody(bodies_.back().body.get());
  }
  void AddDynamic(std::unique_ptr<btCollisionShape> shape, const btTransform& pose, float mass,
                  const Vector3& push) {
    btVector3 inertia;
    shape->calculateLocalInertia(mass, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape.get(), inertia);
    info.m_startWorldTransform = pose;
    info.m_angularDamping = kAngularDamping;
    bodies_.push_back({std::move(shape), std::make_unique<btRigidBody>(info), true});
    world_.addRigidBody(bodies_.back().body.get());
    bodies_.back().body->applyCentralImpulse(Bt(push));
  }

  btDefaultCollisionConfiguration config_;
  btCollisionDispatcher dispatcher_{&config_};
  btDbvtBroadphase broadphase_;
  btSequentialImpulseConstraintSolver solver_;
  btDiscreteDynamicsWorld world_{&dispatcher_, &broadphase_, &solver_, &config_};
  std::vector<Body> bodies_;
  std::vector<Vector3> starts_;
};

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
  auto agree = [](int64_t a, int64_t b) {
    return std::llabs(a - b) <= static_cast<int64_t>(kWorkTolerance * static_cast<double>(std::max(a, b)));
  };
  state.counters["ours_moved"] = oursMoved;
  state.counters["bullet_moved"] = plainMoved;
  state.counters["ours_awake_steps"] = static_cast<double>(oursAwake);
  state.counters["bullet_awake_steps"] = static_cast<double>(plainAwake);
  if (oursMoved > 0 && agree(oursMoved, plainMoved) && agree(oursAwake, plainAwake)) return true;
  std::string message = name + ": the two sides did different work: moved " + std::to_string(oursMoved) +
                        " vs " + std::to_string(plainMoved) + ", awake body-steps " +
                        std::to_string(oursAwake) + " vs " + std::to_string(plainAwake);
  state.SkipWithError(message.c_str());
  g_failures.push_back(message);
  return false;
}

int Moved(OurCastle& ours, const std::vector<Vector3>& starts, const std::vector<int>& loose) {
  int n = 0;
  for (size_t k = 0; k < loose.size(); ++k) {
    Collider* c = ours.Piece(loose[k]).ActiveCollider();
    Vector3 at = c == ours.Piece(loose[k]).collider.Get()
                     ? c->GetTransform()->TransformPoint(ours.Piece(loose[k]).collider->Center())
                     : c->GetTransform()->Position();
    n += Vec3::Distance(at, starts[k]) > kMovedDistance;
  }
  return n;
}

std::vector<Vector3> Starts(OurCastle& ours, std::vector<int>& loose) {
  std::vector<Vector3> out;
  for (int i = 0; i < ours.Pieces(); ++i) {
    game::CastlePiece& p = ours.Piece(i);
    if (p.rigidbody->IsKinematic()) continue;
    loose.push_back(i);
    Collider* c = p.ActiveCollider();
    out.push_back(c == p.collider.Get() ? c->GetTransform()->TransformPoint(p.collider->Center())
                                        : c->GetTransform()->Position());
  }
  return out;
}

// One step of each side, timed apart; the order alternates so neither always finds the caches
// the other left.
template <class A, class B>
void TimedSteps(int i, A&& a, B&& b, double& aMs, double& bMs) {
  auto timed = [](auto&& f) {
    auto t0 = std::chrono::steady_clock::now();
    f();
    return Ms(std::chrono::steady_clock::now() - t0);
  };
  if (i % 2 == 0) {
    aMs = timed(a);
    bMs = timed(b);
  } else {
    bMs = timed(b);
    aMs = timed(a);
  }
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0.0 : v[v.size() / 2];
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
    OurCastle ours;
    ours.Build();
    ours.castle->CastleBreaker->DestroyAllPieces();
    PlainCastle plain;
    plain.CopyFrom(ours, std::vector<Vector3>(static_cast<size_t>(ours.Pieces()), Vector3(0.0f)));
    std::vector<int> loose;
    const auto starts = Starts(ours, loose);
    std::vector<double> oursSteps, plainSteps;
    int64_t oursAwake = 0, plainAwake = 0;
    // The game's shrink runs in its frames; the plain side scales its bodies the same way.
    for (int i = 0; i < kCollapseSteps; ++i) {
      const float t = (i + 1) * kStep;
      double o, p;
      TimedSteps(
          i, [&] { ours.Step(); },
          [&] {
            if (t > kShrinkFrom) plain.Shrink(std::max(0.0f, 1.0f - (t - kShrinkFrom) / kShrinkFor));
            plain.Step();
          },
          o, p);
      oursSteps.push_back(o);
      plainSteps.push_back(p);
      if (t <= kShrinkFrom) {
        oursAwake += ours.Awake();
        plainAwake += plain.Awake();
      }
    }
    const int oursMoved = Moved(ours, starts, loose);
    // Work is compared over the fall (before the shrink and the rest change the bodies).
    if (!SameWork(state, "collapse", oursMoved, plain.Moved(), oursAwake, plainAwake)) break;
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
    const std::string name = "collapse (" + std::to_string(ours.Pieces()) + ")";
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
