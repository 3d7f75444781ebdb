#pragma once
// The physics world of one runtime (additive scenes share it): a Bullet dynamics world stepped in
// Phase::Physics of every fixed step. Reach it through Runtime::Service<PhysicsWorld>() or the
// Physics:: functions.
//
// Each step: transforms to bodies (colliders and kinematic bodies moved by game code go to their
// new pose, a dynamic body whose transform was written is teleported keeping its velocity),
// simulate, bodies to transforms (through the parent chain), then the contact hooks.
//
// Pairs: colliders collide when their layers do (data/project.json's matrix) and at least one
// side is a non-kinematic body; a trigger overlaps anything whose layer it collides with when at
// least one side has a body (kinematic counts). Colliders of one body never pair with each other.

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/physics/PhysicsTypes.h"

class btDiscreteDynamicsWorld;
class btCollisionObject;
class btPersistentManifold;
class btRigidBody;

namespace engine {

class Collider;
class Rigidbody;
class Runtime;

class PhysicsWorld {
 public:
  PhysicsWorld();
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  Vector3 Gravity() const { return gravity_; }
  void SetGravity(const Vector3& g);
  bool queriesHitTriggers = true;

  // One step of `dt` seconds (the frame loop calls it in every fixed step).
  void Step(float dt);
  // Brings the simulation to the transforms' current poses; queries call it themselves.
  void SyncTransforms();

  // Queries on the current poses. Hits are sorted by distance.
  bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
               uint32_t layerMask, QueryTriggerInteraction triggers);
  int RaycastAll(const Vector3& origin, const Vector3& direction, std::vector<RaycastHit>& out,
                 float maxDistance, uint32_t layerMask, QueryTriggerInteraction triggers);
  // The nearest hits that fit in `results`; returns how many were written.
  int RaycastNonAlloc(const Vector3& origin, const Vector3& direction, std::span<RaycastHit> results,
                      float maxDistance, uint32_t layerMask, QueryTriggerInteraction triggers);
  bool SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit,
                  float maxDistance, uint32_t layerMask, QueryTriggerInteraction triggers);
  int OverlapSphere(const Vector3& center, float radius, std::vector<Collider*>& out, uint32_t layerMask,
                    QueryTriggerInteraction triggers);
  int OverlapBox(const Vector3& center, const Vector3& halfExtents, const Quaternion& orientation,
                 std::vector<Collider*>& out, uint32_t layerMask, QueryTriggerInteraction triggers);

  // Counts for tests and tools.
  int CollisionObjectCount() const;
  int ContactPairCount() const { return static_cast<int>(pairs_.size()); }
  int BodyCount() const { return static_cast<int>(bodies_.size()); }
  btDiscreteDynamicsWorld& GetBullet() { return *world_; }

  // --- kept by the components ---
  void AddCollider(Collider& c);
  void RemoveCollider(Collider& c);
  void AddBody(Rigidbody& b);
  void RemoveBody(Rigidbody& b);
  // The body must leave and re-enter the simulation (kinematic switch, mass, layer).
  void ReinsertBody(Rigidbody& b);
  // Rebuilds the body now if a change since the last step (kinematic switch, mass, new colliders)
  // is still waiting, so a push lands on the body as it will be simulated.
  void RefreshBody(Rigidbody& b);
  void MarkDirty() { dirty_ = true; }
  void MarkShapeDirty(Collider& c);
  // The collider a Bullet object (and child shape of a compound) stands for.
  Collider* ColliderOf(const btCollisionObject* object, int childIndex) const;
  // Whether a query with these settings reports `c`.
  bool Passes(const Collider& c, uint32_t layerMask, QueryTriggerInteraction triggers) const;

 private:
  struct Bullet;
  struct Pair {
    uint64_t key;
    Collider* a;  // the lower instance id
    Collider* b;
    bool trigger;
  };
  struct Touch {
    uint64_t key;
    Collider* a;
    Collider* b;
    const btPersistentManifold* manifold;
    bool aIsBody0;
  };
  enum class Kind { Enter, Stay, Exit };
  struct Event;

  void SyncAll(bool forStep);
  void ResolvePending();
  void Rehome(Collider& c);
  void Detach(Collider& c);
  Rigidbody* FindOwner(const Collider& c) const;
  void MakeStandalone(Collider& c, Rigidbody* follow);
  void RemoveStandaloneObject(Collider& c);
  void Settle(Collider& c);
  void SyncStandalone(Collider& c);
  void SyncBody(Rigidbody& b);
  void RebuildBody(Rigidbody& b);
  void InsertBody(Rigidbody& b);
  void PlaceBodyFromTransform(Rigidbody& b, bool teleport);
  // A body game code moved: awake, and a kinematic one kinematic in Bullet again.
  void WakeMoved(Rigidbody& b);
  // A uniform rescale applied to the body's own shape; false when the body must be rebuilt.
  bool RescaleInPlace(Rigidbody& b, Collider& c);
  // Drops the contact points of the bodies rescaled in this sync.
  void ForgetRescaledContacts();
  void EnsureShape(Collider& c, bool dynamicBody);
  void FilterFor(const std::vector<Collider*>& colliders, int fallbackLayer, int& group, int& mask) const;

  // Sets the solver's split so that no overlap lends a body more speed than its limit allows.
  void LimitSeparationSpeed(float dt);
  void GatherTouches();
  void AfterStep(float dt);
  void WriteBack(Rigidbody& b);
  void DispatchContacts();
  void BuildCollision(const Touch& t, bool forA, Collision& out) const;
  void Deliver(Collider& self, Collider& other, Kind kind, bool trigger, const Collision* collision);
  // Ends every pair of a collider leaving the world, telling both sides.
  void EndPairsOf(Collider& c);

  void PrepareQuery();
  // Bodies leave Bullet at the next sync, all at once: Bullet scans its whole pair cache for each
  // body it removes, and a castle's pieces put to rest in one frame made that tens of
  // milliseconds. Until then a leaving body stays in Bullet (not in step, query or rebuild: each
  // of those flushes first).
  void LeaveBullet(Rigidbody& b);
  void FlushLeaving();
  // Out of Bullet's world at once (nothing to do for a parked body).
  void RemoveFromBullet(Rigidbody& b);

  std::unique_ptr<Bullet> bt_;
  btDiscreteDynamicsWorld* world_ = nullptr;
  Runtime* runtime_ = nullptr;
  int hookId_ = 0;
  Vector3 gravity_{0.0f, -9.81f, 0.0f};

  std::vector<Rigidbody*> bodies_;
  std::vector<Collider*> standalone_;
  std::vector<Collider*> pending_;     // colliders whose owner must be found again
  std::vector<btRigidBody*> leaving_;  // bodies still in Bullet that leave at the next flush
  std::vector<Pair> pairs_;            // touching now, sorted by key
  std::vector<Touch> touches_;         // scratch of the step
  std::vector<RaycastHit> hitScratch_;
  std::vector<Ref<Collider>> settling_;  // static colliders awake for their first step
  bool dirty_ = true;
  bool aabbsStale_ = false;
  bool stepHooks_ = true;              // some object listens for contacts
  float leastSeparationLimit_ = 0.0f;  // the lowest separation limit of a dynamic body, this sync
  uint64_t syncedVersion_ = 0;
  int64_t stepCount_ = 0;
  int64_t syncCount_ = 0;
  std::vector<btRigidBody*> rescaled_;  // bodies rescaled in place in this sync
  int dispatchDepth_ = 0;
};

}  // namespace engine
