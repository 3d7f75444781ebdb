/*
 * Compares the touches of the finished step with the pairs that touched before it and turns the
 * differences into enter, stay and exit hooks. DispatchContacts queues every event first and calls
 * hooks only afterwards, since a hook may destroy colliders or change the world. Deliver hands one
 * event to one side. EndPairsOf is the separate path for a collider leaving the world, whose exits
 * go out at once.
 */
#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorldInternal.h"
#include "platform/physics/Rigidbody.h"

namespace engine {

using namespace physics_detail;

// Holds Refs, so a collider destroyed by an earlier hook reads as null at delivery, and a
// description for each side, made while the manifold is still there.
struct PhysicsWorld::Event {
  Kind kind;
  bool trigger;
  Ref<Collider> a, b;
  Collision forA, forB;
};

namespace {
void DescribeOther(Collider& other, Collision& out) {
  out.collider = &other;
  out.rigidbody = other.AttachedRigidbody();
  out.gameObject = other.GetGameObject();
  out.transform = out.rigidbody ? out.rigidbody->GetTransform() : other.GetTransform();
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
    return b->isKinematic_ ? b->Velocity() : b->velocityBeforeStep_;
  };
  // Seen from self: if self falls at -5 in y onto a collider without a body, this is 0 - (-5) =
  // +5.
  out.relativeVelocity = velocityOf(other) - velocityOf(self);
  // Body 0 is self in two cases: describing a when a is body 0, or describing b when it is not.
  bool selfIsBody0 = forA == t.aIsBody0;
  const btPersistentManifold& m = *t.manifold;
  out.contacts.clear();
  Vector3 impulse(0.0f);
  for (int k = 0; k < m.getNumContacts(); ++k) {
    const btManifoldPoint& p = m.getContactPoint(k);
    // A point 0.004 apart counts, one at 0.005 does not, so contacts can end up empty.
    if (p.getDistance() >= kTouchSkin) continue;
    ContactPoint cp;
    Vector3 n = FromBt(p.m_normalWorldOnB);
    // Bullet's normal points from body 1 towards body 0; the flip makes it point towards self on
    // both sides.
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
    // Exits have no manifold to read, so they and trigger events only say who the other side is.
    if (!trigger && t) {
      BuildCollision(*t, true, e.forA);
      BuildCollision(*t, false, e.forB);
    } else {
      DescribeOther(*b, e.forA);
      DescribeOther(*a, e.forB);
    }
    events.push_back(std::move(e));
  };
  // Merge of two lists sorted by key, one touch per key. With pairs 3, 5, 8 and touches 5, 9: 3
  // exits, 5 stays, 8 exits, 9 enters, and next becomes 5, 9. A repeated key would read as a
  // second enter.
  size_t j = 0;
  for (const Touch& t : touches_) {
    bool trigger = t.a->isTrigger_ || t.b->isTrigger_;
    while (j < pairs_.size() && pairs_[j].key < t.key) {
      add(Kind::Exit, pairs_[j].trigger, pairs_[j].a, pairs_[j].b, nullptr);
      ++j;
    }
    if (j < pairs_.size() && pairs_[j].key == t.key) {
      // A collider that became a trigger, or stopped being one, while touching ends the old kind
      // of pair and starts the new.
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
  // Swapped before the first hook runs, so an EndPairsOf called from a hook works on the current
  // pairs.
  pairs_.swap(next);
  touches_.clear();

  for (Event& e : events) {
    Collider* a = e.a.Get();
    Collider* b = e.b.Get();
    if (!a || !b) continue;
    // A collider that left the world during an earlier hook already sent its exits.
    if (e.kind != Kind::Exit && (a->world_ != this || b->world_ != this)) continue;
    Deliver(*a, *b, e.kind, e.trigger, &e.forA);
    // Tested again because the hooks of a may have destroyed either collider.
    if (e.a && e.b) Deliver(*b, *a, e.kind, e.trigger, &e.forB);
  }
}

void PhysicsWorld::Deliver(Collider& self, Collider& other, Kind kind, bool trigger,
                           const Collision* collision) {
  if (!self.GetGameObject() || !self.GetGameObject()->ActiveInHierarchy()) return;
  // Copied: a hook may add or remove components.
  std::vector<Ref<Behaviour>> listeners = self.CurrentListeners();
  Ref<Collider> selfRef(&self), otherRef(&other);
  for (const Ref<Behaviour>& r : listeners) {
    Behaviour* h = r.Get();
    // The event refers to both colliders, so once a hook destroys one the remaining listeners are
    // not called.
    if (!selfRef || !otherRef) return;
    if (!h || !h->GetGameObject()->ActiveInHierarchy()) continue;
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
  // Erased before any hook runs, so a nested call for the same collider finds nothing left to
  // report.
  pairs_.erase(
      std::remove_if(pairs_.begin(), pairs_.end(), [&c](const Pair& p) { return p.a == &c || p.b == &c; }),
      pairs_.end());
  // The collider's own object hears it only when the collider alone was switched off; an object
  // being destroyed or deactivated hears nothing.
  bool ownSideHears = !c.Enabled();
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

}  // namespace engine
