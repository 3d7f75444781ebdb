#pragma once
// The per-runtime list of animators and legacy animations, advanced in their place in the frame:
// Phase::Animators for normal and unscaled ones, Phase::FixedAnimators (each fixed step) for
// physics-mode ones. Components add themselves when they wake.

#include <vector>

#include "platform/core/Object.h"

namespace engine {

class Animator;
class Animation;
class Runtime;

class AnimationSystem {
 public:
  AnimationSystem();
  ~AnimationSystem();
  AnimationSystem(const AnimationSystem&) = delete;
  AnimationSystem& operator=(const AnimationSystem&) = delete;

  static AnimationSystem& Get();
  void Add(Animator* a);
  void Add(Animation* a);

 private:
  void Step(bool fixedStep);

  Runtime* runtime_;
  int hooks_[2];
  std::vector<Ref<Animator>> animators_;
  std::vector<Ref<Animation>> animations_;
};

}  // namespace engine
