/*
 * Decides which body simulates each collider and when bodies and colliders enter or leave Bullet.
 * Adding or changing a collider only queues it in pending_; ResolvePending later detaches it,
 * looks for the nearest body above it and either gives it to that body or makes it an object of
 * its own. Removing a collider or body takes effect at once, while a body that merely has to be
 * reinserted waits in leaving_ for a shared flush. Objects keep their index in bodies_ or
 * standalone_, so removal needs no search.
 */
#include "platform/physics/PhysicsWorld.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorldInternal.h"
#include "platform/physics/Rigidbody.h"

namespace engine {

using namespace physics_detail;

void PhysicsWorld::AddCollider(Collider& c) {
  c.shapeDirty_ = true;
  c.listeners_.valid = false;
  MarkShapeDirty(c);
}

void PhysicsWorld::MarkShapeDirty(Collider& c) {
  c.shapeDirty_ = true;
  dirty_ = true;
  // The flag keeps a collider from being queued twice, however often it changes before the next
  // resolve.
  if (c.needsResolve_) return;
  c.needsResolve_ = true;
  pending_.push_back(&c);
}

void PhysicsWorld::RemoveCollider(Collider& c) {
  // Comes before Detach, which clears attached_: the exit hooks still need to name the collider's
  // body.
  EndPairsOf(c);
  Detach(c);
  if (c.needsResolve_) {
    c.needsResolve_ = false;
    // Runs after the exit hooks, so a request queued by one of them is dropped too and pending_
    // keeps no pointer to c.
    pending_.erase(std::remove(pending_.begin(), pending_.end(), &c), pending_.end());
  }
}

void PhysicsWorld::AddBody(Rigidbody& b) {
  b.index_ = bodies_.size();
  bodies_.push_back(&b);
  // Bullet treats a mass of zero as static, so the mass is kept above it.
  b.mass_ = std::max(b.mass_, 1e-7f);
  b.shapeDirty_ = true;
  b.inBullet_ = false;
  b.ApplyDamping();
  b.SetSleepThreshold(b.sleepThreshold_);
  b.body_->activate(true);
  // Colliders below now belong to this body (they were static or part of a body further up).
  for (Collider* c : b.GetGameObject()->GetComponentsInChildren<Collider>(false))
    if (c->world_ == this) MarkShapeDirty(*c);
  dirty_ = true;
}

void PhysicsWorld::RemoveBody(Rigidbody& b) {
  // leaving_ holds raw pointers to Bullet bodies, and this one may be freed after the call.
  FlushLeaving();
  RemoveFromBullet(b);
  // The Bullet body must point at another shape before the compound and the colliders' shapes are
  // freed.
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
  // The last body fills the gap: removing A from A, B, C leaves C, B, with C's index now 0. Order
  // in bodies_ is therefore not stable.
  Rigidbody* last = bodies_.back();
  bodies_[b.index_] = last;
  last->index_ = b.index_;
  bodies_.pop_back();
  dirty_ = true;
}

void PhysicsWorld::ReinsertBody(Rigidbody& b) {
  LeaveBullet(b);
  b.shapeDirty_ = true;
  dirty_ = true;
}

void PhysicsWorld::LeaveBullet(Rigidbody& b) {
  // inBullet_ is cleared below although Bullet still holds the body, so a second call cannot queue
  // it twice. Parked bodies are not in Bullet's world and need no removal.
  if (b.inBullet_ && !b.parked_) leaving_.push_back(b.body_.get());
  b.inBullet_ = false;
  b.parked_ = false;
  dirty_ = true;
}

// Does nothing for a body already queued by LeaveBullet, because its inBullet_ is false; only
// FlushLeaving takes that one out.
void PhysicsWorld::RemoveFromBullet(Rigidbody& b) {
  if (b.inBullet_ && !b.parked_) world_->removeRigidBody(b.body_.get());
  b.inBullet_ = false;
  b.parked_ = false;
}

void PhysicsWorld::FlushLeaving() {
  if (leaving_.empty()) return;
  // Below a handful the pass over the pair cache costs more than it saves.
  constexpr size_t kBatched = 16;
  if (leaving_.size() >= kBatched) {
    std::vector<const btBroadphaseProxy*> proxies;
    proxies.reserve(leaving_.size());
    for (const btRigidBody* rb : leaving_)
      if (rb->getBroadphaseHandle()) proxies.push_back(rb->getBroadphaseHandle());
    // Sorted by address for the binary searches in Drop.
    std::sort(proxies.begin(), proxies.end());
    // One pass drops every pair of a leaving body; each removal below then scans what is left.
    struct Drop : btOverlapCallback {
      explicit Drop(const std::vector<const btBroadphaseProxy*>& p) : leaving(p) {}
      // Returning true makes the cache delete the pair.
      bool processOverlap(btBroadphasePair& pair) override {
        return std::binary_search(leaving.begin(), leaving.end(), pair.m_pProxy0) ||
               std::binary_search(leaving.begin(), leaving.end(), pair.m_pProxy1);
      }
      const std::vector<const btBroadphaseProxy*>& leaving;
    } drop(proxies);
    world_->getBroadphase()->getOverlappingPairCache()->processAllOverlappingPairs(&drop,
                                                                                   world_->getDispatcher());
  }
  for (btRigidBody* rb : leaving_) world_->removeRigidBody(rb);
  leaving_.clear();
}

void PhysicsWorld::RefreshBody(Rigidbody& b) {
  // Colliders added since the last step decide the shape, the inertia and the centre of mass.
  ResolvePending();
  // Tested after ResolvePending, which sets shapeDirty_ when it gives the body a collider.
  if (b.shapeDirty_ || !b.inBullet_) RebuildBody(b);
}

void PhysicsWorld::Detach(Collider& c) {
  // Tested first because a trigger following a body has attached_ set as well; it is not part of
  // the body's shape, so the body stays untouched.
  if (c.standalone_) {
    RemoveStandaloneObject(c);
  } else if (Rigidbody* b = c.attached_) {
    // The body's current shape may use this collider's shape, freed below, so the body leaves
    // Bullet and waits for a rebuild without it.
    RemoveFromBullet(*b);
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

// Starts at the collider's own object and climbs, so the nearest body wins: a crate's collider
// belongs to the crate even when the crate is parented to a moving ship.
Rigidbody* PhysicsWorld::FindOwner(const Collider& c) const {
  for (const Transform* t = c.GetTransform(); t; t = t->Parent())
    for (const auto& comp : t->GetGameObject()->Components())
      if (auto* b = dynamic_cast<Rigidbody*>(comp.get()); b && b->world_ == this && b->IsAlive()) return b;
  return nullptr;
}

void PhysicsWorld::ResolvePending() {
  while (!pending_.empty()) {
    std::vector<Collider*> due;
    // Swapped out so that colliders queued during the pass go to a fresh list, which the outer
    // loop then handles.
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
  c.seenVersion_ = c.GetTransform()->WorldVersion();
  c.seenLayer_ = c.GetGameObject()->layer;
  // Triggers never join a body's solid shape; under a body they get their own object that follows
  // it.
  if (c.isTrigger_ || !owner) {
    MakeStandalone(c, owner);
  } else {
    owner->solids_.push_back(&c);
    // No shape is built here; rebuilding the body does that once for all its colliders.
    owner->shapeDirty_ = true;
  }
}

void PhysicsWorld::EnsureShape(Collider& c, bool dynamicBody) {
  // Frees the old shape, so no Bullet object may still be using it.
  c.shape_.reset();
  c.seenScale_ = c.GetTransform()->LossyScale();
  c.shape_ = c.BuildShape(c.seenScale_, dynamicBody);
  c.builtForDynamic_ = dynamicBody;
  c.shapeDirty_ = false;
}

void PhysicsWorld::MakeStandalone(Collider& c, Rigidbody* follow) {
  EnsureShape(c, false);
  c.standalone_ = true;
  c.standaloneIndex_ = standalone_.size();
  // Listed even when there is no shape, so removal can rely on standaloneIndex_.
  standalone_.push_back(&c);
  if (!c.shape_) return;  // nothing to collide with (an empty mesh)
  c.object_ = std::make_unique<btCollisionObject>();
  btCollisionObject& o = *c.object_;
  o.setCollisionShape(c.shape_.get());
  o.setUserPointer(&c);
  o.setUserIndex(kColliderObject);
  int flags = c.isTrigger_ ? kTrigger : 0;
  // A trigger following a dynamic body gets 4 + 1 + 2 = 7, one following a kinematic body 4 + 1 =
  // 5.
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
  // Set before the object is added, as Bullet computes its first bounding box from this pose.
  o.setWorldTransform(ToBt(p, q));
  int group, mask;
  LayerFilter(c.GetGameObject()->layer, group, mask);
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

Collider* PhysicsWorld::ColliderOf(const btCollisionObject* object, int childIndex) const {
  if (object->getUserIndex() == kColliderObject) return static_cast<Collider*>(object->getUserPointer());
  if (object->getUserIndex() != kBodyObject) return nullptr;
  const auto* b = static_cast<const Rigidbody*>(object->getUserPointer());
  if (b->children_.empty()) return nullptr;
  // The index only means a child when there is a compound. On a body with a single mesh it can be
  // a triangle number, say 57, and the first collider is the answer.
  if (b->compound_ && childIndex >= 0 && childIndex < static_cast<int>(b->children_.size()))
    return b->children_[static_cast<size_t>(childIndex)];
  return b->children_[0];
}

}  // namespace engine
