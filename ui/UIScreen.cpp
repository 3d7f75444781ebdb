/*
 * Switches a screen's canvas, raycasters and animators together and drives the scale tweens of its
 * rewarded buttons. Awake records each button's scales and then zeroes those that pop in, so later
 * calls have a size to grow to. SetMyGraphics is the on/off entry: showing a main screen animates
 * the whole list, while on other screens ShowCurrentRvButton or AnimateButtonByIndex starts
 * buttons. ShowCurrentRvButton walks the list through currentSubscreenIndex, which hiding the
 * screen sets back to 0.
 */
#include "ui/UIScreen.h"

#include <glm/geometric.hpp>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/tween/Shortcuts.h"
#include "platform/tween/Tween.h"

namespace game {

namespace tw = engine::tween;

void RewardedButton::Describe(engine::Fields<RewardedButton>& f) {
  f.Field("buttonRect", &RewardedButton::buttonRect)
      .Field("buttonShine", &RewardedButton::buttonShine)
      .Field("noThanksButtonRect", &RewardedButton::noThanksButtonRect)
      .Field("noThanksDelay", &RewardedButton::noThanksDelay)
      .Field("shouldScaleRvButton", &RewardedButton::shouldScaleRvButton);
}

void RewardedButton::GetScales() {
  if (!buttonRect) return;
  originalRvButtonScale = buttonRect->LocalScale();
  // This id tags both the pulse and the no-thanks tween, so one Kill ends the two for this button
  // without touching other buttons.
  if (myUniqueId == -1) myUniqueId = buttonRect->GetInstanceID();
  if (noThanksButtonRect) originalThxButtonScale = noThanksButtonRect->LocalScale();
}

void RewardedButton::SetScales() {
  if (buttonRect && shouldScaleRvButton) buttonRect->SetLocalScale(engine::Vector3(0.0f));
  if (noThanksButtonRect) noThanksButtonRect->SetLocalScale(engine::Vector3(0.0f));
}

void RewardedButton::AnimatimateButton() {
  engine::RectTransform* button = buttonRect.Get();
  if (!button) return;
  button->GetGameObject()->SetActive(true);
  PlayShine();
  int id = myUniqueId;
  // Shown again (a main screen re-shown), the button starts over instead of stacking a second
  // pop-in and pulse on the first.
  std::string popIn = "rv_pop_in_" + std::to_string(id);
  tw::Kill(tw::TweenId(popIn), false);
  tw::Kill(tw::TweenId(id), false);
  engine::Vector3 original = originalRvButtonScale;
  // Captured by value because the lambda can run from OnComplete, long after this call has
  // returned. The raw pointer is used there only after the Ref has been checked.
  auto pulse = [button, id, original] {
    // Swings between the recorded scale and 1.1 times it, one second each way: a button of scale 2
    // goes to 2.2 and back. The button must already be at its recorded scale, since the tween
    // starts from the current one.
    tw::Scale(button, original * 1.1f, 1.0f).SetLoops(-1, tw::LoopType::Yoyo).SetId(id);
  };
  if (shouldScaleRvButton) {
    button->SetLocalScale(engine::Vector3(0.0f));
    // The pop-in has an id of its own, so a stop leaves it running and its pulse still starts.
    engine::Ref<engine::RectTransform> alive(button);
    tw::Scale(button, original, 1.0f)
        .SetEase(tw::Ease::OutBack)
        .SetId(tw::TweenId(popIn))
        .OnComplete([alive, pulse] {
          if (alive) pulse();
        });
  } else {
    // A pulse killed midway leaves the button slightly enlarged, so the scale is restored before a
    // new pulse takes it as its starting point.
    button->SetLocalScale(original);
    pulse();
  }
  engine::RectTransform* thanks = noThanksButtonRect.Get();
  if (!thanks) return;
  thanks->GetGameObject()->SetActive(true);
  // A no-thanks button authored at scale zero takes the scale it has at its first showing.
  if (glm::length(originalThxButtonScale) < 1e-5f) originalThxButtonScale = thanks->LocalScale();
  // Zeroed before the delayed tween starts, so the button stays invisible through noThanksDelay,
  // also on a repeated showing.
  thanks->SetLocalScale(engine::Vector3(0.0f));
  tw::Scale(thanks, originalThxButtonScale, 0.55f).SetDelay(noThanksDelay).SetId(id);
}

void RewardedButton::PlayShine() {
  if (!buttonShine) return;
  buttonShine->duration = 1.75f;
  buttonShine->Play();
}

void RewardedButton::StopMyAnimation() {
  if (noThanksButtonRect) noThanksButtonRect->SetLocalScale(engine::Vector3(0.0f));
  if (buttonRect)
    buttonRect->SetLocalScale(shouldScaleRvButton ? engine::Vector3(0.0f) : originalRvButtonScale);
  tw::Kill(tw::TweenId(myUniqueId), false);
  if (buttonShine) buttonShine->Stop();
}

void UIScreen::Describe(engine::Fields<UIScreen>& f) {
  f.Field("rewardedButtons", &UIScreen::rewardedButtons)
      .Field("legacyAnimators", &UIScreen::legacyAnimators)
      .Field("mainCanvas", &UIScreen::mainCanvas)
      .Field("raycasters", &UIScreen::raycasters);
}

void UIScreen::Awake() {
  for (auto& b : rewardedButtons) b.GetScales();
  // A second pass, after every scale has been read: zeroing first would record zero as the size to
  // grow back to.
  for (auto& b : rewardedButtons) b.SetScales();
}

void UIScreen::SetMyGraphics(bool activeStatus, bool isMainScreen) {
  if (mainCanvas) mainCanvas->SetEnabled(activeStatus);
  SetRaycasters(activeStatus);
  if (!activeStatus) {
    KillMyAnimations();
    return;
  }
  PlayMyLegacyAnimators();
  if (isMainScreen) AnimateAllMyButtons();
}

void UIScreen::KillMyAnimations() {
  for (auto& b : rewardedButtons) b.StopMyAnimation();
  for (auto& a : legacyAnimators)
    if (a) a->SetEnabled(false);
  currentSubscreenIndex = 0;
}

void UIScreen::PlayMyLegacyAnimators() {
  for (auto& a : legacyAnimators)
    if (a) a->SetEnabled(true);
}

void UIScreen::AnimateAllMyButtons() {
  for (auto& b : rewardedButtons) b.AnimatimateButton();
}

// Leaves currentSubscreenIndex alone, so it can start several buttons in a row without disturbing
// the one-by-one sequence.
void UIScreen::AnimateButtonByIndex(int index) {
  if (index < 0 || index >= static_cast<int>(rewardedButtons.size())) {
    engine::LogF("UIScreen '", GetGameObject()->name, "': no rewarded button ", index);
    return;
  }
  rewardedButtons[static_cast<size_t>(index)].AnimatimateButton();
}

// With two buttons, incrementing calls animate 0, then 1; the index is then 2 and further calls do
// nothing until KillMyAnimations resets it. Without the increment, the same button is animated
// again.
void UIScreen::ShowCurrentRvButton(bool shouldIncrementIndex) {
  int i = currentSubscreenIndex;
  if (i < 0 || i >= static_cast<int>(rewardedButtons.size())) return;
  RewardedButton& button = rewardedButtons[static_cast<size_t>(i)];
  // Shown again, the same button starts its animation over; the one before it keeps running.
  if (i >= 1) button.StopMyAnimation();
  button.AnimatimateButton();
  if (shouldIncrementIndex) ++currentSubscreenIndex;
}

void UIScreen::StopRewardedAnimOnly() {
  int i = currentSubscreenIndex;
  if (i < 0 || i >= static_cast<int>(rewardedButtons.size())) return;
  rewardedButtons[static_cast<size_t>(i)].StopMyAnimation();
}

void UIScreen::SetRaycasters(bool value) {
  for (auto& r : raycasters)
    if (r) r->SetEnabled(value);
}

}  // namespace game
