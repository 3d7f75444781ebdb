/*
 * Runs a pulse that can be paused and resumed, and the sequence that presents an offer.
 * ShineUI::ShowNoThanksButton starts the pulse, a coroutine that waits to play the shine, and the
 * delayed growth of the no-thanks button. ScaleAnimation finds its tween again by an id made from
 * its own address, so it keeps no handle.
 */
#include "ui/ShineUI.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/tween/Shortcuts.h"

namespace game {

namespace tw = engine::tween;

void ScaleAnimation::Describe(engine::Fields<ScaleAnimation>& f) {
  f.Field("to", &ScaleAnimation::to)
      .Field("duration", &ScaleAnimation::duration)
      .Field("loops", &ScaleAnimation::loops)
      .Method("Play", &ScaleAnimation::Play)
      .Method("Pause", &ScaleAnimation::Pause);
}

void ScaleAnimation::Play() {
  // A pulse that still exists is resumed where it stands; starting another would put two tweens on
  // one scale.
  if (started_ && tw::IsTweening(tw::TweenId(this))) {
    tw::Play(tw::TweenId(this));
    return;
  }
  // The rest scale is read only on the first Play. With loops = 1 the pulse ends at `to`, and
  // reading it again would take that larger size as rest.
  if (!started_) rest_ = GetTransform()->LocalScale();
  started_ = true;
  GetTransform()->SetLocalScale(rest_);
  // Yoyo loops come back to the rest scale, so a pulse that is paused and played goes on smoothly.
  tw::Scale(GetTransform(), to, duration).SetLoops(loops, tw::LoopType::Yoyo).SetId(tw::TweenId(this));
}

void ScaleAnimation::Pause() {
  tw::Pause(tw::TweenId(this));
}

bool ScaleAnimation::IsPlaying() const {
  return tw::IsTweening(tw::TweenId(this), true);
}

void ScaleAnimation::OnDestroy() {
  tw::Kill(tw::TweenId(this));
}

void ShineUI::Describe(engine::Fields<ShineUI>& f) {
  f.Field("_shinyEffectForUGUI", &ShineUI::_shinyEffectForUGUI)
      .Field("animationSpeed", &ShineUI::animationSpeed)
      .Field("NO_THX", &ShineUI::NO_THX)
      .Field("myScaleAnimation", &ShineUI::myScaleAnimation)
      .Field("nothxDelay", &ShineUI::nothxDelay)
      .Method("ShowNoThanksButton", &ShineUI::ShowNoThanksButton)
      .Method("StopAnimation", &ShineUI::StopAnimation);
}

void ShineUI::ShowNoThanksButton() {
  if (myScaleAnimation) myScaleAnimation->Play();
  StartCoroutine(PlayShine());
  if (!NO_THX) return;
  engine::Transform* button = NO_THX->GetTransform();
  // A near-zero targetScale means the size is not known yet. It must be read before the scale is
  // zeroed below, and a later call keeps it even if the button is still growing.
  if (glm::length(targetScale) < 1e-5f) targetScale = button->LocalScale();
  // Zeroed before SetActive, so the button does not appear at full size during the delay.
  button->SetLocalScale(engine::Vector3(0.0f));
  NO_THX->SetActive(true);
  tw::Scale(button, targetScale, 1.0f).SetDelay(nothxDelay);
}

engine::Routine ShineUI::PlayShine() {
  engine::Ref<engine::ui::UIShine> shine = _shinyEffectForUGUI;
  // The wait also ends when the shine is gone, or the coroutine would wait for ever; the check
  // after the waits then leaves.
  co_await engine::WaitUntil([shine] { return !shine || shine->GetGameObject()->ActiveInHierarchy(); });
  co_await engine::WaitForEndOfFrame();
  if (!shine) co_return;
  shine->duration = animationSpeed;
  shine->Play();
}

void ShineUI::StopAnimation() {
  // Ends a PlayShine that is still waiting, which would otherwise start the shine after this stop.
  StopAllCoroutines();
  if (_shinyEffectForUGUI) _shinyEffectForUGUI->Stop();
  if (myScaleAnimation) myScaleAnimation->Pause();
}

}  // namespace game
