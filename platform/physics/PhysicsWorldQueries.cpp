/*
 * Answers ray, sphere sweep and overlap queries from Bullet's world. Each query rejects unusable
 * input, calls PrepareQuery so Bullet matches the current transforms, and passes Bullet a
 * collector. The collector filters twice: by layer bits before Bullet tests the exact shape, then
 * through Accepts for each hit. ColliderOf finally turns the Bullet object and child index into a
 * collider. Distances come from Bullet's hit fraction times the query length.
 */
#include "platform/physics/PhysicsWorld.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorldInternal.h"
#include "platform/physics/Rigidbody.h"

namespace engine {

using namespace physics_detail;

bool PhysicsWorld::Passes(const Collider& c, uint32_t layerMask, QueryTriggerInteraction triggers) const {
  int layer = c.GetGameObject()->layer;
  // The range is tested before the shift, since shifting by 32 or more is undefined. A collider on
  // layer 3 needs bit 8 (1 << 3) in the mask.
  if (layer < 0 || layer > 31 || !((layerMask >> layer) & 1u)) return false;
  if (!c.isTrigger_) return true;
  if (triggers == QueryTriggerInteraction::UseGlobal) return queriesHitTriggers;
  return triggers == QueryTriggerInteraction::Collide;
}

void PhysicsWorld::PrepareQuery() {
  // Costs a sync only when something changed, so a run of queries on a still scene pays at most
  // once.
  if (dirty_ || syncedVersion_ != Transform::AnyWorldVersion() || !pending_.empty()) SyncAll(false);
  if (aabbsStale_) {
    // Comes after the sync: the broadphase finds candidates by these boxes and would miss an
    // object whose box is still at its old pose.
    world_->updateAabbs();
    aabbsStale_ = false;
  }
}

namespace {
// Whether a query counts a hit on `o` (child `child` of a compound). The broadphase already
// matched the object's layer bits against the mask, which is the whole answer unless the object
// is a compound of colliders on several layers; so most hits never look at the collider.
bool Accepts(const PhysicsWorld& w, const btCollisionObject* o, int child, uint32_t mask,
             QueryTriggerInteraction triggers) {
  int flags = o->getUserIndex2();
  if (flags & kTrigger) {
    bool hits = triggers == QueryTriggerInteraction::UseGlobal ? w.queriesHitTriggers
                                                               : triggers == QueryTriggerInteraction::Collide;
    if (!hits) return false;
  }
  // On a compound the broadphase match may come from another child's layer, so the child that was
  // hit is checked itself.
  if (!(flags & kCompound)) return true;
  Collider* c = w.ColliderOf(o, child);
  return c && w.Passes(*c, mask, triggers);
}

// Replaces Bullet's two-way filter, so a query belongs to no layer itself. The cast matters for
// layer 31, whose bit is the sign bit of the stored int.
bool LayersMatch(const btBroadphaseProxy* proxy, uint32_t mask) {
  return (static_cast<uint32_t>(proxy->m_collisionFilterGroup) & mask) != 0;
}

// Bullet reports a compound's child in the triangle index; without shape info there is no child,
// and -1 makes ColliderOf fall back to the first collider.
int ChildOf(const btCollisionWorld::LocalShapeInfo* info) {
  return info ? info->m_triangleIndex : -1;
}

// Works in two modes: with `all` null it keeps the nearest hit, otherwise it appends every
// accepted hit, unsorted.
struct RayCollector : btCollisionWorld::RayResultCallback {
  RayCollector(const PhysicsWorld& w, const btVector3& from, const btVector3& to, float length, uint32_t mask,
               QueryTriggerInteraction triggers, std::vector<RaycastHit>* all)
      : world(w), from(from), to(to), length(length), mask(mask), triggers(triggers), all(all) {}

  bool needsCollision(btBroadphaseProxy* proxy) const override { return LayersMatch(proxy, mask); }

  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    int child = ChildOf(r.m_localShapeInfo);
    const btCollisionObject* o = r.m_collisionObject;
    // Returning the fraction unchanged makes the ray go on as if the rejected object were not
    // there, so a filtered trigger does not hide the wall behind it.
    if ((!all && r.m_hitFraction > m_closestHitFraction) || !Accepts(world, o, child, mask, triggers))
      return m_closestHitFraction;
    btVector3 n =
        normalInWorldSpace ? r.m_hitNormalLocal : o->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    RaycastHit hit;
    // With a length of 40, a fraction of 0.25 gives a hit a quarter of the way along, at distance
    // 10.
    hit.point = FromBt(from.lerp(to, r.m_hitFraction));
    hit.normal = Vec3::Normalized(FromBt(n));
    hit.distance = r.m_hitFraction * length;
    if (all) {
      hit.collider = world.ColliderOf(o, child);
      if (hit.collider) all->push_back(hit);
      return m_closestHitFraction;  // stays 1, so every hit is reported
    }
    // The shorter fraction lets Bullet skip whatever lies farther away. The collider is left to
    // Nearest, which looks it up once for the winner instead of for each candidate.
    m_closestHitFraction = r.m_hitFraction;
    m_collisionObject = o;
    bestChild = child;
    best = hit;
    return m_closestHitFraction;
  }

  // The nearest hit with its collider, or false.
  bool Nearest(RaycastHit& out) const {
    // Bullet's base class starts with a null object, so null here means no hit was accepted.
    if (!m_collisionObject) return false;
    out = best;
    out.collider = world.ColliderOf(m_collisionObject, bestChild);
    return out.collider != nullptr;
  }

  const PhysicsWorld& world;
  btVector3 from, to;
  float length;
  uint32_t mask;
  QueryTriggerInteraction triggers;
  std::vector<RaycastHit>* all;
  RaycastHit best;
  int bestChild = -1;
};
}  // namespace

namespace {
struct SweepCollector : btCollisionWorld::ConvexResultCallback {
  SweepCollector(const PhysicsWorld& w, float length, uint32_t mask, QueryTriggerInteraction triggers)
      : world(w), length(length), mask(mask), triggers(triggers) {}

  bool needsCollision(btBroadphaseProxy* proxy) const override { return LayersMatch(proxy, mask); }

  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
    int child = ChildOf(r.m_localShapeInfo);
    if (r.m_hitFraction > m_closestHitFraction ||
        !Accepts(world, r.m_hitCollisionObject, child, mask, triggers))
      return m_closestHitFraction;
    // Looked up before the fraction changes: a hit that maps to no collider must not shorten the
    // sweep and hide a real one behind it.
    Collider* c = world.ColliderOf(r.m_hitCollisionObject, child);
    if (!c) return m_closestHitFraction;
    btVector3 n = normalInWorldSpace
                      ? r.m_hitNormalLocal
                      : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    m_closestHitFraction = r.m_hitFraction;
    best.point = FromBt(r.m_hitPointLocal);  // already in world space for sweeps
    best.normal = Vec3::Normalized(FromBt(n));
    // This is how far the sphere's centre travels, not the distance to the contact point: a sphere
    // of radius 1 swept straight at a wall 5 away reports 4.
    best.distance = r.m_hitFraction * length;
    best.collider = c;
    return m_closestHitFraction;
  }

  const PhysicsWorld& world;
  float length;
  uint32_t mask;
  QueryTriggerInteraction triggers;
  RaycastHit best;
};

struct OverlapCollector : btCollisionWorld::ContactResultCallback {
  OverlapCollector(const PhysicsWorld& w, const btCollisionObject* probe, uint32_t mask,
                   QueryTriggerInteraction triggers, std::vector<Collider*>& out)
      : world(w), probe(probe), mask(mask), triggers(triggers), out(out) {}

  bool needsCollision(btBroadphaseProxy* proxy) const override { return LayersMatch(proxy, mask); }

  btScalar addSingleResult(btManifoldPoint&, const btCollisionObjectWrapper* w0, int, int index0,
                           const btCollisionObjectWrapper* w1, int, int index1) override {
    // Bullet may pass the probe as either object, and the child index has to come from the same
    // side as the object that was hit.
    bool probeFirst = w0->getCollisionObject() == probe;
    const btCollisionObject* hit = probeFirst ? w1->getCollisionObject() : w0->getCollisionObject();
    int child = probeFirst ? index1 : index0;
    if (!Accepts(world, hit, child, mask, triggers)) return 0;
    Collider* c = world.ColliderOf(hit, child);
    // Two shapes can share several contact points, and each arrives as its own call, so a collider
    // already listed is skipped. The search is linear in the number of results.
    if (c && std::find(out.begin(), out.end(), c) == out.end()) out.push_back(c);
    return 0;
  }

  const PhysicsWorld& world;
  const btCollisionObject* probe;
  uint32_t mask;
  QueryTriggerInteraction triggers;
  std::vector<Collider*>& out;
};

// A ray's far end: queries reach MaxQueryDistance at most.
bool RayEnds(const Vector3& origin, const Vector3& direction, float maxDistance, btVector3& from,
             btVector3& to, float& length) {
  Vector3 d = Vec3::Normalized(direction);
  length = std::min(maxDistance, Physics::MaxQueryDistance);
  // Written as a negation so that a NaN distance is refused along with zero and negative ones. An
  // infinite distance has already been cut to the maximum.
  if (d == Vec3::zero || !(length > 0.0f)) return false;
  from = ToBt(origin);
  to = ToBt(origin + d * length);
  return true;
}
}  // namespace

bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                           float maxDistance, uint32_t layerMask, QueryTriggerInteraction triggers) {
  btVector3 from, to;
  float length;
  // Refused before PrepareQuery, so an unusable ray costs no sync.
  if (!RayEnds(origin, direction, maxDistance, from, to, length)) return false;
  PrepareQuery();
  RayCollector cb(*this, from, to, length, layerMask, triggers, nullptr);
  world_->rayTest(from, to, cb);
  return cb.Nearest(hit);
}

int PhysicsWorld::RaycastAll(const Vector3& origin, const Vector3& direction, std::vector<RaycastHit>& out,
                             float maxDistance, uint32_t layerMask, QueryTriggerInteraction triggers) {
  // Cleared before the early return, so a refused ray leaves no hits from an earlier call in
  // `out`.
  out.clear();
  btVector3 from, to;
  float length;
  if (!RayEnds(origin, direction, maxDistance, from, to, length)) return 0;
  PrepareQuery();
  RayCollector cb(*this, from, to, length, layerMask, triggers, &out);
  world_->rayTest(from, to, cb);
  // Bullet reports hits in no useful order. Hits at equal distance may come out either way round,
  // and several hits on one collider are all kept.
  std::sort(out.begin(), out.end(),
            [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
  return static_cast<int>(out.size());
}

int PhysicsWorld::RaycastNonAlloc(const Vector3& origin, const Vector3& direction,
                                  std::span<RaycastHit> results, float maxDistance, uint32_t layerMask,
                                  QueryTriggerInteraction triggers) {
  // The member vector keeps its capacity between calls, so repeated queries rarely allocate.
  RaycastAll(origin, direction, hitScratch_, maxDistance, layerMask, triggers);
  // The scratch is already sorted, so cutting it keeps the nearest: with 5 hits and room for 3,
  // the closest 3 are copied and 3 is returned.
  size_t n = std::min(results.size(), hitScratch_.size());
  std::copy_n(hitScratch_.begin(), n, results.begin());
  return static_cast<int>(n);
}

bool PhysicsWorld::SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit,
                              float maxDistance, uint32_t layerMask, QueryTriggerInteraction triggers) {
  btVector3 from, to;
  float length;
  // A sphere needs a real radius; zero, negative and NaN are refused.
  if (!RayEnds(origin, direction, maxDistance, from, to, length) || !(radius > 0.0f)) return false;
  PrepareQuery();
  btSphereShape sphere(radius);
  SweepCollector cb(*this, length, layerMask, triggers);
  btTransform a(btQuaternion::getIdentity(), from), b(btQuaternion::getIdentity(), to);
  world_->convexSweepTest(&sphere, a, b, cb);
  // `hit` is written only on success, so a miss leaves the caller's value as it was.
  if (!cb.best.collider) return false;
  hit = cb.best;
  return true;
}

namespace {
// The probe is never added to the world, so it and the caller's shape only have to live until
// contactTest returns.
int Overlap(btDiscreteDynamicsWorld& world, const PhysicsWorld& self, btCollisionShape& shape,
            const btTransform& pose, std::vector<Collider*>& out, uint32_t layerMask,
            QueryTriggerInteraction triggers) {
  out.clear();
  btCollisionObject probe;
  probe.setCollisionShape(&shape);
  probe.setWorldTransform(pose);
  OverlapCollector cb(self, &probe, layerMask, triggers, out);
  world.contactTest(&probe, cb);
  return static_cast<int>(out.size());
}
}  // namespace

int PhysicsWorld::OverlapSphere(const Vector3& center, float radius, std::vector<Collider*>& out,
                                uint32_t layerMask, QueryTriggerInteraction triggers) {
  out.clear();
  // Unlike SphereCast this accepts a radius of zero, raised below to 1e-4 so that it acts as a
  // point test. Negative and NaN radii find nothing.
  if (!(radius >= 0.0f)) return 0;
  PrepareQuery();
  btSphereShape sphere(std::max(radius, 1e-4f));
  return Overlap(*world_, *this, sphere, btTransform(btQuaternion::getIdentity(), ToBt(center)), out,
                 layerMask, triggers);
}

int PhysicsWorld::OverlapBox(const Vector3& center, const Vector3& halfExtents, const Quaternion& orientation,
                             std::vector<Collider*>& out, uint32_t layerMask,
                             QueryTriggerInteraction triggers) {
  out.clear();
  PrepareQuery();
  // Signs are dropped and flat sides get a little thickness: (-2, 0, 1) becomes (2, 0.0001, 1).
  btBoxShape box(ToBt(glm::max(glm::abs(halfExtents), Vector3(1e-4f))));
  // Normalized because a quaternion that is not of unit length would not give Bullet a pure
  // rotation.
  return Overlap(*world_, *this, box, ToBt(center, glm::normalize(orientation)), out, layerMask, triggers);
}

}  // namespace engine
