/*
 * Switches an animator off and hands its re-enabling to a delayed call, which tests its own
 * captured reference because the animator may be gone by then.
 */
#include "runners/AnimationDelay.h"

#include "platform/anim/Animator.h"
#include "platform/tween/Tween.h"

namespace game {

void AnimationDelay::Start() {
  myAnimator.Reset(GetComponent<engine::Animator>());
  if (!myAnimator) return;
  myAnimator->SetEnabled(false);
  myAnimator->updateMode = engine::AnimatorUpdateMode::AnimatePhysics;
  engine::Ref<engine::Animator> animator = myAnimator;
  engine::tween::DelayedCall(delay, [animator] {
    if (animator) animator->SetEnabled(true);
  }).SetTarget(this);
}

}  // namespace game
