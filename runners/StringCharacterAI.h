#pragma once
// The race opponent. Stand-in until the opponent is built: it only keeps whether it runs. The
// steps the update dispatcher drives are virtual so the dispatcher's order can be watched.

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Transform.h"

namespace game {

class StringCharacterAI : public engine::Behaviour {
 public:
  bool isPlaying = false;
  float scaleTarget = 0.0f;
  void StartPlaying() { isPlaying = true; }
  void ResetMy() { isPlaying = false; }
  virtual void _Update() {}
  virtual void _FixedUpdate() {}
};

// Stand-ins of the power-up and vehicle steps the dispatcher drives.
class MagnetPowerup : public engine::Behaviour {
 public:
  virtual void _Update() {}
};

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

// The set of world environments (the enemy castle's loading shows one).
class WorldManager : public engine::Behaviour {};

}  // namespace game
