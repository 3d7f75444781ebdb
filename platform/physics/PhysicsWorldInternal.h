#pragma once
// What the pieces of PhysicsWorld (membership, transform sync, step, contacts, queries) share:
// the tags a Bullet object carries and the helpers that read them. Only physics/ includes it.

#include <algorithm>
#include <cstdint>

#include "platform/core/GameObject.h"
#include "platform/core/Project.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/Collider.h"

namespace engine::physics_detail {

// What a Bullet collision object stands for (its user index) ...
enum ObjectKind : int { kColliderObject = 1, kBodyObject = 2 };
// ... and the pair rules it plays by (its second user index). The third holds the owning body's
// instance id, so the parts of one body never pair.
enum PairFlags : int { kHasBody = 1, kDynamic = 2, kTrigger = 4 };
// A bit for the contact pass: some collider of the object has behaviours listening for hooks.
// Pairs without it are skipped without a look.
enum StepFlags : int { kListens = 8 };
// A body whose shape is a compound of several colliders (their layers may differ), and a body
// whose shape was rescaled in place in the current sync.
enum ShapeFlags : int { kCompound = 32, kRescaled = 64 };

// A component's transform without the out-of-line call: the step asks it of every body and
// collider, thousands of times in a castle. Only for components on a live object.
inline Transform* TransformOf(const Component& c) {
  return c.GetGameObject()->GetTransform();
}

inline void SetFlag(btCollisionObject& o, int bit, bool on) {
  o.setUserIndex2(on ? (o.getUserIndex2() | bit) : (o.getUserIndex2() & ~bit));
}

// Manifold points closer than this count as touching; Bullet keeps points a little apart too.
inline constexpr float kTouchSkin = 0.005f;

inline uint64_t PairKey(const Collider* a, const Collider* b) {
  return (static_cast<uint64_t>(static_cast<uint32_t>(a->GetInstanceID())) << 32) |
         static_cast<uint32_t>(b->GetInstanceID());
}

// A layer's filter: its own bit, and the layers it collides with.
inline void LayerFilter(int layer, int& group, int& mask) {
  layer = std::clamp(layer, 0, 31);
  group = static_cast<int>(1u << layer);
  mask = static_cast<int>(Project::Settings().collides[static_cast<size_t>(layer)]);
}

}  // namespace engine::physics_detail
