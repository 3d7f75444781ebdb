/*
 * Works out where a group's children go and writes each one's anchors, size and position through
 * Place. SetLayout collects the children that take part, settles their sizes, and computes in
 * coordinates running right and down from the group's top-left corner; Place turns those into y-up
 * anchored positions. Rows and columns share one routine that indexes vectors by main and cross
 * axis, while the grid gives its children one cell size. Results depend on the group's current
 * size, so that must be settled before SetLayout runs.
 */
#include "platform/ui/LayoutGroup.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/ui/Graphic.h"

namespace engine::ui {

void Padding::Describe(Fields<Padding>& f) {
  f.Field("left", &Padding::left)
      .Field("right", &Padding::right)
      .Field("top", &Padding::top)
      .Field("bottom", &Padding::bottom);
}

void LayoutElement::Describe(Fields<LayoutElement>& f) {
  f.Field("ignoreLayout", &LayoutElement::ignoreLayout)
      .Field("preferredWidth", &LayoutElement::preferredWidth)
      .Field("preferredHeight", &LayoutElement::preferredHeight);
}

void HorizontalLayoutGroup::Describe(Fields<HorizontalLayoutGroup>& f) {
  DescribeRowOrColumn(f);
}

void VerticalLayoutGroup::Describe(Fields<VerticalLayoutGroup>& f) {
  DescribeRowOrColumn(f);
}

void GridLayoutGroup::Describe(Fields<GridLayoutGroup>& f) {
  f.Field("padding", &GridLayoutGroup::padding)
      .Field("childAlignment", &GridLayoutGroup::childAlignment)
      .Field("cellSize", &GridLayoutGroup::cellSize)
      .Field("spacing", &GridLayoutGroup::spacing)
      .Field("constraint", &GridLayoutGroup::constraint)
      .Field("constraintCount", &GridLayoutGroup::constraintCount);
}

void LayoutGroup::Awake() {
  EnsureRectTransform(GetGameObject());
}

// Tests the child's own active flag, so an inactive ancestor does not empty the list. A disabled
// LayoutElement cannot opt its child out.
std::vector<RectTransform*> LayoutGroup::LayoutChildren() const {
  std::vector<RectTransform*> out;
  for (Transform* t : GetTransform()->Children()) {
    auto* r = dynamic_cast<RectTransform*>(t);
    if (!r || !t->GetGameObject()->ActiveSelf()) continue;
    auto* le = t->GetGameObject()->GetComponent<LayoutElement>();
    if (le && le->Enabled() && le->ignoreLayout) continue;
    out.push_back(r);
  }
  return out;
}

// The enum is laid out in rows of three: LowerCenter is 7, so 7 % 3 = 1 gives 0.5 across and 7 / 3
// = 2 gives 1 down.
Vector2 LayoutGroup::AlignmentFactor() const {
  int a = static_cast<int>(childAlignment);
  return {(a % 3) * 0.5f, (a / 3) * 0.5f};
}

void LayoutGroup::Place(RectTransform* child, const Vector2& topLeft, const Vector2& size) {
  // Children are anchored at the group's top-left so the group's own resizing keeps them put.
  child->SetAnchors({0.0f, 1.0f}, {0.0f, 1.0f});
  // With both anchors at one point the size delta is the size itself. The setters return early on
  // equal values, so placing a settled child again does not raise its layout version.
  child->SetSizeDelta(size);
  Vector2 pivot = child->Pivot();
  // The anchored position locates the pivot, not the corner, and y turns upward: a 100 by 40 child
  // with a centred pivot at top-left (10, 20) gets (60, -40).
  child->SetAnchoredPosition({topLeft.x + size.x * pivot.x, -topLeft.y - size.y * (1.0f - pivot.y)});
}

namespace {
// On an axis the group sizes, a child's own size would feed back into itself frame after frame,
// so only a LayoutElement's preferred size counts there (0 without one).
Vector2 PreferredSize(RectTransform* r, bool controlX, bool controlY) {
  Vector2 size = r->Size();
  if (controlX) size.x = 0.0f;
  if (controlY) size.y = 0.0f;
  // A preferred size of zero or more wins on either axis, whether or not the group controls it; a
  // negative one keeps the value chosen above.
  if (auto* le = r->GetGameObject()->GetComponent<LayoutElement>(); le && le->Enabled()) {
    if (le->preferredWidth >= 0.0f) size.x = le->preferredWidth;
    if (le->preferredHeight >= 0.0f) size.y = le->preferredHeight;
  }
  return size;
}
}  // namespace

void HorizontalOrVerticalLayoutGroup::SetLayout() {
  RectTransform* self = GetRectTransform();
  if (!self) return;
  std::vector<RectTransform*> children = LayoutChildren();
  if (children.empty()) return;
  // Index 0 is x and 1 is y, so the code below serves both directions.
  const int main = vertical_ ? 1 : 0, cross = 1 - main;
  Vector2 inner = self->Size() - Vector2(padding.left + padding.right, padding.top + padding.bottom);
  bool controlMain = vertical_ ? childControlHeight : childControlWidth;
  bool controlCross = vertical_ ? childControlWidth : childControlHeight;
  bool expandMain = vertical_ ? childForceExpandHeight : childForceExpandWidth;
  bool expandCross = vertical_ ? childForceExpandWidth : childForceExpandHeight;

  std::vector<Vector2> sizes;
  float total = spacing * static_cast<float>(children.size() - 1);
  for (RectTransform* c : children) {
    sizes.push_back(PreferredSize(c, childControlWidth, childControlHeight));
    total += sizes.back()[main];
  }
  // Negative when the children overflow; they are then neither stretched nor shrunk.
  float free = inner[main] - total;
  float extraEach = 0.0f, gapExtra = 0.0f;
  // With 300 inside and three children of 50 at spacing 10, the total is 170 and 130 is free:
  // controlled children grow by about 43.3 each, while uncontrolled ones get 65 more in each of
  // the two gaps.
  if (expandMain && free > 0.0f) {
    // Expanding children that the group sizes take the free space; others spread apart.
    if (controlMain)
      extraEach = free / static_cast<float>(children.size());
    else
      gapExtra = children.size() > 1 ? free / static_cast<float>(children.size() - 1) : 0.0f;
    // The space is spent, so alignment has nothing left to shift; a lone child the group does not
    // size stays at the start edge.
    free = 0.0f;
  }
  Vector2 align = AlignmentFactor();
  // Clamped so that overflowing children begin at the padding and run off the far end.
  float pos = std::max(0.0f, free) * align[main];
  for (size_t i = 0; i < children.size(); ++i) {
    Vector2 size = sizes[i];
    if (controlMain) size[main] += extraEach;
    if (controlCross && expandCross) size[cross] = inner[cross];
    // Not clamped, unlike the main axis: a child of 80 in 50, aligned to the middle, starts at -15
    // and overhangs both sides equally.
    float crossPos = (inner[cross] - size[cross]) * align[cross];
    Vector2 topLeft;
    topLeft[main] = pos;
    topLeft[cross] = crossPos;
    topLeft += Vector2(padding.left, padding.top);
    Place(children[i], topLeft, size);
    pos += size[main] + spacing + gapExtra;
  }
}

int GridLayoutGroup::ColumnCount(int n) const {
  if (constraint == GridConstraint::FixedColumnCount) return std::max(1, constraintCount);
  // Enough columns to fit the children in the given rows: 7 children in 3 rows need 3 columns.
  if (constraint == GridConstraint::FixedRowCount)
    return std::max(1, static_cast<int>(std::ceil(n / static_cast<float>(std::max(1, constraintCount)))));
  RectTransform* self = GetRectTransform();
  float width = (self ? self->Size().x : 0.0f) - padding.left - padding.right;
  // The last column has no spacing after it, so one spacing is added to the width before dividing:
  // 320 wide with cells of 100 and spacing 10 gives 330 / 110 = 3. The small addend keeps an exact
  // fit from rounding down to 2.
  return std::max(1, static_cast<int>(std::floor((width + spacing.x + 0.001f) / (cellSize.x + spacing.x))));
}

void GridLayoutGroup::SetLayout() {
  RectTransform* self = GetRectTransform();
  if (!self) return;
  std::vector<RectTransform*> children = LayoutChildren();
  if (children.empty()) return;
  int n = static_cast<int>(children.size());
  // Capped at the child count so that empty columns do not widen the block being aligned.
  int columns = std::min(ColumnCount(n), n);
  // Integer division rounded up: 7 children in 3 columns take 3 rows.
  int rows = (n + columns - 1) / columns;
  Vector2 used(columns * cellSize.x + (columns - 1) * spacing.x, rows * cellSize.y + (rows - 1) * spacing.y);
  Vector2 inner = self->Size() - Vector2(padding.left + padding.right, padding.top + padding.bottom);
  // The block is aligned as a whole, so a part-filled last row still starts at its left edge. An
  // axis that overflows starts at the padding.
  Vector2 start =
      Vector2(padding.left, padding.top) + glm::max(inner - used, Vector2(0.0f)) * AlignmentFactor();
  for (int i = 0; i < n; ++i) {
    Vector2 cell(static_cast<float>(i % columns), static_cast<float>(i / columns));
    Place(children[static_cast<size_t>(i)], start + cell * (cellSize + spacing), cellSize);
  }
}

}  // namespace engine::ui
