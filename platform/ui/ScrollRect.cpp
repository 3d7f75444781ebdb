/*
 * Scrolls a content rect by changing its anchored position. While a drag lasts, the handlers place
 * the content from the pointer and LateUpdate only measures its velocity; after release LateUpdate
 * moves it by spring, inertia or clamp. Both paths ask OutOfBounds how far the content has left
 * the view and write through SetContentPosition. The scrollbars and onValueChanged are then
 * brought up to date from the resulting position.
 */
#include "platform/ui/ScrollRect.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/ui/Graphic.h"

namespace engine::ui {

void ScrollRect::Describe(Fields<ScrollRect>& f) {
  f.Field("content", &ScrollRect::content)
      .Field("viewport", &ScrollRect::viewport)
      .Field("horizontal", &ScrollRect::horizontal)
      .Field("vertical", &ScrollRect::vertical)
      .Field("movementType", &ScrollRect::movementType)
      .Field("elasticity", &ScrollRect::elasticity)
      .Field("inertia", &ScrollRect::inertia)
      .Field("decelerationRate", &ScrollRect::decelerationRate)
      .Field("horizontalScrollbar", &ScrollRect::horizontalScrollbar)
      .Field("verticalScrollbar", &ScrollRect::verticalScrollbar);
}

void ScrollRect::Awake() {
  EnsureRectTransform(GetGameObject());
}

RectTransform* ScrollRect::View() const {
  // Gives null when no viewport is set and the object's own transform is not a RectTransform;
  // callers check for that.
  return viewport ? viewport.Get() : dynamic_cast<RectTransform*>(GetTransform());
}

Rect ScrollRect::ViewBounds() const {
  RectTransform* v = View();
  return v ? v->GetRect() : Rect();
}

Rect ScrollRect::ContentBounds() const {
  RectTransform* v = View();
  if (!content || !v) return Rect();
  // Content corners brought into the view's space.
  auto corners = content->WorldCorners();
  // The infinite starting values let the first corner replace both. Taking min and max over the
  // corners gives an upright box even for rotated content.
  Vector2 lo(INFINITY), hi(-INFINITY);
  for (const auto& c : corners) {
    Vector2 p = v->ScreenToLocal(c);
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  return Rect::MinMax(lo.x, lo.y, hi.x, hi.y);
}

// `delta` is a trial shift, so a move can be tested before it is made. With a view from 0 to 100
// and content from -150 to 50, the content's far edge falls 50 short and the offset is +50.
Vector2 ScrollRect::OutOfBounds(const Vector2& delta) const {
  Rect view = ViewBounds(), c = ContentBounds();
  Vector2 offset(0.0f);
  for (int a = 0; a < 2; ++a) {
    float cMin = c.Position()[a] + delta[a], cMax = cMin + c.Size()[a];
    float vMin = view.Position()[a], vMax = vMin + view.Size()[a];
    float extra = view.Size()[a] - c.Size()[a];
    // Content smaller than the view keeps to the view's top or left edge.
    if (extra > 0.0f) {
      // Y points up, so the top edge is the maximum: content 40 tall in a view from 0 to 100 wants
      // its minimum at 60.
      float target = a == 0 ? vMin : vMax - c.Size()[a];
      offset[a] = target - cMin;
    } else if (cMin > vMin) {
      offset[a] = vMin - cMin;
    } else if (cMax < vMax) {
      offset[a] = vMax - cMax;
    }
  }
  return offset;
}

void ScrollRect::SetContentPosition(Vector2 p) {
  if (!content) return;
  Vector2 cur = content->AnchoredPosition();
  // A locked axis keeps its current position whatever the caller worked out, so callers can
  // compute both axes alike.
  if (!horizontal) p.x = cur.x;
  if (!vertical) p.y = cur.y;
  content->SetAnchoredPosition(p);
}

Vector2 ScrollRect::NormalizedPosition() const {
  Rect view = ViewBounds(), c = ContentBounds();
  Vector2 out(0.0f);
  for (int a = 0; a < 2; ++a) {
    float range = c.Size()[a] - view.Size()[a];
    // Content 300 long starting at -50 in a view of 100 starting at 0 has a range of 200 and gives
    // 50 / 200 = 0.25. Content that fits the view gives 0.
    out[a] = range > 0.0f ? (view.Position()[a] - c.Position()[a]) / range : 0.0f;
  }
  return out;
}

void ScrollRect::SetNormalizedPosition(const Vector2& p) {
  if (!content) return;
  Rect view = ViewBounds(), c = ContentBounds();
  Vector2 pos = content->AnchoredPosition();
  for (int a = 0; a < 2; ++a) {
    float range = c.Size()[a] - view.Size()[a];
    if (range <= 0.0f) continue;
    // The inverse of NormalizedPosition: 0.25 with a range of 200 puts the content's minimum 50
    // below the view's.
    float wantMin = view.Position()[a] - p[a] * range;
    pos[a] += wantMin - c.Position()[a];
  }
  SetContentPosition(pos);
  // Leftover velocity would carry the content away from the requested position in the next
  // LateUpdate.
  velocity_ = Vector2(0.0f);
  UpdateScrollbars();
}

void ScrollRect::OnBeginDrag(PointerEventData& e) {
  RectTransform* v = View();
  if (!content || !v) return;
  dragging_ = true;
  velocity_ = Vector2(0.0f);
  pointerStart_ = v->ScreenToLocal(e.position);
  contentStart_ = content->AnchoredPosition();
}

void ScrollRect::OnDrag(PointerEventData& e) {
  RectTransform* v = View();
  if (!dragging_ || !content || !v) return;
  // The position is worked out from where the drag began, not from the last event, so rounding and
  // edge resistance do not build up over a long drag.
  Vector2 p = contentStart_ + (v->ScreenToLocal(e.position) - pointerStart_);
  // Past the edge an elastic view gives way less the further it is pulled.
  Vector2 off = OutOfBounds(p - content->AnchoredPosition());
  if (movementType == MovementType::Elastic) {
    Rect view = ViewBounds();
    for (int a = 0; a < 2; ++a)
      if (off[a] != 0.0f) {
        float size = view.Size()[a];
        // The overshoot shown grows ever more slowly and stays below the view's size: a pull 100
        // past the edge of a 200 view shows about 43. Adding off[a] returns to the edge, and
        // subtracting the signed rubber leaves that overshoot.
        float rubber = (1.0f - 1.0f / (std::abs(off[a]) * 0.55f / size + 1.0f)) * size;
        p[a] += off[a] - Mathf::Sign(off[a]) * rubber;
      }
  } else if (movementType == MovementType::Clamped) {
    p += off;
  }
  SetContentPosition(p);
}

void ScrollRect::OnEndDrag(PointerEventData&) {
  dragging_ = false;
}

// Uses unscaled time, so scrolling does not depend on the game's time scale.
void ScrollRect::LateUpdate() {
  if (!content) return;
  float dt = Runtime::Get().Time().unscaledDeltaTime;
  Vector2 pos = content->AnchoredPosition();
  if (dragging_) {
    // Blends towards this frame's speed to smooth out jitter: at dt = 0.02 the velocity moves 20%
    // of the way. The weight is capped at 1 so that long frames do not overshoot.
    if (dt > 0.0f && inertia)
      velocity_ = glm::mix(velocity_, (pos - previousPosition_) / dt, std::min(1.0f, dt * 10.0f));
  } else if (dt > 0.0f) {
    Vector2 off = OutOfBounds();
    for (int a = 0; a < 2; ++a) {
      if (movementType == MovementType::Elastic && off[a] != 0.0f) {
        float speed = velocity_[a];
        // The speed goes in and is read back, so the velocity at release carries into the spring
        // and on into later frames. Below 1 unit per second it is cut to zero.
        pos[a] = Mathf::SmoothDamp(pos[a], pos[a] + off[a], speed, elasticity, INFINITY, dt);
        velocity_[a] = std::abs(speed) < 1.0f ? 0.0f : speed;
      } else if (inertia) {
        // Raising the rate to dt makes the decay independent of frame rate: at 0.135, half a
        // second leaves about 37% of the velocity.
        velocity_[a] *= std::pow(decelerationRate, dt);
        if (std::abs(velocity_[a]) < 1.0f) velocity_[a] = 0.0f;
        pos[a] += velocity_[a] * dt;
      } else {
        velocity_[a] = 0.0f;
      }
    }
    if (movementType == MovementType::Clamped) {
      // Tests the planned position before it is applied, then pulls it back to the edge and drops
      // the velocity that would keep pushing against it.
      Vector2 edge = OutOfBounds(pos - content->AnchoredPosition());
      for (int a = 0; a < 2; ++a)
        if (edge[a] != 0.0f) {
          pos[a] += edge[a];
          velocity_[a] = 0.0f;
        }
    }
    SetContentPosition(pos);
  }
  // Read back from the content because a locked axis may have ignored `pos`; the next frame's drag
  // velocity is measured from here.
  previousPosition_ = content->AnchoredPosition();
  UpdateScrollbars();
}

void ScrollRect::UpdateScrollbars() {
  Vector2 n = NormalizedPosition();
  if (n != lastNormalized_) {
    // Stored before the event is raised, so a handler that leads back here with the same position
    // does not raise it again.
    lastNormalized_ = n;
    onValueChanged.Invoke(n);
  }
  Rect view = ViewBounds(), c = ContentBounds();
  if (horizontalScrollbar) {
    // The handle covers the visible share: a view of 100 over content of 400 gives 0.25, and
    // content without width gives a full handle.
    horizontalScrollbar->SetSize(c.width > 0 ? Mathf::Clamp01(view.width / c.width) : 1.0f);
    horizontalScrollbar->SetValue(n.x);
  }
  if (verticalScrollbar) {
    verticalScrollbar->SetSize(c.height > 0 ? Mathf::Clamp01(view.height / c.height) : 1.0f);
    verticalScrollbar->SetValue(n.y);
  }
}

}  // namespace engine::ui
