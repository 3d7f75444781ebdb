#pragma once
// A transform with a rectangle: anchors in the parent's rect, a pivot, an anchored position and a
// size delta. The local position is kept in step with the anchored position, so the ordinary
// transform API (SetPosition, SetLocalScale, rotation) keeps working; on a canvas, the world
// position of a UI object is its screen-pixel position (origin bottom-left, y up).

#include <array>

#include "platform/core/Fields.h"
#include "platform/core/Geometry.h"
#include "platform/core/Transform.h"

namespace engine {

class RectTransform;

// Remembers whether a transform is a RectTransform, so hot paths (layout, drawing) cast once per
// transform instead of every call. A replaced or destroyed transform is noticed through its Ref.
class RectCache {
 public:
  RectTransform* Get(Transform* t) const;

 private:
  mutable Ref<Transform> seen_;
  mutable RectTransform* rect_ = nullptr;
};

class RectTransform : public Transform {
 public:
  enum class Axis { Horizontal, Vertical };

  Vector2 AnchorMin() const { return anchorMin_; }
  Vector2 AnchorMax() const { return anchorMax_; }
  Vector2 Pivot() const { return pivot_; }
  Vector2 AnchoredPosition() const { return anchoredPosition_; }
  Vector2 SizeDelta() const { return sizeDelta_; }
  void SetAnchorMin(const Vector2& v);
  void SetAnchorMax(const Vector2& v);
  void SetAnchors(const Vector2& min, const Vector2& max);
  void SetPivot(const Vector2& v);
  void SetAnchoredPosition(const Vector2& v);
  void SetSizeDelta(const Vector2& v);
  // Edges of the rect relative to the anchor corners (what stretched layouts author).
  Vector2 OffsetMin() const;
  Vector2 OffsetMax() const;
  void SetOffsetMin(const Vector2& v);
  void SetOffsetMax(const Vector2& v);
  // Sets the width or height whatever the anchors are.
  void SetSizeWithCurrentAnchors(Axis axis, float size);

  // The rect in this transform's own space, relative to its pivot.
  Rect GetRect() const;
  Vector2 Size() const { return GetRect().Size(); }
  // Corners bottom-left, top-left, top-right, bottom-right in screen pixels.
  std::array<Vector2, 4> WorldCorners() const;
  // The screen-pixel bounding rect of the corners.
  Rect ScreenRect() const;
  // True when `screenPoint` lies inside the rect (rotation and scale taken into account).
  bool ContainsScreenPoint(const Vector2& screenPoint) const;
  Vector2 ScreenToLocal(const Vector2& screenPoint) const;

  // Recomputes the local positions of this rect and every rect below it from their anchored
  // positions (the UI layout pass calls it once per canvas and frame).
  void Resync();
  // Counts changes of size or anchoring; layout groups compare it to know when to lay out again.
  uint64_t LayoutVersion() const { return layoutVersion_; }

  std::string TypeName() const override { return "RectTransform"; }
  static void Describe(Fields<RectTransform>& f);

 protected:
  void OnHierarchyChanged() override;
  void OnPoseChanged() override;

 private:
  Rect ParentRect() const;
  Vector2 AnchorReference(const Rect& parentRect) const;
  void SyncLocalPosition();
  void SizeChanged();

  Vector2 anchorMin_{0.5f, 0.5f};
  Vector2 anchorMax_{0.5f, 0.5f};
  Vector2 pivot_{0.5f, 0.5f};
  Vector2 anchoredPosition_{0.0f, 0.0f};
  Vector2 sizeDelta_{100.0f, 100.0f};
  Vector2 written_{0.0f, 0.0f};  // the local xy this rect last wrote, to spot outside writes
  bool syncing_ = false;
  RectCache parentRect_;
  uint64_t layoutVersion_ = 1;
};

}  // namespace engine
