#pragma once
// A rigid body: puts its object (and the colliders on it and its children) under the simulation.
// Dynamic bodies move by gravity, forces and contacts and write their pose back to the transform;
// kinematic bodies follow their transform (or MovePosition) and push dynamic bodies aside.
//
// The body follows its object's activation: on an inactive object, or disabled, it leaves the
// simulation and its colliders become static (or inactive with their object).

#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "platform/core/Component.h"
#include "platform/physics/PhysicsTypes.h"

class btRigidBody;
class btCollisionShape;

namespace engine {

class PhysicsWorld;
class Collider;

class Rigidbody : public Behaviour {
 public:
  Rigidbody();
  ~Rigidbody() override;

  float Mass() const { return mass_; }
  void SetMass(float mass);
  bool IsKinematic() const { return isKinematic_; }
  void SetIsKinematic(bool on);
  bool UseGravity() const { return useGravity_; }
  void SetUseGravity(bool on);
  RigidbodyConstraints Constraints() const { return constraints_; }
  void SetConstraints(RigidbodyConstraints c);
  // Linear and angular damping per second.
  float Drag() const { return drag_; }
  void SetDrag(float d);
  float AngularDrag() const { return angularDrag_; }
  void SetAngularDrag(float d);

  Vector3 Velocity() const;
  void SetVelocity(const Vector3& v);
  // Radians per second, world space.
  Vector3 AngularVelocity() const;
  void SetAngularVelocity(const Vector3& w);

  void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
  void AddRelativeForce(const Vector3& force, ForceMode mode = ForceMode::Force);
  void AddForceAtPosition(const Vector3& force, const Vector3& position, ForceMode mode = ForceMode::Force);
  void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
  // Pushes away from `position`, falling off linearly to nothing at `radius` (measured to the
  // body's closest collider point; radius 0 reaches everywhere at full force). The direction is
  // taken from a point `upwardsModifier` below the explosion, so bodies are also lifted.
  void AddExplosionForce(float force, const Vector3& position, float radius, float upwardsModifier = 0.0f,
                         ForceMode mode = ForceMode::Force);

  // Moves the body to the pose during the next step: kinematic bodies sweep there (pushing what
  // they meet); dynamic bodies are placed there keeping their velocity.
  void MovePosition(const Vector3& position);
  void MoveRotation(const Quaternion& rotation);
  // The body's pose in the simulation (the transform's, once synced).
  Vector3 Position() const;
  Quaternion Rotation() const;

  // Centre of mass in the transform's local space. Computed from the colliders until set.
  Vector3 CenterOfMass() const;
  void SetCenterOfMass(const Vector3& local);
  Vector3 WorldCenterOfMass() const;
  // Back to the centre computed from the colliders.
  void ResetCenterOfMass();

  // The most speed an overlap lends the body to separate (infinite by default); speed of its own,
  // such as a push out of the overlap, is not limited.
  float MaxDepenetrationVelocity() const { return maxDepenetrationVelocity_; }
  void SetMaxDepenetrationVelocity(float v) { maxDepenetrationVelocity_ = v; }

  bool IsSleeping() const;
  void Sleep();
  void WakeUp();
  // Mass-normalised kinetic energy below which a body may fall asleep.
  float SleepThreshold() const { return sleepThreshold_; }
  void SetSleepThreshold(float t);

  static void Describe(Fields<Rigidbody>& f);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsWorld;
  friend class Collider;

  // False for a kinematic body; otherwise brings a waiting rebuild into the simulation first, so a
  // push never meets the zero inverse mass of the kinematic body it was (or a mass it no longer has).
  bool ReadyToPush();
  // Force and Acceleration act over the next step, the others at once; `arm` from the centre of mass.
  void Push(const Vector3& force, ForceMode mode, const Vector3& arm);
  void ApplyMassProperties();
  void ApplyConstraints();
  void ApplyDamping();
  Vector3 LinearFactor() const;

  float mass_ = 1.0f;
  float drag_ = 0.0f;
  float angularDrag_ = 0.05f;
  bool useGravity_ = true;
  bool isKinematic_ = false;
  RigidbodyConstraints constraints_ = RigidbodyConstraints::None;
  float maxDepenetrationVelocity_ = std::numeric_limits<float>::infinity();
  float sleepThreshold_ = 0.005f;

  PhysicsWorld* world_ = nullptr;
  std::unique_ptr<btCollisionShape> placeholder_;  // shape of a body without colliders
  std::unique_ptr<btCollisionShape> compound_;
  std::unique_ptr<btRigidBody> body_;
  std::vector<Collider*> solids_;    // colliders that make up the body's shape
  std::vector<Collider*> children_;  // solids_ that have a shape, in compound order
  bool inBullet_ = false;
  // Built, but kept out of Bullet's world: a kinematic body without a shape touches nothing, and
  // a castle's hidden pieces by the thousand would only crowd the broadphase.
  bool parked_ = false;
  bool shapeDirty_ = true;
  size_t index_ = 0;
  uint64_t seenVersion_ = 0;
  int64_t movedStep_ = -1;
  Vector3 comShift_{0.0f};  // centre of mass from the transform origin, body frame, world units
  std::optional<Vector3> centerOfMass_;
  std::optional<Vector3> movePosition_;
  std::optional<Quaternion> moveRotation_;
  bool writeBack_ = false;  // a kinematic body moved by MovePosition writes its pose back
  Vector3 velocityBeforeStep_{0.0f};
  Vector3 positionBeforeStep_{0.0f};
};

}  // namespace engine
