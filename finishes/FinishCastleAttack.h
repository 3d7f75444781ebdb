#pragma once
// Stand-in until the finishes are built: keeps the siege's damage and the ramp frame the camera reads.

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Singleton.h"

namespace game {

class FinishCastleAttack : public engine::Behaviour {
 public:
  static inline engine::Ref<FinishCastleAttack> agent;
  float damageDone = 0.0f;  // 0 to 1
  // The ramp's forward and up at the ball, read by the follow camera on the ramp.
  engine::Vector3 movementDirection{0.0f, 0.0f, 1.0f};
  engine::Vector3 upVector{0.0f, 1.0f, 0.0f};
  void Awake() override { engine::ClaimSingleton(agent, this, engine::SingletonPolicy::TakeNewest); }
};

}  // namespace game
