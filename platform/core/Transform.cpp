/*
 * Keeps a local pose and a parent link as the source of truth and derives the world pose from them
 * on demand. Setters store local values, converting from world space first where needed, then
 * `MarkDirty` flags the subtree; `LocalToWorldMatrix` rebuilds a flagged matrix when it is next
 * read. Each transform is also listed by its parent or, for a root, by its scene, so hierarchy
 * edits must change that list and `parent_` together.
 */
#include "platform/core/Transform.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"

namespace engine {

namespace {
// For a root the list belongs to the scene of `t`'s object, so that object must already be in a
// scene.
std::vector<Transform*>& SiblingsOf(Transform* t, Transform* parent) {
  if (parent) return const_cast<std::vector<Transform*>&>(parent->Children());
  return t->GetGameObject()->GetScene()->Roots();
}
}  // namespace

Transform::~Transform() = default;

void Transform::SetLocalPosition(const Vector3& p) {
  localPosition_ = p;
  MarkDirty();
}
void Transform::SetLocalRotation(const Quaternion& q) {
  // Unit length keeps rounding from repeated products from building up and bringing scale into the
  // world matrix.
  localRotation_ = glm::normalize(q);
  MarkDirty();
}
void Transform::SetLocalScale(const Vector3& s) {
  localScale_ = s;
  MarkDirty();
}

// Visits the whole subtree even where it is already dirty, because the version counters must grow
// on every change, not just on the first since the last read.
void Transform::MarkDirty() {
  ++anyWorldVersion_;
  // Iterative so deep hierarchies cannot overflow the stack.
  std::vector<Transform*> stack{this};
  while (!stack.empty()) {
    Transform* t = stack.back();
    stack.pop_back();
    t->dirty_ = true;
    ++t->worldVersion_;
    // The hook runs before the children are flagged, so a child's world matrix read inside it may
    // still be the old one.
    t->OnPoseChanged();
    for (Transform* c : t->children_) stack.push_back(c);
  }
}

// Climbs only to the nearest clean ancestor. This relies on `MarkDirty` reaching all descendants:
// a clean transform never sits under a dirty one.
const Matrix4x4& Transform::LocalToWorldMatrix() const {
  if (dirty_) {
    Matrix4x4 local = TRS(localPosition_, localRotation_, localScale_);
    world_ = parent_ ? parent_->LocalToWorldMatrix() * local : local;
    dirty_ = false;
  }
  return world_;
}

Matrix4x4 Transform::WorldToLocalMatrix() const {
  return glm::inverse(LocalToWorldMatrix());
}

Vector3 Transform::Position() const {
  return Vector3(LocalToWorldMatrix()[3]);
}

void Transform::SetPosition(const Vector3& p) {
  SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p);
}

// Multiplies rotations up to the root instead of extracting them from the matrix, which also holds
// scale. The result is not cached.
Quaternion Transform::Rotation() const {
  return parent_ ? glm::normalize(parent_->Rotation() * localRotation_) : localRotation_;
}

// Solves parent * local = q for the local rotation.
void Transform::SetRotation(const Quaternion& q) {
  SetLocalRotation(parent_ ? glm::inverse(parent_->Rotation()) * q : q);
}

// Writes both parts before a single `MarkDirty`, so the subtree is walked once and hooks never see
// half of the new pose.
void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& q) {
  if (parent_) {
    localPosition_ = parent_->InverseTransformPoint(p);
    localRotation_ = glm::normalize(glm::inverse(parent_->Rotation()) * q);
  } else {
    localPosition_ = p;
    localRotation_ = glm::normalize(q);
  }
  MarkDirty();
}

// Multiplies scales axis by axis and ignores rotation. Under a parent scaled (2,1,1), a child
// turned 90 degrees about z still reports 2 on x, though its x axis is not stretched.
Vector3 Transform::LossyScale() const {
  Vector3 s = localScale_;
  for (Transform* p = parent_; p; p = p->parent_) s *= p->localScale_;
  return s;
}

Vector3 Transform::TransformPoint(const Vector3& p) const {
  return MultiplyPoint(LocalToWorldMatrix(), p);
}
Vector3 Transform::TransformVector(const Vector3& v) const {
  return MultiplyVector(LocalToWorldMatrix(), v);
}
Vector3 Transform::InverseTransformPoint(const Vector3& p) const {
  return MultiplyPoint(WorldToLocalMatrix(), p);
}
Vector3 Transform::InverseTransformVector(const Vector3& v) const {
  return MultiplyVector(WorldToLocalMatrix(), v);
}

// In self space the offset is rotated but not scaled, so its length is in world units.
void Transform::Translate(const Vector3& v, Space space) {
  if (space == Space::World)
    SetPosition(Position() + v);
  else
    SetPosition(Position() + TransformDirection(v));
}

// Multiplying on the right turns about the object's own axes, on the left about the world's.
void Transform::Rotate(const Vector3& eulers, Space space) {
  Quaternion q = Quat::Euler(eulers);
  if (space == Space::Self)
    SetLocalRotation(localRotation_ * q);
  else
    SetRotation(q * Rotation());
}

void Transform::Rotate(const Vector3& axis, float degrees, Space space) {
  if (space == Space::Self)
    SetLocalRotation(localRotation_ * Quat::AngleAxis(degrees, axis));
  else
    SetRotation(Quat::AngleAxis(degrees, axis) * Rotation());
}

// Both position and facing turn: half a turn about y around (1,0,0) takes (3,0,0) to (-1,0,0).
void Transform::RotateAround(const Vector3& point, const Vector3& axis, float degrees) {
  Quaternion q = Quat::AngleAxis(degrees, axis);
  Vector3 pos = point + q * (Position() - point);
  SetPositionAndRotation(pos, q * Rotation());
}

void Transform::LookAt(const Vector3& target, const Vector3& up) {
  Vector3 dir = target - Position();
  // A target at the same spot gives no direction, so the rotation is kept.
  if (glm::length(dir) < 1e-6f) return;
  SetRotation(Quat::LookRotation(dir, up));
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  if (parent == parent_ || parent == this) return;
  if (parent && parent->IsChildOf(this)) return;  // would make a cycle
  // The world pose depends on `parent_`, so it must be read before the link changes.
  Vector3 pos = Position();
  Quaternion rot = Rotation();
  Vector3 lossy = LossyScale();

  // Must come before `parent_` and the scene change, or the search would go through the wrong
  // list.
  auto& oldSiblings = SiblingsOf(this, parent_);
  oldSiblings.erase(std::remove(oldSiblings.begin(), oldSiblings.end(), this), oldSiblings.end());
  parent_ = parent;
  GameObject* g = GetGameObject();
  if (parent) {
    parent->children_.push_back(this);
    if (parent->GetGameObject()->GetScene() != g->GetScene())
      g->SetSceneRecursive(parent->GetGameObject()->GetScene());
  } else {
    g->GetScene()->Roots().push_back(this);
  }

  if (worldPositionStays) {
    if (parent) {
      localPosition_ = parent->InverseTransformPoint(pos);
      localRotation_ = glm::normalize(glm::inverse(parent->Rotation()) * rot);
      Vector3 ps = parent->LossyScale();
      // Divides out the new parent's scale: 6 under 2 becomes 3. On an axis where the parent is 0,
      // the old world scale is kept.
      auto safeDiv = [](float a, float b) { return b != 0.0f ? a / b : a; };
      localScale_ = Vector3(safeDiv(lossy.x, ps.x), safeDiv(lossy.y, ps.y), safeDiv(lossy.z, ps.z));
    } else {
      localPosition_ = pos;
      localRotation_ = rot;
      localScale_ = lossy;
    }
  }
  MarkDirty();
  OnHierarchyChanged();
  // A root has no parent to hide it, so it counts as having an active one.
  g->UpdateActiveInHierarchy(parent ? parent->GetGameObject()->ActiveInHierarchy() : true);
}

Transform* Transform::Root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return t;
}

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= ChildCount()) return nullptr;
  return children_[static_cast<size_t>(index)];
}

// An empty path gives this transform. The first child with a matching name is taken without
// backtracking: if two are called "a" and only the second holds "b", "a/b" finds nothing.
Transform* Transform::Find(std::string_view path) const {
  const Transform* at = this;
  while (!path.empty() && at) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const Transform* next = nullptr;
    for (Transform* c : at->children_)
      if (c->GetGameObject()->name == part) {
        next = c;
        break;
      }
    at = next;
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  }
  return const_cast<Transform*>(at);
}

// A transform counts as its own child; a null ancestor gives false.
bool Transform::IsChildOf(const Transform* ancestor) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == ancestor) return true;
  return false;
}

int Transform::GetSiblingIndex() const {
  auto& siblings = SiblingsOf(const_cast<Transform*>(this), parent_);
  auto it = std::find(siblings.begin(), siblings.end(), this);
  return static_cast<int>(it - siblings.begin());
}

// The index counts places with this transform already taken out: in A, B, C, moving A to 2 gives
// B, C, A. Values out of range land at the nearest end.
void Transform::SetSiblingIndex(int index) {
  auto& siblings = SiblingsOf(this, parent_);
  siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  index = std::clamp(index, 0, static_cast<int>(siblings.size()));
  siblings.insert(siblings.begin() + index, this);
  OnHierarchyChanged();
  if (parent_) parent_->OnHierarchyChanged();
}

void Transform::SetAsLastSibling() {
  SetSiblingIndex(static_cast<int>(SiblingsOf(this, parent_).size()));
}

void Transform::DetachChildren() {
  // `SetParent` erases from `children_`, so the loop needs a copy.
  std::vector<Transform*> copy = children_;
  for (Transform* c : copy) c->SetParent(nullptr, true);
}

// Takes over the old transform's pose and place in the hierarchy. Its list entry is replaced where
// it stands, which keeps the sibling order.
void Transform::AdoptFrom(Transform& old) {
  localPosition_ = old.localPosition_;
  localRotation_ = old.localRotation_;
  localScale_ = old.localScale_;
  parent_ = old.parent_;
  children_ = std::move(old.children_);
  old.children_.clear();
  for (Transform* c : children_) c->parent_ = this;
  auto& siblings = SiblingsOf(&old, parent_);
  std::replace(siblings.begin(), siblings.end(), &old, this);
  MarkDirty();
}

}  // namespace engine
