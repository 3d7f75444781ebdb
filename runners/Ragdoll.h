#pragma once
// A figure that can fall limp and stand up again: its bodies ride kinematic under its animator
// until EnableRagdoll lets them go, and DisableRagdoll eases them back into the recorded pose.

#include <array>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "platform/core/Math.h"
#include "platform/core/Transform.h"

namespace engine {
class Animator;
class Collider;
class Rigidbody;
}  // namespace engine

namespace game {

class Ragdoll : public engine::Behaviour {
 public:
  static constexpr int kCachedBodies = 11;

  std::vector<engine::Ref<engine::Collider>> colliders;
  std::vector<engine::Ref<engine::Rigidbody>> rigidbodies;
  engine::Ref<engine::Rigidbody> rootRigidbody;
  engine::Ref<engine::Collider> rootCollider;
  engine::Ref<engine::Animator> rootAnimator;
  engine::Ref<engine::Transform> root;
  std::array<engine::Vector3, kCachedBodies> cachedPositions{};
  std::array<engine::Vector3, kCachedBodies> cachedRotations{};

  void EnableRagdoll(const engine::Vector3& force);
  void DisableRagdoll();
  // An angle in degrees brought into [0, 360) when negative.
  static float UnwrapAngle(float angle);

  static void Describe(engine::Fields<Ragdoll>& f);

 protected:
  void Start() override;
  void Update() override;
};

// Keeps a ragdoll's spine on a target while the level runs.
class RagdollControl : public engine::Behaviour {
 public:
  engine::Ref<engine::Rigidbody> spine;
  engine::Ref<engine::Transform> spineTarget;

  static void Describe(engine::Fields<RagdollControl>& f) {
    f.Field("spine", &RagdollControl::spine).Field("spineTarget", &RagdollControl::spineTarget);
  }

 protected:
  void FixedUpdate() override;
};

}  // namespace game
