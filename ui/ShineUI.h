#pragma once
// Draws the eye to a control: a shine sweeps over it once it is on screen, its scale animation
// plays, and its no-thanks button grows in after a delay, so the player sees the offer first.

#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "platform/core/Routine.h"
#include "platform/tween/Tween.h"
#include "platform/ui/UIShine.h"

namespace game {

// A control's authored pulse: its scale goes to `to` and back, `loops` times (-1 for ever).
class ScaleAnimation : public engine::Behaviour {
 public:
  engine::Vector3 to{1.1f};
  float duration = 0.5f;
  int loops = -1;

  void Play();
  void Pause();
  bool IsPlaying() const;

  static void Describe(engine::Fields<ScaleAnimation>& f);

 protected:
  void OnDestroy() override;

 private:
  engine::Vector3 rest_{1.0f};
  bool started_ = false;
};

class ShineUI : public engine::Behaviour {
 public:
  engine::Ref<engine::ui::UIShine> _shinyEffectForUGUI;
  float animationSpeed = 1.0f;
  engine::Ref<engine::GameObject> NO_THX;
  int anim_id = 0;
  bool AutoPlay = false;
  engine::Ref<ScaleAnimation> myScaleAnimation;
  float nothxDelay = 2.0f;
  engine::Vector3 targetScale{0.0f};

  void ShowNoThanksButton();
  void StopAnimation();

  static void Describe(engine::Fields<ShineUI>& f);

 private:
  engine::Routine PlayShine();
};

}  // namespace game
