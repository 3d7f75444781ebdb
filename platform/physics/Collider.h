#pragma once
// Colliders: the shapes objects collide and overlap with. A collider on an object with a Rigidbody
// (or on any child of it) is part of that body; anywhere else it is static. A trigger reports
// overlaps through OnTriggerEnter/Stay/Exit instead of colliding.
//
// Shapes follow the transform's lossy scale: a box scales per axis, a sphere by its largest axis,
// a capsule's radius by the larger of its two cross axes and its height by its own axis.

#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Geometry.h"
#include "platform/physics/PhysicsTypes.h"

class btCollisionShape;
class btCollisionObject;

namespace engine {

class PhysicsWorld;
class Rigidbody;

class Collider : public Behaviour {
 public:
  Collider();
  ~Collider() override;

  bool IsTrigger() const { return isTrigger_; }
  void SetIsTrigger(bool on);

  // The body this collider belongs to (its own object's or a parent's), or null when static.
  Rigidbody* AttachedRigidbody() const;
  // World-space bounds of the shape at the transform's current pose and scale.
  virtual Bounds GetBounds() const;
  // The point of the shape closest to `position`; `position` itself when it lies inside.
  virtual Vector3 ClosestPoint(const Vector3& position) const = 0;

 protected:
  // The shape in the collider's own frame at `scale` (the transform's lossy scale), centre
  // included in the pose (see ShapeLocalCenter); null when there is nothing to collide with.
  // `dynamicBody` is set when the shape will move with a non-kinematic body.
  virtual std::unique_ptr<btCollisionShape> BuildShape(const Vector3& scale, bool dynamicBody) const = 0;
  // The shape's centre in the transform's local (unscaled) space.
  virtual Vector3 ShapeLocalCenter() const { return Vec3::zero; }
  // True when the source of the shape changed behind the collider's back (a mesh edited in place).
  virtual bool ShapeOutdated() const { return false; }

  void OnEnable() override;
  void OnDisable() override;
  // Size, centre or mesh changed: rebuild the shape before the next step or query.
  void ShapeChanged();
  // The shape's frame in world space (position of the scaled centre, transform rotation).
  void ShapePose(Vector3& position, Quaternion& rotation) const;

  bool isTrigger_ = false;

 private:
  friend class PhysicsWorld;
  friend class Rigidbody;

  // Behaviours that hear this collider's contact hooks: on its object and its body's object.
  struct Listeners {
    const GameObject* bodyObject = nullptr;
    size_t ownCount = 0, bodyCount = 0;
    int ownLast = 0, bodyLast = 0;
    bool valid = false;
    std::vector<Ref<Behaviour>> list;
  };
  const std::vector<Ref<Behaviour>>& CurrentListeners();

  PhysicsWorld* world_ = nullptr;  // set while enabled on an active object
  Rigidbody* attached_ = nullptr;
  bool standalone_ = false;  // has its own collision object (static colliders and triggers)
  bool needsResolve_ = false;
  bool shapeDirty_ = true;
  std::unique_ptr<btCollisionShape> shape_;
  std::unique_ptr<btCollisionObject> object_;
  size_t standaloneIndex_ = 0;
  int childIndex_ = -1;  // in the body's compound shape
  uint64_t seenVersion_ = 0;
  Vector3 seenScale_{1.0f};
  Vector3 localPosition_{0.0f};  // shape frame relative to the body, world units
  Quaternion localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  int seenLayer_ = 0;
  bool builtForDynamic_ = false;
  Listeners listeners_;
};

// A collider with a centre of its own (box, sphere, capsule), in the transform's local space.
class PrimitiveCollider : public Collider {
 public:
  Vector3 Center() const { return center_; }
  void SetCenter(const Vector3& c);

 protected:
  Vector3 ShapeLocalCenter() const override { return center_; }
  Vector3 center_{0.0f};
};

class BoxCollider : public PrimitiveCollider {
 public:
  Vector3 Size() const { return size_; }
  void SetSize(const Vector3& s);

  Vector3 ClosestPoint(const Vector3& position) const override;
  static void Describe(Fields<BoxCollider>& f);

 protected:
  std::unique_ptr<btCollisionShape> BuildShape(const Vector3& scale, bool dynamicBody) const override;

 private:
  Vector3 size_{1.0f};
};

class SphereCollider : public PrimitiveCollider {
 public:
  float Radius() const { return radius_; }
  void SetRadius(float r);

  Vector3 ClosestPoint(const Vector3& position) const override;
  static void Describe(Fields<SphereCollider>& f);

 protected:
  std::unique_ptr<btCollisionShape> BuildShape(const Vector3& scale, bool dynamicBody) const override;

 private:
  float radius_ = 0.5f;
};

class CapsuleCollider : public PrimitiveCollider {
 public:
  float Radius() const { return radius_; }
  void SetRadius(float r);
  // End to end, both caps included.
  float Height() const { return height_; }
  void SetHeight(float h);
  CapsuleDirection Direction() const { return direction_; }
  void SetDirection(CapsuleDirection d);

  Vector3 ClosestPoint(const Vector3& position) const override;
  static void Describe(Fields<CapsuleCollider>& f);

 protected:
  std::unique_ptr<btCollisionShape> BuildShape(const Vector3& scale, bool dynamicBody) const override;

 private:
  // The world radius and the half length of the straight part at `scale`.
  void ScaledDimensions(const Vector3& scale, float& radius, float& halfSegment) const;

  float radius_ = 0.5f;
  float height_ = 2.0f;
  CapsuleDirection direction_ = CapsuleDirection::Y;
};

}  // namespace engine
