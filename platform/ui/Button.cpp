/*
 * Turns pointer events and the interactable flags into one visual state, shown by tinting a
 * graphic or scaling the object. The pointer handlers record pressed and hovered flags, then apply
 * the state derived from them. Update applies it again each frame, because interactability can
 * change without a pointer event.
 */
#include "platform/ui/Button.h"

#include "platform/core/GameObject.h"
#include "platform/ui/Canvas.h"

namespace engine::ui {

void Button::Describe(Fields<Button>& f) {
  DescribeSelectable(f);
  f.Field("onClick", &Button::onClick).Method("Invoke", &Button::Invoke);
}

void Selectable::Awake() {
  EnsureRectTransform(GetGameObject());
  if (!targetGraphic) targetGraphic.Reset(GetComponent<Graphic>());
}

bool Selectable::IsInteractable() const {
  return interactable && CanvasGroup::InteractableOf(GetGameObject());
}

Selectable::State Selectable::CurrentState() const {
  if (!IsInteractable()) return State::Disabled;
  if (pressed_) return State::Pressed;
  if (hovered_) return State::Highlighted;
  return State::Normal;
}

void Selectable::ApplyState() {
  State s = CurrentState();
  if (appliedOnce_ && s == applied_) return;
  applied_ = s;
  appliedOnce_ = true;
  if (transition == Transition::ColorTint && targetGraphic) {
    // Indexed by State, so the order must match that enum.
    const Color* c[] = {&normalColor, &highlightedColor, &pressedColor, &disabledColor};
    targetGraphic->transitionTint = *c[static_cast<int>(s)];
  } else if (transition == Transition::Scale) {
    if (!baseScaleKnown_) {
      baseScale_ = GetTransform()->LocalScale();
      baseScaleKnown_ = true;
    }
    // Scales from the remembered base, so presses don't compound: a base of 1 gives 0.9 each time
    // at the default pressedScale.
    GetTransform()->SetLocalScale(s == State::Pressed ? baseScale_ * pressedScale : baseScale_);
  }
}

void Selectable::Update() {
  ApplyState();
}

void Selectable::OnDisable() {
  pressed_ = false;
  hovered_ = false;
  if (transition == Transition::Scale && baseScaleKnown_) GetTransform()->SetLocalScale(baseScale_);
  // Makes the next ApplyState write its result even if the state is unchanged.
  appliedOnce_ = false;
}

void Selectable::OnPointerDown(PointerEventData&) {
  // A press begun while disabled doesn't count as pressed, even if the control becomes
  // interactable before release.
  pressed_ = IsInteractable();
  ApplyState();
}
void Selectable::OnPointerUp(PointerEventData&) {
  pressed_ = false;
  ApplyState();
}
void Selectable::OnPointerEnter(PointerEventData&) {
  hovered_ = true;
  ApplyState();
}
void Selectable::OnPointerExit(PointerEventData&) {
  hovered_ = false;
  ApplyState();
}

void Button::OnPointerClick(PointerEventData&) {
  if (IsInteractable()) onClick.Invoke();
}

}  // namespace engine::ui
