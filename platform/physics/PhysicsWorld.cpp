#include "platform/physics/PhysicsWorld.h"

#include "platform/core/Project.h"
#include "platform/core/Runtime.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorldInternal.h"
#include "platform/physics/Rigidbody.h"

// The world's lifetime and settings. Its work is spread over PhysicsWorldMembership.cpp (bodies
// and colliders joining and leaving), PhysicsWorldSync.cpp (transforms to bodies),
// PhysicsWorldStep.cpp, PhysicsWorldContacts.cpp (the hooks) and PhysicsWorldQueries.cpp.

namespace engine {

using namespace physics_detail;

namespace {
bool PairAllowed(const btCollisionObject* a, const btCollisionObject* b) {
  int owner = a->getUserIndex3();
  if (owner != 0 && owner == b->getUserIndex3()) return false;
  int flags = a->getUserIndex2() | b->getUserIndex2();
  if (flags & kTrigger) return (flags & kHasBody) != 0;
  return (flags & kDynamic) != 0;
}

class PairFilter : public btOverlapFilterCallback {
 public:
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
        !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
      return false;
    return PairAllowed(static_cast<const btCollisionObject*>(p0->m_clientObject),
                       static_cast<const btCollisionObject*>(p1->m_clientObject));
  }
};
}  // namespace

struct PhysicsWorld::Bullet {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  PairFilter filter;
};

PhysicsWorld::PhysicsWorld() : bt_(std::make_unique<Bullet>()), world_(&bt_->world) {
  world_->getPairCache()->setOverlapFilterCallback(&bt_->filter);
  // Static colliders refresh their bounds when they move; only moving bodies need it every step.
  world_->setForceUpdateAllAabbs(false);
  SetGravity(Project::Settings().gravity);
  runtime_ = Runtime::Current();
  if (runtime_)
    hookId_ = runtime_->AddHook(Phase::Physics, [this] { Step(runtime_->Time().fixedDeltaTime); });
}

PhysicsWorld::~PhysicsWorld() {
  if (runtime_) runtime_->RemoveHook(hookId_);
  // The runtime destroys every object before its services; whatever is left is taken out here so
  // Bullet never holds an object it did not outlive.
  FlushLeaving();
  for (Rigidbody* b : bodies_) {
    RemoveFromBullet(*b);
    b->world_ = nullptr;
  }
  for (Collider* c : standalone_) {
    if (c->object_) world_->removeCollisionObject(c->object_.get());
    c->world_ = nullptr;
  }
}

void PhysicsWorld::SetGravity(const Vector3& g) {
  gravity_ = g;
  world_->setGravity(ToBt(g));
  // Bullet only updates awake bodies; sleeping ones must fall the same way when they wake.
  for (Rigidbody* b : bodies_)
    if (b->useGravity_ && !b->isKinematic_) b->body_->setGravity(ToBt(g));
}

int PhysicsWorld::CollisionObjectCount() const {
  return world_->getNumCollisionObjects();
}

}  // namespace engine
