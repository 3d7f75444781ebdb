/*
 * Gives colliders their collision shapes, bounds, closest points and contact listeners, and
 * converts rigidbody constraint flags to and from JSON. An enabled collider registers with the
 * PhysicsWorld and keeps a pointer to it; setters store their value and report it through
 * ShapeChanged, which does nothing while that pointer is null. Size and scale go into the shape
 * from BuildShape, centre and rotation into the pose from ShapePose. GetBounds combines the two,
 * while the ClosestPoint methods work directly from the pose and the scaled dimensions, without
 * building a shape.
 */
#include "platform/physics/Collider.h"

#include <algorithm>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace engine {

namespace {
// Bullet misbehaves on shapes of no size; scaled-to-nothing colliders keep this much.
constexpr float kMinDimension = 1e-4f;

Vector3 AbsScale(const Vector3& s) {
  return glm::abs(s);
}
float MaxComponent(const Vector3& v) {
  return std::max(v.x, std::max(v.y, v.z));
}

struct ConstraintName {
  const char* name;
  RigidbodyConstraints value;
};
constexpr ConstraintName kConstraintNames[] = {
    {"None", RigidbodyConstraints::None},
    {"FreezePositionX", RigidbodyConstraints::FreezePositionX},
    {"FreezePositionY", RigidbodyConstraints::FreezePositionY},
    {"FreezePositionZ", RigidbodyConstraints::FreezePositionZ},
    {"FreezeRotationX", RigidbodyConstraints::FreezeRotationX},
    {"FreezeRotationY", RigidbodyConstraints::FreezeRotationY},
    {"FreezeRotationZ", RigidbodyConstraints::FreezeRotationZ},
    {"FreezePosition", RigidbodyConstraints::FreezePosition},
    {"FreezeRotation", RigidbodyConstraints::FreezeRotation},
    {"FreezeAll", RigidbodyConstraints::FreezeAll},
};

// Matches the whole name, case included. Neither failure path returns a value, so this relies on
// ctx.Fail not returning.
RigidbodyConstraints ConstraintFromName(const Json& j, LoadContext& ctx) {
  if (!j.is_string()) ctx.Fail("expected a constraint name such as \"FreezeRotation\"");
  for (const auto& c : kConstraintNames)
    if (j.get<std::string>() == c.name) return c.value;
  ctx.Fail("unknown constraint '" + j.get<std::string>() + "'");
}
}  // namespace

void FieldCodec<RigidbodyConstraints>::Read(const Json& j, RigidbodyConstraints& out, LoadContext& ctx) {
  if (j.is_number_integer()) {
    long long v = j.get<long long>();
    // 126 is 2+4+8+16+32+64, so any other bit fails: 10 (2+8) passes, 3 fails on its lowest bit,
    // and 0 passes as no constraint.
    if (v < 0 || (v & ~126LL) != 0)
      ctx.Fail("constraint flags must be a combination of 2, 4, 8, 16, 32 and 64");
    out = static_cast<RigidbodyConstraints>(v);
  } else if (j.is_array()) {
    // Starting from None makes an empty array mean no constraints; each name then adds its flags,
    // so order and repeats don't matter.
    out = RigidbodyConstraints::None;
    for (const auto& e : j) out = out | ConstraintFromName(e, ctx);
  } else {
    out = ConstraintFromName(j, ctx);
  }
}

Json FieldCodec<RigidbodyConstraints>::Write(RigidbodyConstraints v, SaveContext&) {
  // Saved as a number whichever form was loaded; Read takes it back through its integer branch.
  return static_cast<uint32_t>(v);
}

Rigidbody* RaycastHit::GetRigidbody() const {
  return collider ? collider->AttachedRigidbody() : nullptr;
}
Transform* RaycastHit::GetTransform() const {
  // The body's transform wins over the collider's own, so a hit on a child collider reports the
  // object that carries the body.
  if (Rigidbody* b = GetRigidbody()) return b->GetTransform();
  return collider ? collider->GetTransform() : nullptr;
}

// ---------------------------------------------------------------- Collider

Collider::Collider() = default;
Collider::~Collider() = default;

void Collider::SetIsTrigger(bool on) {
  if (isTrigger_ == on) return;
  isTrigger_ = on;
  ShapeChanged();
}

void Collider::ShapeChanged() {
  // Outside a world there is nobody to notify.
  if (world_) world_->MarkShapeDirty(*this);
}

Rigidbody* Collider::AttachedRigidbody() const {
  // While registered, the stored body is the answer. Otherwise the loop climbs from this object to
  // the root and takes the nearest body that is active and enabled, passing over disabled ones.
  if (world_) return attached_;
  for (const Transform* t = GetTransform(); t; t = t->Parent())
    for (Rigidbody* b : t->GetGameObject()->GetComponents<Rigidbody>())
      if (b->IsActiveAndEnabled()) return b;
  return nullptr;
}

void Collider::OnEnable() {
  world_ = &Runtime::Get().Service<PhysicsWorld>();
  world_->AddCollider(*this);
}

void Collider::OnDisable() {
  // A null world means there is no registration to undo, so a repeated call is harmless. Clearing
  // the pointer afterwards also switches AttachedRigidbody back to its search through the parents.
  if (!world_) return;
  world_->RemoveCollider(*this);
  world_ = nullptr;
}

void Collider::ShapePose(Vector3& position, Quaternion& rotation) const {
  const Transform* t = GetTransform();
  position = t->TransformPoint(ShapeLocalCenter());
  rotation = t->Rotation();
}

Bounds Collider::GetBounds() const {
  Vector3 scale = GetTransform()->LossyScale();
  std::unique_ptr<btCollisionShape> temp;
  const btCollisionShape* shape = shape_.get();
  // The cached shape serves only if it exists, is not marked dirty and was made for the present
  // scale. Otherwise a temporary one is built for this call; `temp` owns it and must outlive the
  // getAabb call below.
  if (!shape || shapeDirty_ || scale != seenScale_) {
    temp = BuildShape(scale, false);
    shape = temp.get();
  }
  Vector3 p;
  Quaternion q;
  ShapePose(p, q);
  // BuildShape may yield no shape; the bounds then shrink to a point at the collider's position.
  if (!shape) return Bounds(p, Vec3::zero);
  btVector3 mn, mx;
  shape->getAabb(ToBt(p, q), mn, mx);
  Bounds b;
  b.SetMinMax(FromBt(mn), FromBt(mx));
  return b;
}

// Returns the behaviours on this object and on its body's object that take contact callbacks. The
// list is rebuilt only when the body's object or either component stamp has changed. The reference
// is to the cached list, so a later call may alter its contents.
const std::vector<Ref<Behaviour>>& Collider::CurrentListeners() {
  const GameObject* own = GetGameObject();
  const GameObject* body = attached_ ? attached_->GetGameObject() : nullptr;
  // A body on the collider's own object would otherwise have its components listed twice.
  if (body == own) body = nullptr;
  auto stamp = [](const GameObject* g, size_t& count, int& last) {
    count = g ? g->Components().size() : 0;
    last = g && count ? g->Components().back()->GetInstanceID() : 0;
  };
  size_t ownCount, bodyCount;
  int ownLast, bodyLast;
  stamp(own, ownCount, ownLast);
  stamp(body, bodyCount, bodyLast);
  // Any added component changes the last id and any freed one the count, so this is exact.
  Listeners& l = listeners_;
  if (l.valid && l.bodyObject == body && l.ownCount == ownCount && l.ownLast == ownLast &&
      l.bodyCount == bodyCount && l.bodyLast == bodyLast)
    return l.list;
  l.list.clear();
  const ComponentRegistry& registry = ComponentRegistry::Get();
  for (const GameObject* g : {own, body}) {
    if (!g) continue;
    for (const auto& c : g->Components()) {
      auto* b = dynamic_cast<Behaviour*>(c.get());
      if (!b || !b->IsAlive() || dynamic_cast<Collider*>(b) || dynamic_cast<Rigidbody*>(b)) continue;
      // A renderer or any other behaviour without contact hooks needs no contacts gathered.
      const ComponentType* type = registry.Find(b);
      // A type the registry doesn't know is kept, since nothing says that it ignores contacts.
      if (type && !type->hearsContacts) continue;
      l.list.emplace_back(b);
    }
  }
  l.valid = true;
  l.bodyObject = body;
  l.ownCount = ownCount;
  l.ownLast = ownLast;
  l.bodyCount = bodyCount;
  l.bodyLast = bodyLast;
  return l.list;
}

void PrimitiveCollider::SetCenter(const Vector3& c) {
  center_ = c;
  ShapeChanged();
}

// ---------------------------------------------------------------- BoxCollider

void BoxCollider::SetSize(const Vector3& s) {
  size_ = s;
  ShapeChanged();
}

std::unique_ptr<btCollisionShape> BoxCollider::BuildShape(const Vector3& scale, bool) const {
  // Scale may be negative or zero: size (2, 0, 4) at scale (1, 1, -1) gives half extents (1,
  // 0.0001, 2).
  Vector3 half = glm::max(AbsScale(size_ * scale) * 0.5f, Vector3(kMinDimension));
  return std::make_unique<btBoxShape>(ToBt(half));
}

// Turns the point into the box's unrotated frame, clamps it to the half extents and turns it back.
// For a cube of size 2 at the origin, unrotated, (3, 0.5, 0) gives (1, 0.5, 0).
Vector3 BoxCollider::ClosestPoint(const Vector3& position) const {
  Vector3 c;
  Quaternion q;
  ShapePose(c, q);
  Vector3 half = AbsScale(size_ * GetTransform()->LossyScale()) * 0.5f;
  Vector3 local = glm::inverse(q) * (position - c);
  Vector3 clamped = glm::clamp(local, -half, half);
  // Clamping leaves an inside point exactly as it was, so equality is a sound test, and returning
  // the input avoids rounding from the two rotations.
  if (clamped == local) return position;
  return c + q * clamped;
}

void BoxCollider::Describe(Fields<BoxCollider>& f) {
  f.Field("isTrigger", &BoxCollider::isTrigger_)
      .Field("center", &BoxCollider::center_)
      .Field("size", &BoxCollider::size_);
}

// ---------------------------------------------------------------- SphereCollider

void SphereCollider::SetRadius(float r) {
  radius_ = r;
  ShapeChanged();
}

std::unique_ptr<btCollisionShape> SphereCollider::BuildShape(const Vector3& scale, bool) const {
  // A sphere can't stretch, so the largest axis scale applies to all of it: radius 0.5 at scale
  // (1, -3, 2) becomes 1.5.
  return std::make_unique<btSphereShape>(
      std::max(std::fabs(radius_) * MaxComponent(AbsScale(scale)), kMinDimension));
}

Vector3 SphereCollider::ClosestPoint(const Vector3& position) const {
  Vector3 c;
  Quaternion q;
  ShapePose(c, q);
  float r = std::fabs(radius_) * MaxComponent(AbsScale(GetTransform()->LossyScale()));
  Vector3 d = position - c;
  float len = glm::length(d);
  // Also catches a point at the centre, where the division below would be by zero.
  if (len <= r) return position;
  return c + d * (r / len);
}

void SphereCollider::Describe(Fields<SphereCollider>& f) {
  f.Field("isTrigger", &SphereCollider::isTrigger_)
      .Field("center", &SphereCollider::center_)
      .Field("radius", &SphereCollider::radius_);
}

// ---------------------------------------------------------------- CapsuleCollider

void CapsuleCollider::SetRadius(float r) {
  radius_ = r;
  ShapeChanged();
}
void CapsuleCollider::SetHeight(float h) {
  height_ = h;
  ShapeChanged();
}
void CapsuleCollider::SetDirection(CapsuleDirection d) {
  direction_ = d;
  ShapeChanged();
}

// Splits the capsule into a cap radius and half the distance between the cap centres. The radius
// follows the larger scale across the axis, the height the scale along it. With radius 0.5, height
// 2, scale (1, 3, 2) and axis 1, the radius is 0.5 * 2 = 1 and the half segment 2 * 3 / 2 - 1 = 2.
// The direction's value serves as a vector index, so it must stay within 0 to 2.
void CapsuleCollider::ScaledDimensions(const Vector3& scale, float& radius, float& halfSegment) const {
  Vector3 s = AbsScale(scale);
  int axis = static_cast<int>(direction_);
  float along = s[axis];
  float across = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
  radius = std::max(std::fabs(radius_) * across, kMinDimension);
  // A capsule shorter than its two caps is a sphere.
  halfSegment = std::max(std::fabs(height_) * along * 0.5f - radius, 0.0f);
}

std::unique_ptr<btCollisionShape> CapsuleCollider::BuildShape(const Vector3& scale, bool) const {
  float r, half;
  ScaledDimensions(scale, r, half);
  switch (direction_) {
    case CapsuleDirection::X:
      return std::make_unique<btCapsuleShapeX>(r, half * 2.0f);
    case CapsuleDirection::Z:
      return std::make_unique<btCapsuleShapeZ>(r, half * 2.0f);
    case CapsuleDirection::Y:
      break;
  }
  // Bullet's capsule height excludes the caps, hence twice the half segment rather than the full
  // height.
  return std::make_unique<btCapsuleShape>(r, half * 2.0f);
}

Vector3 CapsuleCollider::ClosestPoint(const Vector3& position) const {
  Vector3 c;
  Quaternion q;
  ShapePose(c, q);
  float r, half;
  ScaledDimensions(GetTransform()->LossyScale(), r, half);
  Vector3 axis(0.0f);
  axis[static_cast<int>(direction_)] = 1.0f;
  axis = q * axis;
  // Projects the point onto the axis and limits it to the segment; from there the capsule acts as
  // a sphere around that nearest segment point. With half 2 and radius 1, a point 5 along the axis
  // gives t = 2 and an answer 3 along it.
  float t = Mathf::Clamp(glm::dot(position - c, axis), -half, half);
  Vector3 onSegment = c + axis * t;
  Vector3 d = position - onSegment;
  float len = glm::length(d);
  // The radius is at least kMinDimension, so a point on the segment itself returns here, before
  // the division.
  if (len <= r) return position;
  return onSegment + d * (r / len);
}

void CapsuleCollider::Describe(Fields<CapsuleCollider>& f) {
  f.Field("isTrigger", &CapsuleCollider::isTrigger_)
      .Field("center", &CapsuleCollider::center_)
      .Field("radius", &CapsuleCollider::radius_)
      .Field("height", &CapsuleCollider::height_)
      .Field("direction", &CapsuleCollider::direction_);
}

}  // namespace engine
