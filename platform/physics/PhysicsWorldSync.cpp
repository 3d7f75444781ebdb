#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorldInternal.h"
#include "platform/physics/Rigidbody.h"

namespace engine {

using namespace physics_detail;

void PhysicsWorld::SyncTransforms() {
  SyncAll(false);
}

void PhysicsWorld::SyncStandalone(Collider& c) {
  const Transform* t = c.GetTransform();
  if (c.object_) SetFlag(*c.object_, kListens, !c.CurrentListeners().empty());
  if (c.GetGameObject()->layer != c.seenLayer_ || c.ShapeOutdated()) {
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
  const Transform* bt = TransformOf(b);
  bool listens = false;
  for (Collider* c : b.solids_) {
    listens = listens || !c->CurrentListeners().empty();
    if (c->GetGameObject()->layer != c->seenLayer_ || c->ShapeOutdated()) {
      MarkShapeDirty(*c);
      continue;
    }
    const Transform* ct = TransformOf(*c);
    uint64_t v = ct->WorldVersion();
    if (v == c->seenVersion_) continue;
    c->seenVersion_ = v;
    if (ct->LossyScale() != c->seenScale_) {
      if (!RescaleInPlace(b, *c)) b.shapeDirty_ = true;
      continue;
    }
    if (ct == bt) continue;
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
}

bool PhysicsWorld::RescaleInPlace(Rigidbody& b, Collider& c) {
  // Only a body made of one primitive centred on its origin keeps its shape through a uniform
  // scale; anything else (an offset collider, a compound, a mesh) is rebuilt.
  if (!b.inBullet_ || b.compound_ || b.children_.size() != 1 || b.children_[0] != &c || !c.shape_ ||
      b.body_->getCollisionShape() != c.shape_.get() || !dynamic_cast<PrimitiveCollider*>(&c) ||
      glm::length(c.localPosition_) > 1e-6f || glm::length(b.comShift_) > 1e-6f)
    return false;
  const Vector3 now = c.GetTransform()->LossyScale(), built = c.seenScale_;
  if (built.x == 0.0f || built.y == 0.0f || built.z == 0.0f) return false;
  const float k = now.x / built.x;
  if (!(k > 0.0f) || std::fabs(now.y / built.y - k) > 1e-5f * k || std::fabs(now.z / built.z - k) > 1e-5f * k)
    return false;
  // The shape is this body's own, so scaling it touches no other; Bullet scales a primitive's
  // dimensions and margin together.
  c.shape_->setLocalScaling(btVector3(k, k, k));
  b.ApplyMassProperties();
  world_->updateSingleAabb(b.body_.get());
  SetFlag(*b.body_, kRescaled, true);
  rescaled_.push_back(b.body_.get());
  // A body asleep on the ground must settle on its new size.
  if (!b.isKinematic_) b.body_->activate(true);
  return true;
}

void PhysicsWorld::ForgetRescaledContacts() {
  // Cached contact points belong to the old size: one left at a shrunk box's old bottom would
  // hold it up in the air. The manifolds stay; the next step finds their points anew. The mark
  // sits on the Bullet object the manifold already holds, so the pass reads nothing more.
  auto rescaled = [](const btCollisionObject* o) { return (o->getUserIndex2() & kRescaled) != 0; };
  btDispatcher* d = world_->getDispatcher();
  for (int i = 0; i < d->getNumManifolds(); ++i) {
    btPersistentManifold* m = d->getManifoldByIndexInternal(i);
    if (rescaled(m->getBody0()) || rescaled(m->getBody1())) m->clearManifold();
  }
  for (btRigidBody* b : rescaled_) SetFlag(*b, kRescaled, false);
  rescaled_.clear();
}

void PhysicsWorld::WakeMoved(Rigidbody& b) {
  btRigidBody& rb = *b.body_;
  // A resting kinematic body is held as a static object (AfterStep); moving it makes it kinematic
  // again, so Bullet sweeps it and pushes what it meets.
  if (b.isKinematic_) rb.setCollisionFlags(rb.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
  rb.activate(true);
  b.movedStep_ = stepCount_;
}

void PhysicsWorld::PlaceBodyFromTransform(Rigidbody& b, bool teleport) {
  const Transform* t = b.GetTransform();
  Quaternion q = t->Rotation();
  btTransform pose = ToBt(t->Position() + q * b.comShift_, q);
  btRigidBody& rb = *b.body_;
  rb.setWorldTransform(pose);
  if (teleport) rb.setInterpolationWorldTransform(pose);
  WakeMoved(b);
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
    LayerFilter(c->GetGameObject()->layer, g, m);
    group |= g;
    mask |= m;
  }
}

void PhysicsWorld::RebuildBody(Rigidbody& b) {
  FlushLeaving();
  btRigidBody& rb = *b.body_;
  RemoveFromBullet(b);
  rb.setCollisionShape(b.placeholder_.get());
  b.compound_.reset();
  bool dynamic = !b.isKinematic_;
  const Transform* bt = b.GetTransform();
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
    c->seenVersion_ = c->GetTransform()->WorldVersion();
    c->seenLayer_ = c->GetGameObject()->layer;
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
                   (b.compound_ ? kCompound : 0));
  rb.setUserIndex3(b.GetInstanceID());
  b.ApplyMassProperties();
  PlaceBodyFromTransform(b, true);
  b.seenVersion_ = bt->WorldVersion();
  b.inBullet_ = true;
  b.shapeDirty_ = false;
  b.parked_ = b.isKinematic_ && b.children_.empty();
  if (b.parked_) return;
  int group, mask;
  FilterFor(b.children_, b.GetGameObject()->layer, group, mask);
  world_->addRigidBody(&rb, group, mask);
  if (b.isKinematic_) rb.setActivationState(ACTIVE_TAG);
}

void PhysicsWorld::SyncAll(bool forStep) {
  ++syncCount_;
  FlushLeaving();
  for (size_t i = 0; i < standalone_.size(); ++i) SyncStandalone(*standalone_[i]);
  for (Rigidbody* b : bodies_) SyncBody(*b);
  if (!rescaled_.empty()) ForgetRescaledContacts();
  ResolvePending();
  int hooks = 0;
  leastSeparationLimit_ = std::numeric_limits<float>::infinity();
  for (Rigidbody* b : bodies_) {
    if (b->shapeDirty_ || !b->inBullet_) {
      RebuildBody(*b);
    } else if (TransformOf(*b)->WorldVersion() != b->seenVersion_) {
      // Game code moved it: a kinematic body sweeps there, a dynamic one is teleported.
      PlaceBodyFromTransform(*b, !b->isKinematic_);
      b->seenVersion_ = TransformOf(*b)->WorldVersion();
    }
    if (b->movePosition_ || b->moveRotation_) {
      btTransform pose = b->body_->getWorldTransform();
      Quaternion q = b->moveRotation_ ? *b->moveRotation_ : b->Rotation();
      Vector3 p = b->movePosition_ ? *b->movePosition_ : b->Position();
      pose = ToBt(p + q * b->comShift_, q);
      b->body_->setWorldTransform(pose);
      if (!b->isKinematic_) b->body_->setInterpolationWorldTransform(pose);
      WakeMoved(*b);
      b->writeBack_ = true;
      b->movePosition_.reset();
      b->moveRotation_.reset();
    }
    if (forStep) {
      b->velocityBeforeStep_ = FromBt(b->body_->getLinearVelocity());
      b->positionBeforeStep_ = FromBt(b->body_->getWorldTransform().getOrigin());
    }
    hooks |= b->body_->getUserIndex2();
    if (!b->isKinematic_)
      leastSeparationLimit_ = std::min(leastSeparationLimit_, b->maxDepenetrationVelocity_);
  }
  for (const Collider* c : standalone_)
    if (c->object_) hooks |= c->object_->getUserIndex2();
  // Without listeners, the contact pass after the step has nothing to look at in any manifold.
  stepHooks_ = (hooks & kListens) != 0;
  if (!forStep && aabbsStale_) {
    world_->updateAabbs();
    aabbsStale_ = false;
  }
  dirty_ = false;
  syncedVersion_ = Transform::AnyWorldVersion();
}

}  // namespace engine
