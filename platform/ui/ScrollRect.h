#pragma once
// A scroll view: dragging moves the content inside the viewport (clipped by a RectMask on the
// viewport), with inertia after release and an elastic or clamped edge.

#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/ValueEvent.h"

namespace engine::ui {

enum class MovementType { Unrestricted, Elastic, Clamped };
ENGINE_ENUM_NAMES(MovementType, "Unrestricted", "Elastic", "Clamped")

class ScrollRect : public Behaviour, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
 public:
  Ref<RectTransform> content;
  Ref<RectTransform> viewport;  // this rect when unset
  bool horizontal = true;
  bool vertical = true;
  MovementType movementType = MovementType::Elastic;
  float elasticity = 0.1f;  // seconds to spring back
  bool inertia = true;
  float decelerationRate = 0.135f;  // velocity kept after one second
  Ref<Scrollbar> horizontalScrollbar;
  Ref<Scrollbar> verticalScrollbar;
  ValueEvent<Vector2> onValueChanged;

  // 0..1 on each axis: (0, 0) shows the content's bottom-left, (1, 1) its top-right.
  Vector2 NormalizedPosition() const;
  void SetNormalizedPosition(const Vector2& p);
  Vector2 Velocity() const { return velocity_; }
  void StopMovement() { velocity_ = Vector2(0.0f); }

  void OnBeginDrag(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnEndDrag(PointerEventData& e) override;

  static void Describe(Fields<ScrollRect>& f);

 protected:
  void Awake() override;
  void LateUpdate() override;

 private:
  RectTransform* View() const;
  // Content and view rects in the view's space.
  Rect ContentBounds() const;
  Rect ViewBounds() const;
  // How far the content must move to sit inside the bounds again (0 when it does).
  Vector2 OutOfBounds(const Vector2& delta = Vector2(0.0f)) const;
  void SetContentPosition(Vector2 p);
  void UpdateScrollbars();

  bool dragging_ = false;
  Vector2 pointerStart_{0.0f};
  Vector2 contentStart_{0.0f};
  Vector2 velocity_{0.0f};
  Vector2 previousPosition_{0.0f};
  Vector2 lastNormalized_{-1.0f};
};

}  // namespace engine::ui
