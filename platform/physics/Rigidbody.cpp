/*
 * Keeps one Bullet body for the component's whole life and turns settings, velocities and forces
 * into calls on it. world_ is set only between OnEnable and OnDisable; outside that span the
 * setters still work on the body, but no world is told. Damping, constraints and sleep speeds go
 * straight to Bullet, while mass, kinematic and gravity changes go through the world, whose
 * RebuildBody calls back into ApplyMassProperties. Moves and centre of mass changes are only
 * stored here and take effect at the world's next sync.
 */
#include "platform/physics/Rigidbody.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"

namespace engine {

namespace {
// Bullet's own sleeping speeds, tuned for stable stacks; sleepThreshold scales them so that the
// default threshold keeps them.
constexpr float kDefaultSleepThreshold = 0.005f;
constexpr float kBulletLinearSleep = 0.8f;
constexpr float kBulletAngularSleep = 1.0f;

// Damping per second as Bullet takes it (the fraction of speed lost per second).
float BulletDamping(float perSecond) {
  // Bullet keeps (1 - damping)^dt of the speed, so this form leaves e^(-perSecond * dt) at any
  // step length. A drag of 1 gives 0.632, a drag of 0 or less gives 0.
  return Mathf::Clamp(1.0f - std::exp(-std::max(perSecond, 0.0f)), 0.0f, 1.0f);
}
}  // namespace

Rigidbody::Rigidbody() : placeholder_(std::make_unique<btEmptyShape>()) {
  // Bullet keeps a raw pointer to the shape. placeholder_ is declared before body_, so it is
  // destroyed after it; keep that order.
  btRigidBody::btRigidBodyConstructionInfo info(mass_, nullptr, placeholder_.get(), btVector3(1, 1, 1));
  body_ = std::make_unique<btRigidBody>(info);
  body_->setUserPointer(this);
  ApplyDamping();
  SetSleepThreshold(sleepThreshold_);
}

// Defined here because the header only forward-declares the Bullet types that the unique_ptr
// members must delete.
Rigidbody::~Rigidbody() = default;

void Rigidbody::OnEnable() {
  world_ = &Runtime::Get().Service<PhysicsWorld>();
  world_->AddBody(*this);
}

void Rigidbody::OnDisable() {
  if (!world_) return;
  world_->RemoveBody(*this);
  // From here on setters skip the world, and MovePosition and MoveRotation write to the transform
  // directly.
  world_ = nullptr;
}

// ---------------------------------------------------------------- settings

void Rigidbody::SetMass(float mass) {
  // Bullet reads a mass of zero as a body that cannot move, so a dynamic body keeps a tiny one
  // instead.
  mass_ = std::max(mass, 1e-7f);
  if (world_) world_->ReinsertBody(*this);
}

void Rigidbody::SetIsKinematic(bool on) {
  if (isKinematic_ == on) return;
  isKinematic_ = on;
  if (world_) world_->ReinsertBody(*this);
}

void Rigidbody::SetUseGravity(bool on) {
  if (useGravity_ == on) return;
  useGravity_ = on;
  if (world_) world_->ReinsertBody(*this);
}

void Rigidbody::SetConstraints(RigidbodyConstraints c) {
  constraints_ = c;
  ApplyConstraints();
}

void Rigidbody::SetDrag(float d) {
  drag_ = d;
  ApplyDamping();
}

void Rigidbody::SetAngularDrag(float d) {
  angularDrag_ = d;
  ApplyDamping();
}

void Rigidbody::SetSleepThreshold(float t) {
  sleepThreshold_ = std::max(t, 0.0f);
  // Kinetic energy grows with the square of speed, hence the root: a threshold of 0.02 is four
  // times the default, so k is 2 and the speeds become 1.6 and 2.0.
  float k = std::sqrt(sleepThreshold_ / kDefaultSleepThreshold);
  body_->setSleepingThresholds(kBulletLinearSleep * k, kBulletAngularSleep * k);
}

Vector3 Rigidbody::LinearFactor() const {
  using RC = RigidbodyConstraints;
  return Vector3(HasAny(constraints_, RC::FreezePositionX) ? 0.0f : 1.0f,
                 HasAny(constraints_, RC::FreezePositionY) ? 0.0f : 1.0f,
                 HasAny(constraints_, RC::FreezePositionZ) ? 0.0f : 1.0f);
}

void Rigidbody::ApplyConstraints() {
  using RC = RigidbodyConstraints;
  body_->setLinearFactor(ToBt(LinearFactor()));
  body_->setAngularFactor(btVector3(HasAny(constraints_, RC::FreezeRotationX) ? 0.0f : 1.0f,
                                    HasAny(constraints_, RC::FreezeRotationY) ? 0.0f : 1.0f,
                                    HasAny(constraints_, RC::FreezeRotationZ) ? 0.0f : 1.0f));
  // Frozen axes hold whatever speed they had, so stop them now.
  body_->setLinearVelocity(body_->getLinearVelocity() * body_->getLinearFactor());
  body_->setAngularVelocity(body_->getAngularVelocity() * body_->getAngularFactor());
}

void Rigidbody::ApplyDamping() {
  body_->setDamping(BulletDamping(drag_), BulletDamping(angularDrag_));
}

// Needs the final collision shape in place, since the inertia is computed from it; RebuildBody
// sets the shape first, and RescaleInPlace scales it first.
void Rigidbody::ApplyMassProperties() {
  btCollisionShape* shape = body_->getCollisionShape();
  if (isKinematic_) {
    body_->setCollisionFlags((body_->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT) &
                             ~btCollisionObject::CF_STATIC_OBJECT);
    // Zero mass is infinite mass to Bullet: contacts and forces cannot move the body.
    body_->setMassProps(0.0f, btVector3(0, 0, 0));
  } else {
    body_->setCollisionFlags(body_->getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
    // Without colliders a mass of 2 gets 0.2 on each axis, from 2/5 * mass * radius squared.
    btVector3 inertia(0, 0, 0);
    if (shape && shape != placeholder_.get()) {
      shape->calculateLocalInertia(mass_, inertia);
    } else {
      // No colliders: the inertia of a solid ball of radius 0.5.
      inertia.setValue(0.1f * mass_, 0.1f * mass_, 0.1f * mass_);
    }
    body_->setMassProps(mass_, inertia);
  }
  // Adding a body to Bullet's world gives it the world's gravity unless this flag is set, so
  // setGravity alone would not keep it off.
  if (useGravity_)
    body_->setFlags(body_->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
  else
    body_->setFlags(body_->getFlags() | BT_DISABLE_WORLD_GRAVITY);
  // Comes after setMassProps because Bullet turns the acceleration into a force with the mass it
  // holds at that moment.
  body_->setGravity(useGravity_ && !isKinematic_ && world_ ? ToBt(world_->Gravity()) : btVector3(0, 0, 0));
  body_->updateInertiaTensor();
  ApplyConstraints();
}

// ---------------------------------------------------------------- motion

Vector3 Rigidbody::Velocity() const {
  return FromBt(body_->getLinearVelocity());
}

void Rigidbody::SetVelocity(const Vector3& v) {
  if (isKinematic_) return;
  // The factor drops frozen axes: with Y frozen, (1, 5, 0) becomes (1, 0, 0).
  body_->setLinearVelocity(ToBt(v) * body_->getLinearFactor());
  body_->activate();
}

Vector3 Rigidbody::AngularVelocity() const {
  return FromBt(body_->getAngularVelocity());
}

void Rigidbody::SetAngularVelocity(const Vector3& w) {
  if (isKinematic_) return;
  body_->setAngularVelocity(ToBt(w) * body_->getAngularFactor());
  body_->activate();
}

bool Rigidbody::ReadyToPush() {
  if (isKinematic_) return false;
  if (world_) world_->RefreshBody(*this);
  return true;
}

void Rigidbody::Push(const Vector3& force, ForceMode mode, const Vector3& arm) {
  if (!ReadyToPush()) return;
  bool ignoresMass = mode == ForceMode::Acceleration || mode == ForceMode::VelocityChange;
  // Bullet divides by the mass, so multiplying first cancels it: an acceleration of 10 on a mass
  // of 3 is applied as a force of 30.
  btVector3 f = ToBt(force) * (ignoresMass ? mass_ : 1.0f);
  if (mode == ForceMode::Force || mode == ForceMode::Acceleration)
    body_->applyForce(f, ToBt(arm));
  else
    body_->applyImpulse(f, ToBt(arm));
  body_->activate();
}

void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
  Push(force, mode, Vec3::zero);
}

void Rigidbody::AddRelativeForce(const Vector3& force, ForceMode mode) {
  // Must run before Rotation() is read for the argument below; the check inside Push comes too
  // late for that.
  if (!ReadyToPush()) return;
  Push(Rotation() * force, mode, Vec3::zero);
}

void Rigidbody::AddForceAtPosition(const Vector3& force, const Vector3& position, ForceMode mode) {
  if (!ReadyToPush()) return;  // the centre of mass may be waiting for the body's colliders
  Push(force, mode, position - WorldCenterOfMass());
}

void Rigidbody::AddTorque(const Vector3& torque, ForceMode mode) {
  if (!ReadyToPush()) return;
  btVector3 t = ToBt(torque);
  // Acceleration and velocity change go through the inertia, so every body turns alike.
  btMatrix3x3 inertia = body_->getInvInertiaTensorWorld();
  // The matrix is the inverse inertia, so inverting it again gives the inertia that turns an
  // angular acceleration into a torque. At or below this determinant the Acceleration case adds
  // nothing.
  bool invertible = std::fabs(inertia.determinant()) > 1e-12f;
  switch (mode) {
    case ForceMode::Force:
      body_->applyTorque(t);
      break;
    case ForceMode::Impulse:
      body_->applyTorqueImpulse(t);
      break;
    case ForceMode::Acceleration:
      if (invertible) body_->applyTorque(inertia.inverse() * t);
      break;
    case ForceMode::VelocityChange:
      // Added to the angular velocity directly, with no inertia involved; the factor keeps frozen
      // axes still.
      body_->setAngularVelocity(body_->getAngularVelocity() + t * body_->getAngularFactor());
      break;
  }
  body_->activate();
}

void Rigidbody::AddExplosionForce(float force, const Vector3& position, float radius, float upwardsModifier,
                                  ForceMode mode) {
  if (!ReadyToPush()) return;
  Vector3 centre = WorldCenterOfMass();
  // The centre is the starting candidate, so a body without colliders is pushed there, and a
  // collider point replaces it only when nearer to the explosion.
  Vector3 at = centre;
  float distance = Vec3::Distance(position, centre);
  for (Collider* c : solids_) {
    Vector3 p = c->ClosestPoint(position);
    float d = Vec3::Distance(position, p);
    if (d < distance) {
      distance = d;
      at = p;
    }
  }
  if (radius > 0.0f && distance > radius) return;
  // Radius 10 and distance 4 leave 0.6 of the force. The return above keeps this from going
  // negative.
  float falloff = radius > 0.0f ? 1.0f - distance / radius : 1.0f;
  // Only the direction uses the lowered point; distance and falloff still use the real position.
  // From the origin with a modifier of 1, a point at (3, 0, 0) is pushed along (3, 1, 0).
  Vector3 from = position - Vec3::up * upwardsModifier;
  Vector3 direction = Vec3::Normalized(at - from);
  // A push point that coincides with the lowered source gives no direction, so try the centre of
  // mass, then straight up.
  if (direction == Vec3::zero) direction = Vec3::Normalized(centre - from);
  if (direction == Vec3::zero) direction = Vec3::up;
  AddForceAtPosition(direction * (force * falloff), at, mode);
}

void Rigidbody::MovePosition(const Vector3& position) {
  if (!world_) {
    GetTransform()->SetPosition(position);
    return;
  }
  // A second call before the next sync replaces the first. SyncAll fills in whichever of position
  // and rotation was not requested from the body's current pose.
  movePosition_ = position;
  world_->MarkDirty();
}

void Rigidbody::MoveRotation(const Quaternion& rotation) {
  if (!world_) {
    GetTransform()->SetRotation(rotation);
    return;
  }
  moveRotation_ = glm::normalize(rotation);
  world_->MarkDirty();
}

Vector3 Rigidbody::Position() const {
  if (!inBullet_) return GetTransform()->Position();
  const btTransform& t = body_->getWorldTransform();
  // Bullet's origin is the centre of mass, so the rotated shift is taken off again: unrotated,
  // origin (0, 5, 0) with shift (0, 1, 0) gives (0, 4, 0).
  return FromBt(t.getOrigin() - t.getBasis() * ToBt(comShift_));
}

Quaternion Rigidbody::Rotation() const {
  if (!inBullet_) return GetTransform()->Rotation();
  btQuaternion q;
  body_->getWorldTransform().getBasis().getRotation(q);
  return FromBt(q);
}

Vector3 Rigidbody::CenterOfMass() const {
  if (centerOfMass_) return *centerOfMass_;
  Vector3 s = GetTransform()->LossyScale();
  // comShift_ is in world units, so a shift of 1 at scale 2 reads as 0.5; an axis scaled to nearly
  // nothing reads as 0 instead of dividing by it.
  auto safe = [](float a, float b) { return std::fabs(b) > 1e-7f ? a / b : 0.0f; };
  return Vector3(safe(comShift_.x, s.x), safe(comShift_.y, s.y), safe(comShift_.z, s.z));
}

void Rigidbody::SetCenterOfMass(const Vector3& local) {
  centerOfMass_ = local;
  // The compound's children are placed relative to the centre of mass, so changing it takes a
  // rebuild. comShift_ keeps its old value until then.
  shapeDirty_ = true;
  if (world_) world_->MarkDirty();
}

void Rigidbody::ResetCenterOfMass() {
  centerOfMass_.reset();
  shapeDirty_ = true;
  if (world_) world_->MarkDirty();
}

Vector3 Rigidbody::WorldCenterOfMass() const {
  if (inBullet_) return FromBt(body_->getCenterOfMassPosition());
  return GetTransform()->Position() + GetTransform()->Rotation() * comShift_;
}

bool Rigidbody::IsSleeping() const {
  return body_->getActivationState() == ISLAND_SLEEPING;
}

void Rigidbody::Sleep() {
  if (isKinematic_) return;
  // Bullet keeps velocities through sleep, so without this the body would move on when woken.
  body_->setLinearVelocity(btVector3(0, 0, 0));
  body_->setAngularVelocity(btVector3(0, 0, 0));
  body_->setActivationState(ISLAND_SLEEPING);
}

void Rigidbody::WakeUp() {
  // Forced, because a plain activate() ignores kinematic bodies. AfterStep puts a kinematic body
  // that has not moved back to sleep.
  body_->activate(true);
}

void Rigidbody::Describe(Fields<Rigidbody>& f) {
  f.Field("mass", &Rigidbody::mass_)
      .Field("drag", &Rigidbody::drag_)
      .Field("angularDrag", &Rigidbody::angularDrag_)
      .Field("useGravity", &Rigidbody::useGravity_)
      .Field("isKinematic", &Rigidbody::isKinematic_)
      .Field("constraints", &Rigidbody::constraints_)
      .Field("maxDepenetrationVelocity", &Rigidbody::maxDepenetrationVelocity_)
      .Field("sleepThreshold", &Rigidbody::sleepThreshold_);
}

}  // namespace engine
