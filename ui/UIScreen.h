#pragma once
// One screen of the game's interface: its canvas, raycasters and animators, switched on and off
// together, and its rewarded-video buttons, which pop in one after another (or all at once on a
// main screen), pulse and shine. A screen counts as shown exactly while its main canvas is enabled.

#include <vector>

#include "platform/anim/Animator.h"
#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "platform/core/Math.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIShine.h"

namespace game {

// A rewarded-video button of a screen, with the optional no-thanks button that shows up under it
// after a delay.
struct RewardedButton {
  engine::Ref<engine::RectTransform> buttonRect;
  engine::Ref<engine::ui::UIShine> buttonShine;
  engine::Ref<engine::RectTransform> noThanksButtonRect;
  float noThanksDelay = 0.0f;
  bool shouldScaleRvButton = true;

  // The authored scales, read once at the screen's creation.
  void GetScales();
  // Buttons that pop in start invisible; so does the no-thanks button.
  void SetScales();
  // Pops the button in (or shows it at its scale) and starts its pulse; the no-thanks button
  // grows in after its delay. A stop during the pop-in leaves the pop-in running.
  void AnimatimateButton();
  void PlayShine();
  void StopMyAnimation();

  engine::Vector3 originalRvButtonScale{0.0f};
  engine::Vector3 originalThxButtonScale{0.0f};
  int myUniqueId = -1;

  static void Describe(engine::Fields<RewardedButton>& f);
};

class UIScreen : public engine::Behaviour {
 public:
  std::vector<RewardedButton> rewardedButtons;
  int currentSubscreenIndex = 0;
  std::vector<engine::Ref<engine::Animator>> legacyAnimators;
  engine::Ref<engine::ui::Canvas> mainCanvas;
  std::vector<engine::Ref<engine::ui::GraphicRaycaster>> raycasters;

  void SetMyGraphics(bool activeStatus, bool isMainScreen);
  void KillMyAnimations();
  void PlayMyLegacyAnimators();
  void AnimateAllMyButtons();
  void AnimateButtonByIndex(int index);
  void ShowCurrentRvButton(bool shouldIncrementIndex);
  void StopRewardedAnimOnly();
  void SetRaycasters(bool value);
  bool IsShown() const { return mainCanvas && mainCanvas->Enabled(); }

  static void Describe(engine::Fields<UIScreen>& f);

 protected:
  void Awake() override;
};

}  // namespace game
