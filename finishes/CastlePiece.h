#pragma once
// One breakable piece of the enemy castle (an object of the piece pool) and one part of the part
// pool. A piece's transform and object are reached through its rigid body, a part's through its
// mesh filter.

#include <vector>

#include "platform/core/Geometry.h"
#include "platform/core/Object.h"

namespace engine {
class BoxCollider;
class CapsuleCollider;
class Collider;
class GameObject;
class MeshFilter;
class MeshRenderer;
class Rigidbody;
class Transform;
}  // namespace engine

namespace game {

struct CastlePiece {
  engine::Ref<engine::Rigidbody> rigidbody;
  engine::Ref<engine::CapsuleCollider> collider;
  // The spare box that stands in for a poorly fitting capsule, while the piece holds one.
  engine::Ref<engine::BoxCollider> box;
  std::vector<int> connectedPieceIndices;
  bool IsConnectedToGroundRoot = false;
  engine::Ref<engine::MeshRenderer> meshRenderer;
  engine::Ref<engine::MeshFilter> filter;
  bool isDestroyed = false;
  bool wasAnimated = false;
  bool isInUse = false;
  engine::Bounds bounds;  // world bounds when it was destroyed
  int part = -1;          // the pool part it belongs to in the current castle

  CastlePiece();

  engine::Transform* transform() const;
  engine::GameObject* gameObject() const;
  // The collider the piece collides with: its box when it took one, else its capsule.
  engine::Collider* ActiveCollider() const;

  // From a hidden member of an unbroken part to a visible, colliding fragment (once).
  void OnDestroy();
  // Put to rest: shown or not, kinematic, not colliding.
  void ResetState(bool meshIsVisual);
};

struct PooledPart {
  engine::Ref<engine::MeshFilter> filter;
  engine::Ref<engine::MeshRenderer> meshRenderer;
  engine::Ref<engine::BoxCollider> collider;

  engine::Transform* transform() const;
  engine::GameObject* gameObject() const;
};

}  // namespace game
