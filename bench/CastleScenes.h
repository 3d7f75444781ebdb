#pragma once
// The enemy castle, the shipped tier-10 model, through the game's own code on our layer and as
// the same bodies in plain Bullet with its defaults. The plain side is built from what our side
// holds: every enabled collider as a static object, every piece the game set loose as a dynamic
// body of the same mass, shape and push.

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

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

#ifndef ROPE_DATA_DIR
#define ROPE_DATA_DIR "data"
#endif

namespace bench {

using namespace engine;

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

inline double Ms(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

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

inline int Moved(OurCastle& ours, const std::vector<Vector3>& starts, const std::vector<int>& loose) {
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

inline std::vector<Vector3> Starts(OurCastle& ours, std::vector<int>& loose) {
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

inline double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0.0 : v[v.size() / 2];
}

// Whether two counts of work agree within the tolerance.
inline bool WorkAgrees(int64_t a, int64_t b) {
  return std::llabs(a - b) <= static_cast<int64_t>(kWorkTolerance * static_cast<double>(std::max(a, b)));
}

// DestroyAllPieces on the tier-10 castle: every piece falls, over the 8 s until the fragments are
// at rest (the last 3 s shrink them; the plain side scales its bodies the same way). Each step of
// each side is timed apart; the work (pieces moved, awake body-steps) is counted over the fall,
// before the shrink and the rest change the bodies.
struct CollapseRun {
  std::vector<double> oursMs, plainMs;
  int pieces = 0, oursMoved = 0, plainMoved = 0;
  int64_t oursAwake = 0, plainAwake = 0;
  bool SameWork() const {
    return oursMoved > 0 && WorkAgrees(oursMoved, plainMoved) && WorkAgrees(oursAwake, plainAwake);
  }
  std::string Work() const {
    return "moved " + std::to_string(oursMoved) + " vs " + std::to_string(plainMoved) +
           ", awake body-steps " + std::to_string(oursAwake) + " vs " + std::to_string(plainAwake);
  }
};

inline CollapseRun RunCollapse() {
  CollapseRun run;
  OurCastle ours;
  ours.Build();
  ours.castle->CastleBreaker->DestroyAllPieces();
  PlainCastle plain;
  plain.CopyFrom(ours, std::vector<Vector3>(static_cast<size_t>(ours.Pieces()), Vector3(0.0f)));
  std::vector<int> loose;
  const auto starts = Starts(ours, loose);
  for (int i = 0; i < kCollapseSteps; ++i) {
    const float t = static_cast<float>(i + 1) * kStep;
    double o, p;
    TimedSteps(
        i, [&] { ours.Step(); },
        [&] {
          if (t > kShrinkFrom) plain.Shrink(std::max(0.0f, 1.0f - (t - kShrinkFrom) / kShrinkFor));
          plain.Step();
        },
        o, p);
    run.oursMs.push_back(o);
    run.plainMs.push_back(p);
    if (t <= kShrinkFrom) {
      run.oursAwake += ours.Awake();
      run.plainAwake += plain.Awake();
    }
  }
  run.pieces = ours.Pieces();
  run.oursMoved = Moved(ours, starts, loose);
  run.plainMoved = plain.Moved();
  return run;
}

}  // namespace bench
