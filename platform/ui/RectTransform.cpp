/*
 * Derives a rectangle from anchors, pivot and size delta, and keeps the anchored position and the
 * transform's local position in agreement both ways. The size is not stored: GetRect computes it
 * from the parent's rect, which in turn asks its own parent. Setters push changes out to the local
 * position, and to the rects below when size or anchoring is involved, while a local position
 * written from elsewhere comes back through OnPoseChanged. The syncing_ flag and written_ tell the
 * two directions apart. The last methods map between the rect and screen pixels.
 */
#include "platform/ui/RectTransform.h"

#include "platform/core/GameObject.h"

namespace engine {

RectTransform* RectCache::Get(Transform* t) const {
  if (!t) return nullptr;
  // A failed cast is remembered too, so a plain transform is not cast again on each call.
  if (seen_.Get() != t) {
    seen_.Reset(t);
    rect_ = dynamic_cast<RectTransform*>(t);
  }
  return rect_;
}

void RectTransform::Describe(Fields<RectTransform>& f) {
  f.Field("anchorMin", &RectTransform::anchorMin_)
      .Field("anchorMax", &RectTransform::anchorMax_)
      .Field("pivot", &RectTransform::pivot_)
      .Field("anchoredPosition", &RectTransform::anchoredPosition_)
      .Field("sizeDelta", &RectTransform::sizeDelta_);
}

Rect RectTransform::ParentRect() const {
  const RectTransform* p = parentRect_.Get(Parent());
  return p ? p->GetRect() : Rect();
}

Rect RectTransform::GetRect() const {
  Vector2 parentSize = ParentRect().Size();
  // Anchors 0 and 1 in a parent 400 wide with a size delta of -20 give 380; anchors that coincide
  // leave the size delta as the whole size.
  Vector2 size = parentSize * (anchorMax_ - anchorMin_) + sizeDelta_;
  return {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

// The point in the parent's space that the anchored position is measured from, lying between the
// anchors in proportion to the pivot. In a parent 400 wide with a centred pivot, anchors 0 and 1
// and a pivot of 0.25 give -200 + 400 * 0.25 = -100.
Vector2 RectTransform::AnchorReference(const Rect& parentRect) const {
  Vector2 anchor = anchorMin_ + (anchorMax_ - anchorMin_) * pivot_;
  return parentRect.Position() + parentRect.Size() * anchor;
}

Vector2 RectTransform::OffsetMin() const {
  return anchoredPosition_ - sizeDelta_ * pivot_;
}
Vector2 RectTransform::OffsetMax() const {
  return anchoredPosition_ + sizeDelta_ * (Vector2(1.0f) - pivot_);
}

// Moves the lower-left edges and leaves the upper-right ones in place. With pivot 0.5, size delta
// 100 and position 0, moving the offset from -50 to -30 gives size delta 80 and position 10, so
// the maximum stays at 50.
void RectTransform::SetOffsetMin(const Vector2& v) {
  Vector2 offset = v - OffsetMin();
  sizeDelta_ -= offset;
  anchoredPosition_ += offset * (Vector2(1.0f) - pivot_);
  SizeChanged();
}

void RectTransform::SetOffsetMax(const Vector2& v) {
  Vector2 offset = v - OffsetMax();
  sizeDelta_ += offset;
  anchoredPosition_ += offset * pivot_;
  SizeChanged();
}

void RectTransform::SetAnchorMin(const Vector2& v) {
  // An equal value must not raise the layout version, or layout groups would see a change where
  // there is none.
  if (anchorMin_ == v) return;
  anchorMin_ = v;
  SizeChanged();
}
void RectTransform::SetAnchorMax(const Vector2& v) {
  if (anchorMax_ == v) return;
  anchorMax_ = v;
  SizeChanged();
}
void RectTransform::SetAnchors(const Vector2& min, const Vector2& max) {
  if (anchorMin_ == min && anchorMax_ == max) return;
  anchorMin_ = min;
  anchorMax_ = max;
  SizeChanged();
}
void RectTransform::SetPivot(const Vector2& v) {
  if (pivot_ == v) return;
  pivot_ = v;
  SizeChanged();
}
void RectTransform::SetAnchoredPosition(const Vector2& v) {
  if (anchoredPosition_ == v) return;
  anchoredPosition_ = v;
  // Moving a rect alters neither its size nor its children's anchor references, so there is no
  // version bump and no walk down the tree.
  SyncLocalPosition();
}
void RectTransform::SetSizeDelta(const Vector2& v) {
  if (sizeDelta_ == v) return;
  sizeDelta_ = v;
  SizeChanged();
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
  int i = axis == Axis::Horizontal ? 0 : 1;
  Vector2 sd = sizeDelta_;
  // Solves GetRect's size formula for the delta: a width of 200 in a parent of 400 with anchors
  // 0.25 and 0.75 needs a delta of 0.
  sd[i] = size - ParentRect().Size()[i] * (anchorMax_[i] - anchorMin_[i]);
  SetSizeDelta(sd);
}

void RectTransform::SizeChanged() {
  ++layoutVersion_;
  Resync();
}

void RectTransform::SyncLocalPosition() {
  Vector2 xy = AnchorReference(ParentRect()) + anchoredPosition_;
  // Recorded even when nothing needs writing, because OnPoseChanged compares against it to spot
  // outside writes.
  written_ = xy;
  Vector3 local = LocalPosition();
  if (local.x == xy.x && local.y == xy.y) return;
  // Keeps OnPoseChanged from taking this write for an outside one and deriving the anchored
  // position from it again.
  syncing_ = true;
  SetLocalPosition({xy.x, xy.y, local.z});
  syncing_ = false;
}

void RectTransform::Resync() {
  // Iterative: a rect's size feeds its children's positions, so parents go first.
  std::vector<RectTransform*> stack{this};
  while (!stack.empty()) {
    RectTransform* r = stack.back();
    stack.pop_back();
    r->SyncLocalPosition();
    // Rects under a plain transform have no parent rect, so nothing here feeds their layout and
    // the walk need not reach them.
    for (Transform* c : r->Children())
      if (auto* rc = dynamic_cast<RectTransform*>(c)) stack.push_back(rc);
  }
}

void RectTransform::OnPoseChanged() {
  if (syncing_) return;
  // Someone wrote the local position (SetPosition, a tween, the loader): the anchored position
  // follows it. Changes that only come down from a parent leave the local xy alone.
  Vector3 local = LocalPosition();
  if (local.x == written_.x && local.y == written_.y) return;
  // The reverse of SyncLocalPosition, so the next sync reproduces the position that was written
  // instead of undoing it.
  anchoredPosition_ = Vector2(local.x, local.y) - AnchorReference(ParentRect());
  written_ = Vector2(local.x, local.y);
}

void RectTransform::OnHierarchyChanged() {
  ++layoutVersion_;
  // The parent's count rises too, so a layout group there can notice that its children changed.
  if (auto* p = parentRect_.Get(Parent())) ++p->layoutVersion_;
  // The anchors may now refer to a different parent rect, so the local positions are derived
  // again.
  Resync();
}

std::array<Vector2, 4> RectTransform::WorldCorners() const {
  Rect r = GetRect();
  const Matrix4x4& m = LocalToWorldMatrix();
  auto at = [&](float x, float y) {
    Vector4 p = m * Vector4(x, y, 0.0f, 1.0f);
    return Vector2(p.x, p.y);
  };
  return {at(r.XMin(), r.YMin()), at(r.XMin(), r.YMax()), at(r.XMax(), r.YMax()), at(r.XMax(), r.YMin())};
}

Rect RectTransform::ScreenRect() const {
  auto c = WorldCorners();
  // Takes the extremes of all four corners, since rotation or a negative scale can make any of
  // them the lowest or highest.
  Vector2 lo = c[0], hi = c[0];
  for (const auto& p : c) {
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  return Rect::MinMax(lo.x, lo.y, hi.x, hi.y);
}

Vector2 RectTransform::ScreenToLocal(const Vector2& screenPoint) const {
  // The point on the rect's plane under the screen point (the canvas looks straight down -z).
  Matrix4x4 inv = WorldToLocalMatrix();
  // The point has w = 1 and the direction w = 0, so translation applies to the point alone.
  Vector4 origin = inv * Vector4(screenPoint, 0.0f, 1.0f);
  Vector4 dir = inv * Vector4(0.0f, 0.0f, 1.0f, 0.0f);
  // Slides along the view direction until local z is 0. A rect seen edge-on has almost no z in
  // that direction, and the test avoids dividing by it.
  if (std::abs(dir.z) > 1e-6f) origin -= dir * (origin.z / dir.z);
  return {origin.x, origin.y};
}

bool RectTransform::ContainsScreenPoint(const Vector2& screenPoint) const {
  Rect r = GetRect();
  Vector2 p = ScreenToLocal(screenPoint);
  // Edges count as inside, so a point on the shared edge of two adjoining rects is in both.
  return p.x >= r.XMin() && p.x <= r.XMax() && p.y >= r.YMin() && p.y <= r.YMax();
}

}  // namespace engine
