/*
 * Turns pointer positions into values and values into anchors for sliders and scrollbars. A press
 * or drag on an interactable control runs FractionAt, then SetFromPointer, which ends in the
 * control's SetValue. SetValue limits the value, stops if nothing changed, and otherwise stores
 * it, moves the visuals and raises onValueChanged last, so listeners see the finished state.
 */
#include "platform/ui/Slider.h"

#include <cmath>

#include "platform/core/GameObject.h"

namespace engine::ui {

void Slider::Describe(Fields<Slider>& f) {
  DescribeSelectable(f);
  f.Field("direction", &Slider::direction)
      .Field("minValue", &Slider::minValue)
      .Field("maxValue", &Slider::maxValue)
      .Field("wholeNumbers", &Slider::wholeNumbers)
      .Field("value", &Slider::value_)
      .Field("fillRect", &Slider::fillRect)
      .Field("handleRect", &Slider::handleRect);
}

void Scrollbar::Describe(Fields<Scrollbar>& f) {
  DescribeSelectable(f);
  f.Field("direction", &Scrollbar::direction)
      .Field("value", &Scrollbar::value_)
      .Field("size", &Scrollbar::size_)
      .Field("handleRect", &Scrollbar::handleRect);
}

float DraggableValue::FractionAt(const Vector2& screenPoint) const {
  auto* r = dynamic_cast<RectTransform*>(GetTransform());
  if (!r) return 0.0f;
  Rect rect = r->GetRect();
  Vector2 p = r->ScreenToLocal(screenPoint);
  int a = Axis();
  float t = Mathf::InverseLerp(rect.Position()[a], rect.Position()[a] + rect.Size()[a], p[a]);
  // Flipped so that 0 is the value's starting end in each direction.
  return Reversed() ? 1.0f - t : t;
}

void DraggableValue::SpanAnchors(RectTransform* r, float from, float to) const {
  if (!r) return;
  if (Reversed()) {
    // Mirrors the span and swaps its ends to keep from <= to: 0 to 0.3 becomes 0.7 to 1.
    float f = 1.0f - to;
    to = 1.0f - from;
    from = f;
  }
  Vector2 lo(0.0f), hi(1.0f);
  lo[Axis()] = from;
  hi[Axis()] = to;
  r->SetAnchors(lo, hi);
}

void DraggableValue::OnPointerDown(PointerEventData& e) {
  Selectable::OnPointerDown(e);
  if (IsInteractable()) SetFromPointer(FractionAt(e.position));
}

void DraggableValue::OnDrag(PointerEventData& e) {
  if (IsInteractable()) SetFromPointer(FractionAt(e.position));
}

float Slider::Clamped(float v) const {
  // Sorted because minValue may be larger than maxValue, while the clamp needs its bounds in
  // order.
  float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  v = Mathf::Clamp(v, lo, hi);
  return wholeNumbers ? std::round(v) : v;
}

float Slider::NormalizedValue() const {
  return Mathf::InverseLerp(minValue, maxValue, value_);
}

void Slider::SetValueWithoutNotify(float v) {
  value_ = Clamped(v);
  UpdateVisuals();
}

void Slider::SetValue(float v) {
  // The limited value is compared, so asking for 5 on a 0 to 1 slider already at 1 raises no
  // event.
  float nv = Clamped(v);
  if (nv == value_) return;
  value_ = nv;
  UpdateVisuals();
  onValueChanged.Invoke(value_);
}

void Slider::Start() {
  // Described fields write value_ directly, so the loaded value is limited and shown here, without
  // an event.
  SetValueWithoutNotify(value_);
}

void Slider::UpdateVisuals() {
  float t = NormalizedValue();
  SpanAnchors(fillRect.Get(), 0.0f, t);
  // Both ends are the same, so the handle's anchors meet at one point along the axis.
  SpanAnchors(handleRect.Get(), t, t);
}

void Scrollbar::SetValue(float v) {
  float nv = Mathf::Clamp01(v);
  if (nv == value_) return;
  value_ = nv;
  UpdateVisuals();
  onValueChanged.Invoke(value_);
}

void Scrollbar::SetSize(float s) {
  size_ = Mathf::Clamp01(s);
  UpdateVisuals();
}

void Scrollbar::SetFromPointer(float fraction) {
  // The pointer holds the handle's centre; the handle's travel is what its size leaves.
  float travel = 1.0f - size_;
  // With size 0.2 the travel is 0.8, so a pointer at 0.5 gives 0.4 / 0.8 = 0.5 and one at 0.9
  // gives 1. SetValue limits results from beyond the ends; a full-length handle has no travel and
  // gives 0.
  SetValue(travel > 0.0f ? (fraction - size_ * 0.5f) / travel : 0.0f);
}

void Scrollbar::Start() {
  UpdateVisuals();
}

void Scrollbar::UpdateVisuals() {
  // Value 0.5 with size 0.2 spans 0.4 to 0.6, and value 1 ends exactly at the rect's end.
  float from = value_ * (1.0f - size_);
  SpanAnchors(handleRect.Get(), from, from + size_);
}

}  // namespace engine::ui
