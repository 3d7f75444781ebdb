#pragma once
// Stand-in until the vehicle is built: keeps the wheelie switch, ground-collider offs and dispatcher step.

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"

namespace game {

class StringMotocycle : public engine::Behaviour {
 public:
  bool canDoWheelie = true;
  // Its pose under the mount it sits on while equipped (euler degrees).
  engine::Vector3 cachedLocalPosition{0.0f};
  engine::Vector3 cachedLocalRotation{0.0f};
  engine::Vector3 cachedLocalScale{1.0f};
  engine::Ref<engine::Transform> cachedTransformParent;
  int groundColliderOffs = 0;
  virtual void _Update() {}
  void DisableMyGroundCollider() { ++groundColliderOffs; }
};

}  // namespace game
