#pragma once
// The runner's animator. Stand-in until the runner animator is built: it remembers what the rope
// figure asked of it.

#include "platform/core/Component.h"

namespace game {

class CharacterAnimator : public engine::Behaviour {
 public:
  static inline engine::Ref<CharacterAnimator> agent;
  float gaintTarget = 0.0f;
  int animationUpdates = 0;
  int shines = 0;
  void Awake() override { agent.Reset(this); }
  void UpdateGaintTarget(float target) { gaintTarget = target; }
  void UpdateAnimation() { ++animationUpdates; }
  void Shine(bool) { ++shines; }
};

}  // namespace game
