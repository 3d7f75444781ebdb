#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorldInternal.h"
#include "platform/physics/Rigidbody.h"

namespace engine {

using namespace physics_detail;

void PhysicsWorld::Step(float dt) {
  if (dt <= 0.0f) return;
  SyncAll(true);
  LimitSeparationSpeed(dt);
  world_->stepSimulation(dt, 0, dt);
  aabbsStale_ = true;
  for (Ref<Collider>& c : settling_)
    if (c && c->object_ && !c->attached_) c->object_->setActivationState(ISLAND_SLEEPING);
  settling_.clear();
  GatherTouches();
  AfterStep(dt);
  ++stepCount_;
  DispatchContacts();
}

namespace {
// Bullet's own split: overlaps deeper than this are pushed apart by position alone (the split
// impulse), shallower ones through the bodies' velocities.
constexpr float kSplitImpulseDepth = 0.04f;
}  // namespace

void PhysicsWorld::LimitSeparationSpeed(float dt) {
  // A body's separation limit caps the speed an overlap lends it. Bullet lends two kinds: the
  // split impulse's push, which moves the body without giving it speed (AfterStep cuts it to the
  // limit), and for overlaps shallower than the split depth a velocity of at most
  // depth * erp / dt (0.4 m/s at 50 steps a second). A limit below that takes the split down to
  // the depth whose velocity the limit allows, so every overlap that would outrun it is pushed
  // instead. Speed the body has of its own (a push out of an overlap) is never cut.
  btContactSolverInfo& info = world_->getSolverInfo();
  info.m_splitImpulse = true;
  float depth = kSplitImpulseDepth;
  if (std::isfinite(leastSeparationLimit_) && info.m_erp > 0.0f)
    depth = std::min(depth, leastSeparationLimit_ * dt / info.m_erp);
  info.m_splitImpulsePenetrationThreshold = -depth;
}

void PhysicsWorld::GatherTouches() {
  touches_.clear();
  if (!stepHooks_) return;
  btDispatcher* d = world_->getDispatcher();
  int count = d->getNumManifolds();
  for (int i = 0; i < count; ++i) {
    const btPersistentManifold* m = d->getManifoldByIndexInternal(i);
    int points = m->getNumContacts();
    if (points == 0) continue;
    const btCollisionObject* o0 = m->getBody0();
    const btCollisionObject* o1 = m->getBody1();
    int flags = o0->getUserIndex2() | o1->getUserIndex2();
    if (!(flags & kListens)) continue;
    int touching = -1;
    for (int k = 0; k < points && touching < 0; ++k)
      if (m->getContactPoint(k).getDistance() < kTouchSkin) touching = k;
    if (touching < 0) continue;
    const btManifoldPoint& p = m->getContactPoint(touching);
    Collider* c0 = ColliderOf(o0, p.m_index0);
    Collider* c1 = ColliderOf(o1, p.m_index1);
    if (!c0 || !c1 || c0 == c1) continue;
    bool zeroFirst = c0->GetInstanceID() < c1->GetInstanceID();
    Collider* a = zeroFirst ? c0 : c1;
    Collider* b = zeroFirst ? c1 : c0;
    touches_.push_back({PairKey(a, b), a, b, m, zeroFirst});
  }
  std::sort(touches_.begin(), touches_.end(), [](const Touch& x, const Touch& y) { return x.key < y.key; });
  touches_.erase(std::unique(touches_.begin(), touches_.end(),
                             [](const Touch& x, const Touch& y) { return x.key == y.key; }),
                 touches_.end());
}

void PhysicsWorld::AfterStep(float dt) {
  // Bullet's integrator (velocity first, then position) overshoots a free fall by one step's
  // worth of gravity; bodies in free flight get the exact parabola instead, so jump arcs land
  // where the trajectory helper computed them. Free flight: the step changed the velocity by
  // gravity and damping alone, so nothing pushed the body.
  btVector3 gravityStep = ToBt(gravity_) * dt;
  btVector3 fallFix = ToBt(gravity_) * (-0.5f * dt * dt);
  for (Rigidbody* b : bodies_) {
    if (!b->inBullet_) continue;
    btRigidBody& rb = *b->body_;
    if (b->isKinematic_) {
      // Kinematic bodies nobody moved this step sleep, like static ones, until they move again.
      // Bullet then holds them as static objects, too: its solver gives every kinematic body a
      // contact touches a solver body of its own, where resting static ones share one fixed body.
      if (b->movedStep_ != stepCount_ && rb.getActivationState() != ISLAND_SLEEPING) {
        rb.setLinearVelocity(btVector3(0, 0, 0));
        rb.setAngularVelocity(btVector3(0, 0, 0));
        rb.setActivationState(ISLAND_SLEEPING);
        rb.setCollisionFlags(rb.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
      }
      if (b->writeBack_) WriteBack(*b);
      continue;
    }
    if (!rb.isActive()) continue;
    btTransform pose = rb.getWorldTransform();
    btVector3 origin = pose.getOrigin();
    const btVector3& factor = rb.getLinearFactor();
    if (std::isfinite(b->maxDepenetrationVelocity_)) {
      // Bullet resolves overlaps partly by moving bodies without giving them speed; that push is
      // what the step moved beyond its velocity, and it may not outrun the limit either.
      btVector3 push = origin - ToBt(b->positionBeforeStep_) - rb.getLinearVelocity() * dt;
      float most = b->maxDepenetrationVelocity_ * dt;
      if (push.length() > most) origin -= push * (1.0f - most / push.length());
    }
    if (b->useGravity_) {
      btVector3 expected =
          (ToBt(b->velocityBeforeStep_) + gravityStep * factor) * std::pow(1.0f - rb.getLinearDamping(), dt);
      if ((rb.getLinearVelocity() - expected).length2() <= 1e-8f * (1.0f + expected.length2()))
        origin += fallFix * factor;
    }
    // Frozen axes stay exactly where they were, whatever the solver's position correction did.
    for (int axis = 0; axis < 3; ++axis)
      if (factor[axis] == 0.0f) origin[axis] = b->positionBeforeStep_[axis];
    if (origin != pose.getOrigin()) {
      pose.setOrigin(origin);
      rb.setWorldTransform(pose);
      rb.setInterpolationWorldTransform(pose);
    }
    WriteBack(*b);
  }
}

void PhysicsWorld::WriteBack(Rigidbody& b) {
  b.writeBack_ = false;
  const btTransform& pose = b.body_->getWorldTransform();
  btQuaternion q;
  pose.getBasis().getRotation(q);
  Quaternion rot = glm::normalize(FromBt(q));
  Transform* t = TransformOf(b);
  t->SetPositionAndRotation(FromBt(pose.getOrigin()) - rot * b.comShift_, rot);
  b.seenVersion_ = t->WorldVersion();
  for (Collider* c : b.solids_) c->seenVersion_ = TransformOf(*c)->WorldVersion();
}

}  // namespace engine
