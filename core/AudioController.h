#pragma once
// Sound effects. Stand-in until the sound presets are built: it remembers the last effect asked for.

#include <vector>

#include "core/GameTypes.h"
#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"

namespace game {

class AudioController : public engine::Behaviour {
 public:
  static inline engine::Ref<AudioController> agent;
  static inline SFX_Type lastPlayed = SFX_Type::RopeHit;
  static inline int played = 0;
  void Awake() override {
    if (!agent) agent.Reset(this);
  }
  static void PlaySFX(SFX_Type type, float /*delay*/ = 0.0f, bool /*progressivePitch*/ = false) {
    lastPlayed = type;
    ++played;
  }
};

class RopeNode;
class StringEmitter;

// Pools of rope nodes, splines and pickups. Stand-in until the pools are built: it hands out the
// rope nodes and rope splines the scene gives it, in rings, and takes them back at a restart.
class PoolManager : public engine::Behaviour {
 public:
  static inline engine::Ref<PoolManager> agent;
  std::vector<engine::Ref<engine::GameObject>> splines;
  std::vector<engine::Ref<RopeNode>> nodes;
  int currentNodeIndex = 0;
  int currentSplineIndex = 0;
  int currentYarnCount = 0;
  int restCount = 0;
  void Awake() override { agent.Reset(this); }
  RopeNode* CreateNode(const engine::Vector3& position, StringEmitter* emitter = nullptr);
  void RemoveNode(RopeNode* node);
  engine::GameObject* CreateSpline();
  void RemoveSpline(engine::GameObject* spline);
  void RestPoolz();

  static void Describe(engine::Fields<PoolManager>& f);
};

// Visual effects of contacts. Stand-in until the effects are built: it counts what was asked for.
enum class Colors { Blue, Red, Green };
ENGINE_ENUM_NAMES(Colors, "Blue", "Red", "Green")

class ObstacleData;

class FXManager : public engine::Behaviour {
 public:
  static inline engine::Ref<FXManager> agent;
  int wrongFx = 0;
  int lastMaxParticles = 0;
  float lastScale = 0.0f;
  int thrown = 0;
  void Awake() override { agent.Reset(this); }
  void CreateCollectedWrongFX(const engine::Vector3&, Colors, int maxParticles, float scale) {
    ++wrongFx;
    lastMaxParticles = maxParticles;
    lastScale = scale;
  }
  void ThrowObject(ObstacleData*) { ++thrown; }
};

// An obstacle's data. Stand-in until the track objects are built.
class ObstacleData : public engine::Behaviour {};

// Haptic pulses. Stand-in until haptics are built: it counts the pulses.
struct Haptics {
  static inline int impacts = 0;
  static inline HapticType last = HapticType::none;
  static void Impact(HapticType type) {
    last = type;
    ++impacts;
  }
};

}  // namespace game
