#pragma once
// Finishes and the enemy castle. Stand-ins until subsystem 5 is built: they hold the values the
// game state reads at the end of a siege.

#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "platform/core/Math.h"

namespace game {

class FinishCastleAttack : public engine::Behaviour {
 public:
  static inline engine::Ref<FinishCastleAttack> agent;
  float damageDone = 0.0f;  // 0 to 1
  // The ramp's forward and up at the ball, read by the follow camera on the ramp.
  engine::Vector3 movementDirection{0.0f, 0.0f, 1.0f};
  engine::Vector3 upVector{0.0f, 1.0f, 0.0f};
  void Awake() override { agent.Reset(this); }
};

// The score-lane finish under the finish marker.
class FinishLineRun : public engine::Behaviour {
 public:
  int resets = 0;
  int currentReward = 0;
  int coloredLanes = 0;
  void ResetMe() { ++resets; }
  void ColorLane(int /*laneIndex*/) { ++coloredLanes; }
};

// The castle's explosions: the last one, in the castle's local frame.
class EnemyCastleBreaker : public engine::Behaviour {
 public:
  engine::Vector3 lastExplosionPoint{0.0f};
  float lastExplosionRadius = 0.0f;
};

class EnemyCastleManager : public engine::Behaviour {
 public:
  static inline engine::Ref<EnemyCastleManager> agent;
  engine::Ref<EnemyCastleBreaker> CastleBreaker;
  bool resetted = false;  // the saved damage was just cleared
  void Awake() override { agent.Reset(this); }
  static void Describe(engine::Fields<EnemyCastleManager>& f);
};

}  // namespace game
