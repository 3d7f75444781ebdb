#pragma once
// Ground sensing of a runner: over road the track itself is the ground (within a height margin),
// as long as the runner stands over it (a short ray down finds something); elsewhere that ray
// alone finds the ground. The fake ground below the runner is shown only over road.

#include <array>
#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "platform/core/GameObject.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/spline/SplineFollower.h"

namespace game {

class CharacterGravity : public engine::Behaviour {
 public:
  bool isAI = false;
  engine::Ref<engine::SplineFollower> follower;
  bool isOnSpline = false;
  float groundLevel = 0.0f;
  engine::Ref<engine::GameObject> fakeGround;
  uint32_t groundMask = 0;
  bool isSwinging = false;
  float errorMargin = 0.75f;
  std::array<engine::RaycastHit, 1> groundHit{};

  // Has side effects: shows or hides the fake ground, updates isOnSpline and groundLevel.
  bool isGrounded();
  // The runner faces steeply downhill.
  bool isSlideing() const;
  void OnReset() { isSwinging = false; }

  static void Describe(engine::Fields<CharacterGravity>& f);

 protected:
  void Start() override;
};

}  // namespace game
