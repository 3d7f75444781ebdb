#pragma once
// The small value types of the physics module: force modes, freeze flags, query options, and what
// raycasts and contact hooks report.

#include <cstdint>
#include <vector>

#include "platform/core/Fields.h"
#include "platform/core/Math.h"

namespace engine {

class Collider;
class Rigidbody;
class GameObject;
class Transform;

// How AddForce and AddTorque read their vector: Force and Acceleration act over the next step,
// Impulse and VelocityChange at once; Acceleration and VelocityChange ignore the mass.
enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };
ENGINE_ENUM_NAMES(ForceMode, "Force", "Acceleration", "Impulse", "VelocityChange")

// Freeze flags, any combination. The values are the ones authored data and older code use.
enum class RigidbodyConstraints : uint32_t {
  None = 0,
  FreezePositionX = 2,
  FreezePositionY = 4,
  FreezePositionZ = 8,
  FreezeRotationX = 16,
  FreezeRotationY = 32,
  FreezeRotationZ = 64,
  FreezePosition = 14,
  FreezeRotation = 112,
  FreezeAll = 126,
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
  return static_cast<RigidbodyConstraints>(static_cast<uint32_t>(a) | static_cast<uint32_t>(b));
}
constexpr bool HasAny(RigidbodyConstraints set, RigidbodyConstraints flags) {
  return (static_cast<uint32_t>(set) & static_cast<uint32_t>(flags)) != 0;
}

// Whether a query reports trigger colliders: as the world's queriesHitTriggers says, never, always.
enum class QueryTriggerInteraction { UseGlobal, Ignore, Collide };
ENGINE_ENUM_NAMES(QueryTriggerInteraction, "UseGlobal", "Ignore", "Collide")

// The axis a capsule's length runs along, in the collider's local space.
enum class CapsuleDirection { X, Y, Z };
ENGINE_ENUM_NAMES(CapsuleDirection, "X", "Y", "Z")

struct RaycastHit {
  Vector3 point{0.0f};
  Vector3 normal{0.0f};
  float distance = 0.0f;
  // Valid until the collider is destroyed; keep a Ref<Collider> to hold on to it longer.
  Collider* collider = nullptr;

  Rigidbody* GetRigidbody() const;
  Transform* GetTransform() const;
};

struct ContactPoint {
  Vector3 point{0.0f};
  // Points from the other collider towards the one receiving the hook.
  Vector3 normal{0.0f};
  // Negative while the two overlap.
  float separation = 0.0f;
  Collider* thisCollider = nullptr;
  Collider* otherCollider = nullptr;
};

// What OnCollisionEnter/Stay/Exit receive, seen from the receiving object: everything names the
// other side. Exit carries no contacts.
struct Collision {
  Collider* collider = nullptr;
  Rigidbody* rigidbody = nullptr;
  GameObject* gameObject = nullptr;
  Transform* transform = nullptr;
  // The other side's velocity minus this side's, as they were when the step began.
  Vector3 relativeVelocity{0.0f};
  // The total impulse the solver applied this step, towards the receiver.
  Vector3 impulse{0.0f};
  std::vector<ContactPoint> contacts;

  int ContactCount() const { return static_cast<int>(contacts.size()); }
  const ContactPoint& GetContact(int index) const { return contacts.at(static_cast<size_t>(index)); }
};

// Constraints read from data as a number, one flag name, or a list of flag names:
// "constraints": ["FreezeRotation", "FreezePositionX"].
template <>
struct FieldCodec<RigidbodyConstraints> {
  static void Read(const Json& j, RigidbodyConstraints& out, LoadContext& ctx);
  static Json Write(RigidbodyConstraints v, SaveContext&);
};

}  // namespace engine
