#pragma once
// Starts its object's animator late: switched off at the first frame, on again after `delay`
// seconds of real time, then stepping with physics.

#include "platform/core/Component.h"
#include "platform/core/Fields.h"

namespace engine {
class Animator;
}

namespace game {

class AnimationDelay : public engine::Behaviour {
 public:
  float delay = 0.0f;
  engine::Ref<engine::Animator> myAnimator;

  static void Describe(engine::Fields<AnimationDelay>& f) { f.Field("delay", &AnimationDelay::delay); }

 protected:
  void Start() override;
};

}  // namespace game
