#pragma once
// Stand-ins of the effects, haptics and power-ups the runner calls, until their subsystems are
// built. Each keeps what it was last asked for, so the runner's calls can be observed.

#include "core/GameTypes.h"
#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "platform/core/Math.h"
#include "platform/core/Transform.h"

namespace game {

enum class Colors { Blue, Red, Green };
ENGINE_ENUM_NAMES(Colors, "Blue", "Red", "Green")

// Stand-in of the visual effects manager.
class FXManager : public engine::Behaviour {
 public:
  static inline float speedLines = 0.0f;
  static inline engine::Vector3 speedLinesPosition{0.0f};
  static inline bool wheelieSmoke = false;
  static inline int effects = 0;
  static void SetSpeedLines(float amount) { speedLines = amount; }
  static void SetSpeedLinesPosition(const engine::Vector3& p) { speedLinesPosition = p; }
  static void SetWheelieSmoeke(bool on) { wheelieSmoke = on; }
  static void CreateCollectedColorGemFX(const engine::Vector3&) { ++effects; }
  static void CreateCollectedWrongFX(const engine::Vector3&, Colors, int, float) { ++effects; }
  static void CreateGemBlast(const engine::Vector3&) { ++effects; }
  static void PlayHammerFX(int) { ++effects; }
  static void CreateChangedColorFX(const engine::Vector3&, Colors, engine::Transform*, bool) { ++effects; }
};

// Stand-in of the haptics.
class Haptics {
 public:
  static inline HapticType last = HapticType::none;
  static void Impact(HapticType type) { last = type; }
};

// Stand-in of the power-ups: fever is the only state the run reads.
class PowerUpsController : public engine::Behaviour {
 public:
  bool isFever = false;
  int disabled = 0;
  // Ends every power-up; the runner loses the invincibility they gave.
  void DisablePowerUps();
  void ActivateFever(float) { isFever = true; }
};

// Stand-ins of the pickups' and finishes' components the contact dispatcher reaches.
class CollectableHat : public engine::Behaviour {
 public:
  int collected = 0;
  void CollectHat() { ++collected; }
};

class CostumePuppet : public engine::Behaviour {
 public:
  int my_skin_id = 0;
  static void Describe(engine::Fields<CostumePuppet>& f) {
    f.Field("my_skin_id", &CostumePuppet::my_skin_id);
  }
};

class FinishHandler : public engine::Behaviour {
 public:
  int engaged = 0;
  // Stand-in: marks the finish active, which ends the run's own steps.
  virtual void Engage();
};

}  // namespace game
