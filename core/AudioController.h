#pragma once
// Sound effects. Stand-in until the sound presets are built: it remembers the last effect asked for.

#include "core/GameTypes.h"
#include "platform/core/Component.h"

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

// Pools of rope nodes, splines and pickups. Stand-in until the pools are built.
class PoolManager : public engine::Behaviour {
 public:
  static inline engine::Ref<PoolManager> agent;
  int restCount = 0;
  void Awake() override { agent.Reset(this); }
  void RestPoolz() { ++restCount; }
};

}  // namespace game
