/*
 * Advances the registered animators, then the legacy animations, from two runtime hooks, one per
 * frame phase and one per fixed step. Both hooks run the same Step, whose flag selects the
 * components that belong to that phase.
 */
#include "platform/anim/AnimationSystem.h"

#include <algorithm>

#include "platform/anim/Animation.h"
#include "platform/anim/Animator.h"
#include "platform/core/Runtime.h"
#include "platform/core/Time.h"

namespace engine {

AnimationSystem::AnimationSystem() : runtime_(&Runtime::Get()) {
  hooks_[0] = runtime_->AddHook(Phase::Animators, [this] { Step(false); });
  hooks_[1] = runtime_->AddHook(Phase::FixedAnimators, [this] { Step(true); });
}

AnimationSystem::~AnimationSystem() {
  runtime_->RemoveHook(hooks_[0]);
  runtime_->RemoveHook(hooks_[1]);
}

AnimationSystem& AnimationSystem::Get() {
  return Runtime::Get().Service<AnimationSystem>();
}

void AnimationSystem::Add(Animator* a) {
  animators_.emplace_back(a);
}
void AnimationSystem::Add(Animation* a) {
  animations_.emplace_back(a);
}

namespace {
template <class T>
void Compact(std::vector<Ref<T>>& list) {
  list.erase(std::remove_if(list.begin(), list.end(), [](const Ref<T>& r) { return !r; }), list.end());
}
}  // namespace

void AnimationSystem::Step(bool fixedStep) {
  // Dead references are removed only here, before the loops, because erasing during them would
  // shift the indexes.
  Compact(animators_);
  Compact(animations_);
  // Indexes, not iterators: an event may wake a new animator, which runs from the next update.
  size_t count = animators_.size();
  for (size_t i = 0; i < count; ++i) {
    // Fetched anew on each pass, since events sent by an earlier Evaluate may have destroyed this
    // one.
    Animator* a = animators_[i].Get();
    if (!a || !a->IsActiveAndEnabled()) continue;
    // Each animator matches exactly one value of the flag, so it does not advance in both phases.
    if ((a->updateMode == AnimatorUpdateMode::AnimatePhysics) != fixedStep) continue;
    a->Evaluate(a->updateMode == AnimatorUpdateMode::UnscaledTime ? Time::UnscaledDeltaTime()
                                                                  : Time::DeltaTime());
  }
  count = animations_.size();
  for (size_t i = 0; i < count; ++i) {
    Animation* a = animations_[i].Get();
    if (!a || !a->IsActiveAndEnabled() || a->animatePhysics != fixedStep) continue;
    a->Evaluate(Time::DeltaTime());
  }
}

}  // namespace engine
