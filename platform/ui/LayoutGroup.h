#pragma once
// Layout groups place their active children in a row, a column or a grid inside their rect,
// minus padding. They lay out again whenever a child is activated, deactivated, added or resized
// (the layout pass checks every frame and only writes what changed).

#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIBehaviour.h"

namespace engine::ui {

enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};
ENGINE_ENUM_NAMES(TextAnchor, "UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter",
                  "MiddleRight", "LowerLeft", "LowerCenter", "LowerRight")

struct Padding {
  float left = 0, right = 0, top = 0, bottom = 0;
  static void Describe(Fields<Padding>& f);
};

// Optional per-child sizes for groups that control their children's size.
class LayoutElement : public Behaviour {
 public:
  bool ignoreLayout = false;
  float preferredWidth = -1.0f;  // -1: the child's current width
  float preferredHeight = -1.0f;
  static void Describe(Fields<LayoutElement>& f);
};

class LayoutGroup : public UIBehaviour {
 public:
  LayoutGroup() : UIBehaviour(UIRole::LayoutGroup) {}
  Padding padding;
  TextAnchor childAlignment = TextAnchor::UpperLeft;

  RectTransform* GetRectTransform() const { return rect_.Get(GetTransform()); }
  // Places the children now.
  virtual void SetLayout() = 0;
  // The active children that take part, in sibling order.
  std::vector<RectTransform*> LayoutChildren() const;

 protected:
  void Awake() override;
  // Puts a child's top-left corner at `topLeft` (from the group rect's top-left, y down) with `size`.
  static void Place(RectTransform* child, const Vector2& topLeft, const Vector2& size);
  // 0, 0.5 or 1: where the alignment puts leftover space on an axis (x from the left, y from the top).
  Vector2 AlignmentFactor() const;

 private:
  RectCache rect_;
};

// Row (horizontal) or column (vertical) of children.
class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
 public:
  float spacing = 0.0f;
  bool childControlWidth = false;
  bool childControlHeight = false;
  bool childForceExpandWidth = false;
  bool childForceExpandHeight = false;
  void SetLayout() override;

 protected:
  explicit HorizontalOrVerticalLayoutGroup(bool vertical) : vertical_(vertical) {}
  template <class T>
  static void DescribeRowOrColumn(Fields<T>& f) {
    f.Field("padding", &T::padding)
        .Field("childAlignment", &T::childAlignment)
        .Field("spacing", &T::spacing)
        .Field("childControlWidth", &T::childControlWidth)
        .Field("childControlHeight", &T::childControlHeight)
        .Field("childForceExpandWidth", &T::childForceExpandWidth)
        .Field("childForceExpandHeight", &T::childForceExpandHeight);
  }

 private:
  bool vertical_;
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
 public:
  HorizontalLayoutGroup() : HorizontalOrVerticalLayoutGroup(false) {}
  static void Describe(Fields<HorizontalLayoutGroup>& f);
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
 public:
  VerticalLayoutGroup() : HorizontalOrVerticalLayoutGroup(true) {}
  static void Describe(Fields<VerticalLayoutGroup>& f);
};

enum class GridConstraint { Flexible, FixedColumnCount, FixedRowCount };
ENGINE_ENUM_NAMES(GridConstraint, "Flexible", "FixedColumnCount", "FixedRowCount")

// Cells of one size filled row by row from the top-left.
class GridLayoutGroup : public LayoutGroup {
 public:
  Vector2 cellSize{100.0f, 100.0f};
  Vector2 spacing{0.0f, 0.0f};
  GridConstraint constraint = GridConstraint::Flexible;
  int constraintCount = 2;
  void SetLayout() override;
  // Columns the current rect holds.
  int ColumnCount(int childCount) const;

  static void Describe(Fields<GridLayoutGroup>& f);
};

}  // namespace engine::ui
