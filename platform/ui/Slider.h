#pragma once
// Sliders and scrollbars: a value along the rect, set by pressing and dragging, shown by a fill
// rect and a handle rect whose anchors follow the value.

#include "platform/ui/Button.h"
#include "platform/ui/ValueEvent.h"

namespace engine::ui {

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };
ENGINE_ENUM_NAMES(SliderDirection, "LeftToRight", "RightToLeft", "BottomToTop", "TopToBottom")

// What sliders and scrollbars share: a direction and the pointer-to-fraction mapping.
class DraggableValue : public Selectable, public IDragHandler, public IBeginDragHandler {
 public:
  SliderDirection direction = SliderDirection::LeftToRight;
  void OnPointerDown(PointerEventData& e) override;
  void OnBeginDrag(PointerEventData&) override {}
  void OnDrag(PointerEventData& e) override;

 protected:
  int Axis() const {
    return direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft ? 0 : 1;
  }
  bool Reversed() const {
    return direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
  }
  // The fraction along the rect (in the value's direction) under a screen point.
  float FractionAt(const Vector2& screenPoint) const;
  // Sets anchors of `r` to span [from, to] along the axis (full on the other axis).
  void SpanAnchors(RectTransform* r, float from, float to) const;
  virtual void SetFromPointer(float fraction) = 0;
};

class Slider : public DraggableValue {
 public:
  float minValue = 0.0f;
  float maxValue = 1.0f;
  bool wholeNumbers = false;
  Ref<RectTransform> fillRect;
  Ref<RectTransform> handleRect;
  ValueEvent<float> onValueChanged;

  float Value() const { return value_; }
  void SetValue(float v);
  // Sets the value without raising onValueChanged.
  void SetValueWithoutNotify(float v);
  float NormalizedValue() const;
  void SetNormalizedValue(float t) { SetValue(minValue + (maxValue - minValue) * Mathf::Clamp01(t)); }

  static void Describe(Fields<Slider>& f);

 protected:
  void Start() override;
  void SetFromPointer(float fraction) override { SetNormalizedValue(fraction); }

 private:
  float Clamped(float v) const;
  void UpdateVisuals();
  float value_ = 0.0f;
};

class Scrollbar : public DraggableValue {
 public:
  Ref<RectTransform> handleRect;
  ValueEvent<float> onValueChanged;

  float Value() const { return value_; }
  void SetValue(float v);
  float Size() const { return size_; }
  void SetSize(float s);

  static void Describe(Fields<Scrollbar>& f);

 protected:
  void Start() override;
  void SetFromPointer(float fraction) override;

 private:
  void UpdateVisuals();
  float value_ = 0.0f;
  float size_ = 0.2f;
};

}  // namespace engine::ui
