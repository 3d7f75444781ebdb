#pragma once
// Position, rotation and scale in a parent hierarchy, with a cached world matrix.

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace engine {

enum class Space { World, Self };

class Transform : public Component {
 public:
  Transform() = default;
  ~Transform() override;

  // Local pose (relative to the parent).
  Vector3 LocalPosition() const { return localPosition_; }
  void SetLocalPosition(const Vector3& p);
  Quaternion LocalRotation() const { return localRotation_; }
  void SetLocalRotation(const Quaternion& q);
  Vector3 LocalScale() const { return localScale_; }
  void SetLocalScale(const Vector3& s);
  Vector3 LocalEulerAngles() const { return Quat::ToEuler(localRotation_); }
  void SetLocalEulerAngles(const Vector3& e) { SetLocalRotation(Quat::Euler(e)); }

  // World pose.
  Vector3 Position() const;
  void SetPosition(const Vector3& p);
  Quaternion Rotation() const;
  void SetRotation(const Quaternion& q);
  Vector3 EulerAngles() const { return Quat::ToEuler(Rotation()); }
  void SetEulerAngles(const Vector3& e) { SetRotation(Quat::Euler(e)); }
  Vector3 LossyScale() const;
  void SetPositionAndRotation(const Vector3& p, const Quaternion& q);

  Vector3 Forward() const { return Rotation() * Vec3::forward; }
  Vector3 Right() const { return Rotation() * Vec3::right; }
  Vector3 Up() const { return Rotation() * Vec3::up; }
  void SetForward(const Vector3& f) { SetRotation(Quat::LookRotation(f, Vec3::up)); }
  void SetUp(const Vector3& u) { SetRotation(Quat::FromToRotation(Vec3::up, u)); }
  void SetRight(const Vector3& r) { SetRotation(Quat::FromToRotation(Vec3::right, r)); }

  const Matrix4x4& LocalToWorldMatrix() const;
  Matrix4x4 WorldToLocalMatrix() const;
  Vector3 TransformPoint(const Vector3& p) const;
  Vector3 TransformDirection(const Vector3& d) const { return Rotation() * d; }
  Vector3 TransformVector(const Vector3& v) const;
  Vector3 InverseTransformPoint(const Vector3& p) const;
  Vector3 InverseTransformDirection(const Vector3& d) const { return glm::inverse(Rotation()) * d; }
  Vector3 InverseTransformVector(const Vector3& v) const;

  void Translate(const Vector3& v, Space space = Space::Self);
  void Rotate(const Vector3& eulers, Space space = Space::Self);
  void Rotate(const Vector3& axis, float degrees, Space space = Space::Self);
  void RotateAround(const Vector3& point, const Vector3& axis, float degrees);
  void LookAt(const Vector3& target, const Vector3& up = Vec3::up);
  void LookAt(const Transform& target, const Vector3& up = Vec3::up) { LookAt(target.Position(), up); }

  // Hierarchy.
  Transform* Parent() const { return parent_; }
  void SetParent(Transform* parent, bool worldPositionStays = true);
  Transform* Root();
  int ChildCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int index) const;
  const std::vector<Transform*>& Children() const { return children_; }
  // A child by name, or a path of names separated by '/'.
  Transform* Find(std::string_view path) const;
  bool IsChildOf(const Transform* ancestor) const;
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling();
  void DetachChildren();

  // Grows whenever this transform's world pose changes (also through a parent); modules that
  // mirror transforms (physics, rendering) compare it with the value they last saw.
  uint64_t WorldVersion() const { return worldVersion_; }
  // Grows whenever any transform's pose changes; lets a mirror skip its scan when nothing moved.
  static uint64_t AnyWorldVersion() { return anyWorldVersion_; }

  std::string TypeName() const override { return "Transform"; }

 protected:
  // Hook for transforms with extra layout (RectTransform).
  virtual void OnHierarchyChanged() {}
  virtual void OnPoseChanged() {}

 private:
  friend class GameObject;
  friend class Runtime;
  void MarkDirty();
  void AdoptFrom(Transform& old);

  Vector3 localPosition_{0.0f};
  Quaternion localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  Vector3 localScale_{1.0f};
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  mutable Matrix4x4 world_{1.0f};
  mutable bool dirty_ = true;
  uint64_t worldVersion_ = 1;
  static inline uint64_t anyWorldVersion_ = 1;
};

}  // namespace engine
