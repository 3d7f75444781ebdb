#include "platform/physics/PhysicsWorld.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Project.h"
#include "platform/core/Runtime.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"

namespace engine {

namespace {
// What a Bullet collision object stands for (its user index) ...
enum ObjectKind : int { kColliderObject = 1, kBodyObject = 2 };
// ... and the pair rules it plays by (its second user index). The third holds the owning body's
// instance id, so the parts of one body never pair.
enum PairFlags : int { kHasBody = 1, kDynamic = 2, kTrigger = 4 };
// Bits for the contact pass: some collider of the object has behaviours listening for hooks, or
// the body limits its separation speed. Pairs with neither are skipped without a look.
enum StepFlags : int { kListens = 8, kClampsSeparation = 16 };
// A body whose shape is a compound of several colliders (their layers may differ).
enum ShapeFlags : int { kCompound = 32 };

void SetFlag(btCollisionObject& o, int bit, bool on) {
  o.setUserIndex2(on ? (o.getUserIndex2() | bit) : (o.getUserIndex2() & ~bit));
}

// Manifold points closer than this count as touching; Bullet keeps points a little apart too.
constexpr float kTouchSkin = 0.005f;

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

uint64_t PairKey(const Collider* a, const Collider* b) {
  return (static_cast<uint64_t>(static_cast<uint32_t>(a->GetInstanceID())) << 32) |
         static_cast<uint32_t>(b->GetInstanceID());
}

// A layer's filter: its own bit, and the layers it collides with.
void LayerFilter(int layer, int& group, int& mask) {
  layer = std::clamp(layer, 0, 31);
  group = static_cast<int>(1u << layer);
  mask = static_cast<int>(Project::Settings().collides[static_cast<size_t>(layer)]);
}
}  // namespace

struct PhysicsWorld::Bullet {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  PairFilter filter;
};

struct PhysicsWorld::Event {
  Kind kind;
  bool trigger;
  Ref<Collider> a, b;
  Collision forA, forB;
};

PhysicsWorld::PhysicsWorld() : bt_(std::make_unique<Bullet>()), world_(&bt_->world) {
  world_->getPairCache()->setOverlapFilterCallback(&bt_->filter);
  // Static colliders refresh their bounds when they move; only moving bodies need it every step.
  world_->setForceUpdateAllAabbs(false);
  SetGravity(Project::Settings().gravity);
  runtime_ = Runtime::Current();
  if (runtime_)
    hookId_ = runtime_->AddHook(Phase::Physics, [this] { Step(runtime_->time().fixedDeltaTime); });
}

PhysicsWorld::~PhysicsWorld() {
  if (runtime_) runtime_->RemoveHook(hookId_);
  // The runtime destroys every object before its services; whatever is left is taken out here so
  // Bullet never holds an object it did not outlive.
  for (Rigidbody* b : bodies_) {
    if (b->inBullet_) world_->removeRigidBody(b->body_.get());
    b->inBullet_ = false;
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

// ---------------------------------------------------------------- membership

void PhysicsWorld::AddCollider(Collider& c) {
  c.shapeDirty_ = true;
  c.listeners_.valid = false;
  MarkShapeDirty(c);
}

void PhysicsWorld::MarkShapeDirty(Collider& c) {
  c.shapeDirty_ = true;
  dirty_ = true;
  if (c.needsResolve_) return;
  c.needsResolve_ = true;
  pending_.push_back(&c);
}

void PhysicsWorld::RemoveCollider(Collider& c) {
  EndPairsOf(c);
  Detach(c);
  if (c.needsResolve_) {
    c.needsResolve_ = false;
    pending_.erase(std::remove(pending_.begin(), pending_.end(), &c), pending_.end());
  }
}

void PhysicsWorld::AddBody(Rigidbody& b) {
  b.index_ = bodies_.size();
  bodies_.push_back(&b);
  b.mass_ = std::max(b.mass_, 1e-7f);
  b.shapeDirty_ = true;
  b.inBullet_ = false;
  b.ApplyDamping();
  b.SetSleepThreshold(b.sleepThreshold_);
  b.body_->activate(true);
  // Colliders below now belong to this body (they were static or part of a body further up).
  for (Collider* c : b.gameObject()->GetComponentsInChildren<Collider>(false))
    if (c->world_ == this) MarkShapeDirty(*c);
  dirty_ = true;
}

void PhysicsWorld::RemoveBody(Rigidbody& b) {
  if (b.inBullet_) world_->removeRigidBody(b.body_.get());
  b.inBullet_ = false;
  b.body_->setCollisionShape(b.placeholder_.get());
  b.compound_.reset();
  for (Collider* c : b.solids_) {
    c->attached_ = nullptr;
    c->childIndex_ = -1;
    c->shape_.reset();
    MarkShapeDirty(*c);
  }
  b.solids_.clear();
  b.children_.clear();
  // Triggers that followed it stay where they are until resolved; they must not keep a pointer
  // to a body that may be freed before then.
  for (Collider* c : standalone_)
    if (c->attached_ == &b) {
      c->attached_ = nullptr;
      c->listeners_.valid = false;
      MarkShapeDirty(*c);
    }
  Rigidbody* last = bodies_.back();
  bodies_[b.index_] = last;
  last->index_ = b.index_;
  bodies_.pop_back();
  dirty_ = true;
}

void PhysicsWorld::ReinsertBody(Rigidbody& b) {
  if (b.inBullet_) world_->removeRigidBody(b.body_.get());
  b.inBullet_ = false;
  b.shapeDirty_ = true;
  dirty_ = true;
}

void PhysicsWorld::Detach(Collider& c) {
  if (c.standalone_) {
    RemoveStandaloneObject(c);
  } else if (Rigidbody* b = c.attached_) {
    if (b->inBullet_) world_->removeRigidBody(b->body_.get());
    b->inBullet_ = false;
    b->body_->setCollisionShape(b->placeholder_.get());
    b->compound_.reset();
    b->shapeDirty_ = true;
    b->solids_.erase(std::remove(b->solids_.begin(), b->solids_.end(), &c), b->solids_.end());
    b->children_.erase(std::remove(b->children_.begin(), b->children_.end(), &c), b->children_.end());
  }
  c.attached_ = nullptr;
  c.standalone_ = false;
  c.childIndex_ = -1;
  c.shape_.reset();
  c.listeners_.valid = false;
  dirty_ = true;
}

Rigidbody* PhysicsWorld::FindOwner(const Collider& c) const {
  for (const Transform* t = c.transform(); t; t = t->Parent())
    for (const auto& comp : t->gameObject()->components())
      if (auto* b = dynamic_cast<Rigidbody*>(comp.get()); b && b->world_ == this && b->IsAlive()) return b;
  return nullptr;
}

void PhysicsWorld::ResolvePending() {
  while (!pending_.empty()) {
    std::vector<Collider*> due;
    due.swap(pending_);
    for (Collider* c : due) {
      if (!c->needsResolve_) continue;
      c->needsResolve_ = false;
      if (c->world_ == this) Rehome(*c);
    }
  }
}

void PhysicsWorld::Rehome(Collider& c) {
  Detach(c);
  Rigidbody* owner = FindOwner(c);
  c.attached_ = owner;
  c.seenVersion_ = c.transform()->WorldVersion();
  c.seenLayer_ = c.gameObject()->layer;
  if (c.isTrigger_ || !owner) {
    MakeStandalone(c, owner);
  } else {
    owner->solids_.push_back(&c);
    owner->shapeDirty_ = true;
  }
}

void PhysicsWorld::EnsureShape(Collider& c, bool dynamicBody) {
  c.shape_.reset();
  c.seenScale_ = c.transform()->LossyScale();
  c.shape_ = c.BuildShape(c.seenScale_, dynamicBody);
  c.builtForDynamic_ = dynamicBody;
  c.shapeDirty_ = false;
}

void PhysicsWorld::MakeStandalone(Collider& c, Rigidbody* follow) {
  EnsureShape(c, false);
  c.standalone_ = true;
  c.standaloneIndex_ = standalone_.size();
  standalone_.push_back(&c);
  if (!c.shape_) return;  // nothing to collide with (an empty mesh)
  c.object_ = std::make_unique<btCollisionObject>();
  btCollisionObject& o = *c.object_;
  o.setCollisionShape(c.shape_.get());
  o.setUserPointer(&c);
  o.setUserIndex(kColliderObject);
  int flags = c.isTrigger_ ? kTrigger : 0;
  if (follow) flags |= kHasBody | (follow->isKinematic_ ? 0 : kDynamic);
  if (!c.CurrentListeners().empty()) flags |= kListens;
  o.setUserIndex2(flags);
  o.setUserIndex3(follow ? follow->GetInstanceID() : 0);
  int cf = c.isTrigger_ ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0;
  cf |= follow ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
  o.setCollisionFlags(cf);
  Vector3 p;
  Quaternion q;
  c.ShapePose(p, q);
  o.setWorldTransform(ToBt(p, q));
  int group, mask;
  LayerFilter(c.gameObject()->layer, group, mask);
  world_->addCollisionObject(&o, group, mask);
  if (!follow) Settle(c);
}

void PhysicsWorld::Settle(Collider& c) {
  // Like Bullet's own static bodies, static colliders sleep, so resting bodies on them cost
  // nothing; but a new or moved one stays awake for a step, so it finds the sleeping bodies (a
  // runner standing still, a resting crate) that it now overlaps.
  c.object_->setActivationState(ACTIVE_TAG);
  settling_.emplace_back(&c);
}

void PhysicsWorld::RemoveStandaloneObject(Collider& c) {
  if (c.object_) world_->removeCollisionObject(c.object_.get());
  c.object_.reset();
  Collider* last = standalone_.back();
  standalone_[c.standaloneIndex_] = last;
  last->standaloneIndex_ = c.standaloneIndex_;
  standalone_.pop_back();
  c.standalone_ = false;
}

// ---------------------------------------------------------------- transforms to bodies

void PhysicsWorld::SyncTransforms() {
  SyncAll(false);
}

void PhysicsWorld::SyncStandalone(Collider& c) {
  const Transform* t = c.transform();
  if (c.object_) SetFlag(*c.object_, kListens, !c.CurrentListeners().empty());
  if (c.gameObject()->layer != c.seenLayer_ || c.ShapeOutdated()) {
    MarkShapeDirty(c);
    return;
  }
  uint64_t v = t->WorldVersion();
  if (v == c.seenVersion_) return;
  c.seenVersion_ = v;
  // Moved: maybe under a body now, or away from the one it followed, or scaled.
  if (FindOwner(c) != c.attached_ || t->LossyScale() != c.seenScale_) {
    MarkShapeDirty(c);
    return;
  }
  if (!c.object_) return;
  Vector3 p;
  Quaternion q;
  c.ShapePose(p, q);
  c.object_->setWorldTransform(ToBt(p, q));
  world_->updateSingleAabb(c.object_.get());
  if (!c.attached_) Settle(c);
}

void PhysicsWorld::SyncBody(Rigidbody& b) {
  const Transform* bt = b.transform();
  bool listens = false;
  for (Collider* c : b.solids_) {
    listens = listens || !c->CurrentListeners().empty();
    if (c->gameObject()->layer != c->seenLayer_ || c->ShapeOutdated()) {
      MarkShapeDirty(*c);
      continue;
    }
    uint64_t v = c->transform()->WorldVersion();
    if (v == c->seenVersion_) continue;
    c->seenVersion_ = v;
    if (c->transform()->LossyScale() != c->seenScale_) {
      b.shapeDirty_ = true;
      continue;
    }
    if (c->transform() == bt) continue;
    if (FindOwner(*c) != &b) {
      MarkShapeDirty(*c);
      continue;
    }
    // A child collider moved relative to its body: the compound changes.
    Vector3 p;
    Quaternion q;
    c->ShapePose(p, q);
    Quaternion inv = glm::inverse(bt->Rotation());
    Vector3 lp = inv * (p - bt->Position());
    Quaternion lq = inv * q;
    if (Vec3::Distance(lp, c->localPosition_) > 1e-5f || Quat::Angle(lq, c->localRotation_) > 1e-3f)
      b.shapeDirty_ = true;
  }
  SetFlag(*b.body_, kListens, listens);
  SetFlag(*b.body_, kClampsSeparation, !b.isKinematic_ && std::isfinite(b.maxDepenetrationVelocity_));
}

void PhysicsWorld::PlaceBodyFromTransform(Rigidbody& b, bool teleport) {
  const Transform* t = b.transform();
  Quaternion q = t->Rotation();
  btTransform pose = ToBt(t->Position() + q * b.comShift_, q);
  btRigidBody& rb = *b.body_;
  rb.setWorldTransform(pose);
  if (teleport) rb.setInterpolationWorldTransform(pose);
  rb.activate(true);
  b.movedStep_ = stepCount_;
}

void PhysicsWorld::FilterFor(const std::vector<Collider*>& colliders, int fallbackLayer, int& group,
                             int& mask) const {
  if (colliders.empty()) {
    LayerFilter(fallbackLayer, group, mask);
    return;
  }
  // A body's colliders on several layers collide as the union of them.
  group = 0;
  mask = 0;
  for (const Collider* c : colliders) {
    int g, m;
    LayerFilter(c->gameObject()->layer, g, m);
    group |= g;
    mask |= m;
  }
}

void PhysicsWorld::RebuildBody(Rigidbody& b) {
  btRigidBody& rb = *b.body_;
  if (b.inBullet_) world_->removeRigidBody(&rb);
  b.inBullet_ = false;
  rb.setCollisionShape(b.placeholder_.get());
  b.compound_.reset();
  bool dynamic = !b.isKinematic_;
  const Transform* bt = b.transform();
  Vector3 bodyPos = bt->Position();
  Quaternion inv = glm::inverse(bt->Rotation());
  b.children_.clear();
  Vector3 weighted(0.0f);
  float volume = 0.0f;
  for (Collider* c : b.solids_) {
    EnsureShape(*c, dynamic);
    Vector3 p;
    Quaternion q;
    c->ShapePose(p, q);
    c->localPosition_ = inv * (p - bodyPos);
    c->localRotation_ = glm::normalize(inv * q);
    c->seenVersion_ = c->transform()->WorldVersion();
    c->seenLayer_ = c->gameObject()->layer;
    c->listeners_.valid = false;
    if (!c->shape_) continue;
    c->childIndex_ = static_cast<int>(b.children_.size());
    b.children_.push_back(c);
    btVector3 mn, mx;
    c->shape_->getAabb(btTransform::getIdentity(), mn, mx);
    btVector3 size = mx - mn;
    float v = std::max(size.x() * size.y() * size.z(), 1e-9f);
    weighted += c->localPosition_ * v;
    volume += v;
  }
  if (b.centerOfMass_)
    b.comShift_ = *b.centerOfMass_ * bt->LossyScale();
  else
    b.comShift_ = volume > 0.0f ? weighted / volume : Vec3::zero;

  btCollisionShape* shape = b.placeholder_.get();
  if (b.children_.size() == 1 && Vec3::Distance(b.children_[0]->localPosition_, b.comShift_) < 1e-6f &&
      Quat::Angle(b.children_[0]->localRotation_, Quat::Identity()) < 1e-3f) {
    // The common case, one collider centred on its body, skips the compound.
    shape = b.children_[0]->shape_.get();
  } else if (!b.children_.empty()) {
    auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(b.children_.size()));
    for (Collider* c : b.children_)
      compound->addChildShape(ToBt(c->localPosition_ - b.comShift_, c->localRotation_), c->shape_.get());
    shape = compound.get();
    b.compound_ = std::move(compound);
  }
  rb.setCollisionShape(shape);
  rb.setUserPointer(&b);
  rb.setUserIndex(kBodyObject);
  bool listens = false;
  for (Collider* c : b.children_) listens = listens || !c->CurrentListeners().empty();
  rb.setUserIndex2(kHasBody | (dynamic ? kDynamic : 0) | (listens ? kListens : 0) |
                   (dynamic && std::isfinite(b.maxDepenetrationVelocity_) ? kClampsSeparation : 0) |
                   (b.compound_ ? kCompound : 0));
  rb.setUserIndex3(b.GetInstanceID());
  b.ApplyMassProperties();
  PlaceBodyFromTransform(b, true);
  b.seenVersion_ = bt->WorldVersion();
  int group, mask;
  FilterFor(b.children_, b.gameObject()->layer, group, mask);
  world_->addRigidBody(&rb, group, mask);
  if (b.isKinematic_) rb.setActivationState(ACTIVE_TAG);
  b.inBullet_ = true;
  b.shapeDirty_ = false;
}

void PhysicsWorld::SyncAll(bool forStep) {
  for (size_t i = 0; i < standalone_.size(); ++i) SyncStandalone(*standalone_[i]);
  for (Rigidbody* b : bodies_) SyncBody(*b);
  ResolvePending();
  for (Rigidbody* b : bodies_) {
    if (b->shapeDirty_ || !b->inBullet_) {
      RebuildBody(*b);
    } else if (b->transform()->WorldVersion() != b->seenVersion_) {
      // Game code moved it: a kinematic body sweeps there, a dynamic one is teleported.
      PlaceBodyFromTransform(*b, !b->isKinematic_);
      b->seenVersion_ = b->transform()->WorldVersion();
    }
    if (b->movePosition_ || b->moveRotation_) {
      btTransform pose = b->body_->getWorldTransform();
      Quaternion q = b->moveRotation_ ? *b->moveRotation_ : b->rotation();
      Vector3 p = b->movePosition_ ? *b->movePosition_ : b->position();
      pose = ToBt(p + q * b->comShift_, q);
      b->body_->setWorldTransform(pose);
      if (!b->isKinematic_) b->body_->setInterpolationWorldTransform(pose);
      b->body_->activate(true);
      b->movedStep_ = stepCount_;
      b->writeBack_ = true;
      b->movePosition_.reset();
      b->moveRotation_.reset();
    }
    if (forStep) {
      b->velocityBeforeStep_ = FromBt(b->body_->getLinearVelocity());
      b->positionBeforeStep_ = FromBt(b->body_->getWorldTransform().getOrigin());
    }
  }
  if (!forStep && aabbsStale_) {
    world_->updateAabbs();
    aabbsStale_ = false;
  }
  dirty_ = false;
  syncedVersion_ = Transform::AnyWorldVersion();
}

// ---------------------------------------------------------------- step

void PhysicsWorld::Step(float dt) {
  if (dt <= 0.0f) return;
  SyncAll(true);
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

Collider* PhysicsWorld::ColliderOf(const btCollisionObject* object, int childIndex) const {
  if (object->getUserIndex() == kColliderObject) return static_cast<Collider*>(object->getUserPointer());
  if (object->getUserIndex() != kBodyObject) return nullptr;
  const auto* b = static_cast<const Rigidbody*>(object->getUserPointer());
  if (b->children_.empty()) return nullptr;
  if (b->compound_ && childIndex >= 0 && childIndex < static_cast<int>(b->children_.size()))
    return b->children_[static_cast<size_t>(childIndex)];
  return b->children_[0];
}

namespace {
Rigidbody* DynamicBodyOf(const btCollisionObject* o) {
  if (o->getUserIndex() != kBodyObject || !(o->getUserIndex2() & kDynamic)) return nullptr;
  return static_cast<Rigidbody*>(o->getUserPointer());
}

// An overlap separates no faster than the body allows: the velocity along the normal is clamped.
void ClampSeparation(Rigidbody* b, btRigidBody& rb, const btVector3& towardsBody) {
  if (!b || !std::isfinite(b->maxDepenetrationVelocity())) return;
  btVector3 v = rb.getLinearVelocity();
  float along = v.dot(towardsBody);
  float limit = b->maxDepenetrationVelocity();
  if (along > limit) rb.setLinearVelocity(v - towardsBody * (along - limit));
}
}  // namespace

void PhysicsWorld::GatherTouches() {
  touches_.clear();
  btDispatcher* d = world_->getDispatcher();
  int count = d->getNumManifolds();
  for (int i = 0; i < count; ++i) {
    const btPersistentManifold* m = d->getManifoldByIndexInternal(i);
    int points = m->getNumContacts();
    if (points == 0) continue;
    const btCollisionObject* o0 = m->getBody0();
    const btCollisionObject* o1 = m->getBody1();
    int flags = o0->getUserIndex2() | o1->getUserIndex2();
    if (!(flags & (kListens | kClampsSeparation))) continue;
    int touching = -1;
    bool overlapping = false;
    for (int k = 0; k < points; ++k) {
      float distance = m->getContactPoint(k).getDistance();
      if (distance < kTouchSkin && touching < 0) touching = k;
      overlapping |= distance < 0.0f;
    }
    if (touching < 0) continue;
    const btManifoldPoint& p = m->getContactPoint(touching);
    if ((flags & kClampsSeparation) && overlapping && o0->hasContactResponse() && o1->hasContactResponse()) {
      // The normal on B points from B towards A (body 0).
      Rigidbody* b0 = DynamicBodyOf(o0);
      Rigidbody* b1 = DynamicBodyOf(o1);
      if (b0) ClampSeparation(b0, *b0->body_, p.m_normalWorldOnB);
      if (b1) ClampSeparation(b1, *b1->body_, -p.m_normalWorldOnB);
    }
    if (!(flags & kListens)) continue;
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
      if (b->movedStep_ != stepCount_ && rb.getActivationState() != ISLAND_SLEEPING) {
        rb.setLinearVelocity(btVector3(0, 0, 0));
        rb.setAngularVelocity(btVector3(0, 0, 0));
        rb.setActivationState(ISLAND_SLEEPING);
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
  Transform* t = b.transform();
  t->SetPositionAndRotation(FromBt(pose.getOrigin()) - rot * b.comShift_, rot);
  b.seenVersion_ = t->WorldVersion();
  for (Collider* c : b.solids_) c->seenVersion_ = c->transform()->WorldVersion();
}

// ---------------------------------------------------------------- contacts

namespace {
void DescribeOther(Collider& other, Collision& out) {
  out.collider = &other;
  out.rigidbody = other.attachedRigidbody();
  out.gameObject = other.gameObject();
  out.transform = out.rigidbody ? out.rigidbody->transform() : other.transform();
}
}  // namespace

void PhysicsWorld::BuildCollision(const Touch& t, bool forA, Collision& out) const {
  Collider* self = forA ? t.a : t.b;
  Collider* other = forA ? t.b : t.a;
  DescribeOther(*other, out);
  // Velocities as the step found them: after it, the solver has already stopped the bodies.
  auto velocityOf = [](const Collider* c) {
    const Rigidbody* b = c->attached_;
    if (!b) return Vec3::zero;
    return b->isKinematic_ ? b->velocity() : b->velocityBeforeStep_;
  };
  out.relativeVelocity = velocityOf(other) - velocityOf(self);
  bool selfIsBody0 = forA == t.aIsBody0;
  const btPersistentManifold& m = *t.manifold;
  out.contacts.clear();
  Vector3 impulse(0.0f);
  for (int k = 0; k < m.getNumContacts(); ++k) {
    const btManifoldPoint& p = m.getContactPoint(k);
    if (p.getDistance() >= kTouchSkin) continue;
    ContactPoint cp;
    Vector3 n = FromBt(p.m_normalWorldOnB);
    cp.normal = selfIsBody0 ? n : -n;
    cp.point = FromBt((p.getPositionWorldOnA() + p.getPositionWorldOnB()) * 0.5f);
    cp.separation = p.getDistance();
    cp.thisCollider = self;
    cp.otherCollider = other;
    impulse += cp.normal * p.getAppliedImpulse();
    out.contacts.push_back(cp);
  }
  out.impulse = impulse;
}

void PhysicsWorld::DispatchContacts() {
  std::vector<Event> events;
  std::vector<Pair> next;
  next.reserve(touches_.size());
  auto wants = [](Collider* a, Collider* b) {
    return !a->CurrentListeners().empty() || !b->CurrentListeners().empty();
  };
  auto add = [&](Kind kind, bool trigger, Collider* a, Collider* b, const Touch* t) {
    if (!wants(a, b)) return;
    Event e{kind, trigger, Ref<Collider>(a), Ref<Collider>(b), {}, {}};
    if (!trigger && t) {
      BuildCollision(*t, true, e.forA);
      BuildCollision(*t, false, e.forB);
    } else {
      DescribeOther(*b, e.forA);
      DescribeOther(*a, e.forB);
    }
    events.push_back(std::move(e));
  };
  size_t j = 0;
  for (const Touch& t : touches_) {
    bool trigger = t.a->isTrigger_ || t.b->isTrigger_;
    while (j < pairs_.size() && pairs_[j].key < t.key) {
      add(Kind::Exit, pairs_[j].trigger, pairs_[j].a, pairs_[j].b, nullptr);
      ++j;
    }
    if (j < pairs_.size() && pairs_[j].key == t.key) {
      if (pairs_[j].trigger == trigger) {
        add(Kind::Stay, trigger, t.a, t.b, &t);
      } else {
        add(Kind::Exit, pairs_[j].trigger, t.a, t.b, nullptr);
        add(Kind::Enter, trigger, t.a, t.b, &t);
      }
      ++j;
    } else {
      add(Kind::Enter, trigger, t.a, t.b, &t);
    }
    next.push_back({t.key, t.a, t.b, trigger});
  }
  for (; j < pairs_.size(); ++j) add(Kind::Exit, pairs_[j].trigger, pairs_[j].a, pairs_[j].b, nullptr);
  pairs_.swap(next);
  touches_.clear();

  for (Event& e : events) {
    Collider* a = e.a.Get();
    Collider* b = e.b.Get();
    if (!a || !b) continue;
    // A collider that left the world during an earlier hook already sent its exits.
    if (e.kind != Kind::Exit && (a->world_ != this || b->world_ != this)) continue;
    Deliver(*a, *b, e.kind, e.trigger, &e.forA);
    if (e.a && e.b) Deliver(*b, *a, e.kind, e.trigger, &e.forB);
  }
}

void PhysicsWorld::Deliver(Collider& self, Collider& other, Kind kind, bool trigger,
                           const Collision* collision) {
  if (!self.gameObject() || !self.gameObject()->activeInHierarchy()) return;
  // Copied: a hook may add or remove components.
  std::vector<Ref<Behaviour>> listeners = self.CurrentListeners();
  Ref<Collider> selfRef(&self), otherRef(&other);
  for (const Ref<Behaviour>& r : listeners) {
    Behaviour* h = r.Get();
    if (!selfRef || !otherRef) return;
    if (!h || !h->gameObject()->activeInHierarchy()) continue;
    if (trigger) {
      if (kind == Kind::Enter) h->OnTriggerEnter(other);
      if (kind == Kind::Stay) h->OnTriggerStay(other);
      if (kind == Kind::Exit) h->OnTriggerExit(other);
    } else {
      if (kind == Kind::Enter) h->OnCollisionEnter(*collision);
      if (kind == Kind::Stay) h->OnCollisionStay(*collision);
      if (kind == Kind::Exit) h->OnCollisionExit(*collision);
    }
  }
}

void PhysicsWorld::EndPairsOf(Collider& c) {
  std::vector<std::pair<Ref<Collider>, bool>> ended;
  for (const Pair& p : pairs_)
    if (p.a == &c || p.b == &c) ended.emplace_back(Ref<Collider>(p.a == &c ? p.b : p.a), p.trigger);
  if (ended.empty()) return;
  pairs_.erase(
      std::remove_if(pairs_.begin(), pairs_.end(), [&c](const Pair& p) { return p.a == &c || p.b == &c; }),
      pairs_.end());
  // The collider's own object hears it only when the collider alone was switched off; an object
  // being destroyed or deactivated hears nothing.
  bool ownSideHears = !c.enabled();
  Ref<Collider> self(&c);
  for (auto& [otherRef, trigger] : ended) {
    Collider* other = otherRef.Get();
    if (!other || !self) continue;
    Collision forOther, forSelf;
    DescribeOther(c, forOther);
    DescribeOther(*other, forSelf);
    Deliver(*other, c, Kind::Exit, trigger, &forOther);
    if (ownSideHears && otherRef && self) Deliver(c, *other, Kind::Exit, trigger, &forSelf);
  }
}

// ---------------------------------------------------------------- queries

bool PhysicsWorld::Passes(const Collider& c, uint32_t layerMask, QueryTriggerInteraction triggers) const {
  int layer = c.gameObject()->layer;
  if (layer < 0 || layer > 31 || !((layerMask >> layer) & 1u)) return false;
  if (!c.isTrigger_) return true;
  if (triggers == QueryTriggerInteraction::UseGlobal) return queriesHitTriggers;
  return triggers == QueryTriggerInteraction::Collide;
}

void PhysicsWorld::PrepareQuery() {
  if (dirty_ || syncedVersion_ != Transform::AnyWorldVersion() || !pending_.empty()) SyncAll(false);
  if (aabbsStale_) {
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
  if (!(flags & kCompound)) return true;
  Collider* c = w.ColliderOf(o, child);
  return c && w.Passes(*c, mask, triggers);
}

bool LayersMatch(const btBroadphaseProxy* proxy, uint32_t mask) {
  return (static_cast<uint32_t>(proxy->m_collisionFilterGroup) & mask) != 0;
}

int ChildOf(const btCollisionWorld::LocalShapeInfo* info) {
  return info ? info->m_triangleIndex : -1;
}

struct RayCollector : btCollisionWorld::RayResultCallback {
  RayCollector(const PhysicsWorld& w, const btVector3& from, const btVector3& to, float length, uint32_t mask,
               QueryTriggerInteraction triggers, std::vector<RaycastHit>* all)
      : world(w), from(from), to(to), length(length), mask(mask), triggers(triggers), all(all) {}

  bool needsCollision(btBroadphaseProxy* proxy) const override { return LayersMatch(proxy, mask); }

  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    int child = ChildOf(r.m_localShapeInfo);
    const btCollisionObject* o = r.m_collisionObject;
    if ((!all && r.m_hitFraction > m_closestHitFraction) || !Accepts(world, o, child, mask, triggers))
      return m_closestHitFraction;
    btVector3 n =
        normalInWorldSpace ? r.m_hitNormalLocal : o->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    RaycastHit hit;
    hit.point = FromBt(from.lerp(to, r.m_hitFraction));
    hit.normal = Vec3::Normalized(FromBt(n));
    hit.distance = r.m_hitFraction * length;
    if (all) {
      hit.collider = world.ColliderOf(o, child);
      if (hit.collider) all->push_back(hit);
      return m_closestHitFraction;  // stays 1, so every hit is reported
    }
    m_closestHitFraction = r.m_hitFraction;
    m_collisionObject = o;
    bestChild = child;
    best = hit;
    return m_closestHitFraction;
  }

  // The nearest hit with its collider, or false.
  bool Nearest(RaycastHit& out) const {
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
    Collider* c = world.ColliderOf(r.m_hitCollisionObject, child);
    if (!c) return m_closestHitFraction;
    btVector3 n = normalInWorldSpace
                      ? r.m_hitNormalLocal
                      : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    m_closestHitFraction = r.m_hitFraction;
    best.point = FromBt(r.m_hitPointLocal);  // already in world space for sweeps
    best.normal = Vec3::Normalized(FromBt(n));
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
    bool probeFirst = w0->getCollisionObject() == probe;
    const btCollisionObject* hit = probeFirst ? w1->getCollisionObject() : w0->getCollisionObject();
    int child = probeFirst ? index1 : index0;
    if (!Accepts(world, hit, child, mask, triggers)) return 0;
    Collider* c = world.ColliderOf(hit, child);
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
  if (!RayEnds(origin, direction, maxDistance, from, to, length)) return false;
  PrepareQuery();
  RayCollector cb(*this, from, to, length, layerMask, triggers, nullptr);
  world_->rayTest(from, to, cb);
  return cb.Nearest(hit);
}

int PhysicsWorld::RaycastAll(const Vector3& origin, const Vector3& direction, std::vector<RaycastHit>& out,
                             float maxDistance, uint32_t layerMask, QueryTriggerInteraction triggers) {
  out.clear();
  btVector3 from, to;
  float length;
  if (!RayEnds(origin, direction, maxDistance, from, to, length)) return 0;
  PrepareQuery();
  RayCollector cb(*this, from, to, length, layerMask, triggers, &out);
  world_->rayTest(from, to, cb);
  std::sort(out.begin(), out.end(),
            [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
  return static_cast<int>(out.size());
}

int PhysicsWorld::RaycastNonAlloc(const Vector3& origin, const Vector3& direction,
                                  std::span<RaycastHit> results, float maxDistance, uint32_t layerMask,
                                  QueryTriggerInteraction triggers) {
  RaycastAll(origin, direction, hitScratch_, maxDistance, layerMask, triggers);
  size_t n = std::min(results.size(), hitScratch_.size());
  std::copy_n(hitScratch_.begin(), n, results.begin());
  return static_cast<int>(n);
}

bool PhysicsWorld::SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit,
                              float maxDistance, uint32_t layerMask, QueryTriggerInteraction triggers) {
  btVector3 from, to;
  float length;
  if (!RayEnds(origin, direction, maxDistance, from, to, length) || !(radius > 0.0f)) return false;
  PrepareQuery();
  btSphereShape sphere(radius);
  SweepCollector cb(*this, length, layerMask, triggers);
  btTransform a(btQuaternion::getIdentity(), from), b(btQuaternion::getIdentity(), to);
  world_->convexSweepTest(&sphere, a, b, cb);
  if (!cb.best.collider) return false;
  hit = cb.best;
  return true;
}

namespace {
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
  btBoxShape box(ToBt(glm::max(glm::abs(halfExtents), Vector3(1e-4f))));
  return Overlap(*world_, *this, box, ToBt(center, glm::normalize(orientation)), out, layerMask, triggers);
}

}  // namespace engine
