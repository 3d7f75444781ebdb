/*
 * Checks where UI rectangles land on screen when they are placed by anchors, edited through
 * setters, arranged by layout groups or scaled by the canvas. Each test builds a fresh canvas,
 * sets the screen size, and compares results with numbers worked out by hand from a 1080x1920
 * reference. Rectangles are in screen pixels with y pointing up, while positions and sizes are set
 * in canvas units, so expected values carry the scale factor. Plain anchor edits are read back at
 * once, but changes to a layout group are followed by Frames before its children are checked.
 */
#include <gtest/gtest.h>

#include "platform/ui/Image.h"
#include "platform/ui/LayoutGroup.h"
#include "tests/platform/ui/UiFixture.h"

using namespace engine;
using namespace ui_test;

namespace {

struct AnchorCase {
  const char* name;
  RectSpec rect;
  bool childOfFirst;  // placed inside the first case's rect
  Rect onReference;   // screen 1080x1920: scale 1, canvas 1080x1920
  Rect onTallHalf;    // screen 540x1170: scale 0.5, canvas 1080x2340
};

// Each rect lists anchor min, anchor max, pivot, anchored position and size delta, the size being
// added to the anchor span. For "top bar" on the tall screen, the top edge is 2340 - 30 = 2310
// units and the bottom 2110, which halves to y 1055 and height 100.
const AnchorCase kAnchorCases[] = {
    {"centre",
     {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}},
     false,
     {440, 910, 200, 100},
     {220, 560, 100, 50}},
    {"bottom-left", {{0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}}, false, {10, 20, 100, 50}, {5, 10, 50, 25}},
    {"top-right",
     {{1, 1}, {1, 1}, {1, 1}, {-10, -20}, {100, 50}},
     false,
     {970, 1850, 100, 50},
     {485, 1135, 50, 25}},
    {"stretch inset",
     {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -100}},
     false,
     {20, 50, 1040, 1820},
     {10, 25, 520, 1120}},
    {"top bar",
     {{0, 1}, {1, 1}, {0.5f, 1}, {0, -30}, {0, 200}},
     false,
     {0, 1690, 1080, 200},
     {0, 1055, 540, 100}},
    {"nested at parent's corner",
     {{0, 0}, {0, 0}, {0.5f, 0.5f}, {0, 0}, {20, 20}},
     true,
     {430, 900, 20, 20},
     {215, 555, 10, 10}},
};

class LayoutTest : public UiTest {};

}  // namespace

TEST_F(LayoutTest, AnchorsAndPivotsResolveToHandComputedScreenRects) {
  ui::Canvas* canvas = MakeCanvas("Canvas");
  std::vector<RectTransform*> rects;
  // The first case must stay a direct child of the canvas, because rects[0] exists only once it
  // has been pushed.
  for (const auto& c : kAnchorCases)
    rects.push_back(MakeRect(c.childOfFirst ? rects[0] : canvas->GetTransform(), c.name, c.rect));

  // Both passes use the same rects, so the second also proves that they follow a change of screen
  // size and shape.
  for (int pass = 0; pass < 2; ++pass) {
    bool reference = pass == 0;
    Screen(reference ? 1080.0f : 540.0f, reference ? 1920.0f : 1170.0f);
    for (size_t i = 0; i < rects.size(); ++i) {
      SCOPED_TRACE(std::string(kAnchorCases[i].name) + (reference ? " at 1080x1920" : " at 540x1170"));
      ExpectRect(rects[i]->ScreenRect(),
                 reference ? kAnchorCases[i].onReference : kAnchorCases[i].onTallHalf);
    }
  }
}

TEST_F(LayoutTest, WorldPositionIsTheScreenPixelOfThePivotAndCanBeSetBack) {
  ui::Canvas* canvas = MakeCanvas("Canvas");
  Screen(540, 960);  // scale 0.5
  RectTransform* r =
      MakeRect(canvas->GetTransform(), "icon", {{0, 0}, {0, 0}, {0.5f, 0.5f}, {100, 200}, {40, 40}});
  EXPECT_NEAR(r->Position().x, 50.0f, 1e-3f);
  EXPECT_NEAR(r->Position().y, 100.0f, 1e-3f);

  // The game places images at screen points; the anchored position follows and survives layout.
  r->SetPosition({270.0f, 480.0f, 0.0f});
  // Pixels divide by the scale on the way back: 270 / 0.5 = 540 and 480 / 0.5 = 960, measured from
  // the bottom-left anchor.
  EXPECT_NEAR(r->AnchoredPosition().x, 540.0f, 1e-3f);
  EXPECT_NEAR(r->AnchoredPosition().y, 960.0f, 1e-3f);
  Frames(1);
  EXPECT_NEAR(r->Position().x, 270.0f, 1e-3f);
  ExpectRect(r->ScreenRect(), {260, 470, 20, 20});
}

TEST_F(LayoutTest, OffsetsAndSizeWithCurrentAnchorsEditTheEdges) {
  ui::Canvas* canvas = MakeCanvas("Canvas");
  Screen(1080, 1920);
  RectTransform* r =
      MakeRect(canvas->GetTransform(), "panel", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
  // Offsets are edge distances from the anchors: left 30 and right 1080 - 50 = 1030 give width
  // 1000, bottom 40 and top 1860 give height 1820.
  r->SetOffsetMin({30, 40});
  r->SetOffsetMax({-50, -60});
  ExpectRect(r->ScreenRect(), {30, 40, 1000, 1820});
  // The anchors already span 1080, so a width of 500 takes a size delta of -580; storing 500 as
  // the delta would give 1580.
  r->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 500);
  EXPECT_NEAR(r->Size().x, 500.0f, 1e-3f);
}

TEST_F(LayoutTest, VerticalGroupSkipsInactiveChildrenAndRelaysWhenOneIsActivated) {
  ui::Canvas* canvas = MakeCanvas("Canvas");
  Screen(1080, 1920);
  RectTransform* group = MakeRect(canvas->GetTransform(), "list",
                                  {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {300, 400}});
  auto* v = group->GetGameObject()->AddComponent<ui::VerticalLayoutGroup>();
  v->spacing = 10;
  v->padding = {5, 0, 5, 0};
  std::vector<RectTransform*> items;
  for (int i = 0; i < 4; ++i)
    items.push_back(MakeRect(group, "item" + std::to_string(i), {{}, {}, {}, {}, {100, 50}}));
  items[1]->GetGameObject()->SetActive(false);
  Frames(1);

  Rect g = group->ScreenRect();  // 390..690 x 760..1160
  // Slots count down from the top at a pitch of 60, the 50 height plus 10 spacing; the last 50
  // steps from an item's top edge to its bottom. Slot 1 starts at y 1160 - 5 - 60 - 50 = 1045.
  auto expectAt = [&](RectTransform* r, float slot) {
    ExpectRect(r->ScreenRect(), {g.XMin() + 5, g.YMax() - 5 - slot * 60 - 50, 100, 50});
  };
  // The inactive item leaves no gap: items 2 and 3 move up into slots 1 and 2.
  expectAt(items[0], 0);
  expectAt(items[2], 1);
  expectAt(items[3], 2);

  items[1]->GetGameObject()->SetActive(true);
  Frames(1);
  for (int i = 0; i < 4; ++i) expectAt(items[static_cast<size_t>(i)], static_cast<float>(i));
}

TEST_F(LayoutTest, HorizontalGroupSharesWidthWhenItControlsAndExpands) {
  ui::Canvas* canvas = MakeCanvas("Canvas");
  Screen(1080, 1920);
  RectTransform* group =
      MakeRect(canvas->GetTransform(), "row", {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {610, 100}});
  auto* h = group->GetGameObject()->AddComponent<ui::HorizontalLayoutGroup>();
  h->spacing = 20;
  // Two gaps of 20 leave 570 of the 610 width, so each child gets 190 at a pitch of 210. At width
  // 310 the shares become 90 and the pitch 110.
  h->childControlWidth = h->childForceExpandWidth = true;
  h->childControlHeight = h->childForceExpandHeight = true;
  std::vector<RectTransform*> items;
  for (int i = 0; i < 3; ++i) items.push_back(MakeRect(group, "b" + std::to_string(i), {}));
  Frames(3);  // laying out again each frame must not grow the children
  for (int i = 0; i < 3; ++i)
    ExpectRect(items[static_cast<size_t>(i)]->ScreenRect(), {i * 210.0f, 0, 190, 100});

  // A resized group lays its children out again.
  group->SetSizeDelta({310, 100});
  Frames(1);
  ExpectRect(items[2]->ScreenRect(), {2 * 110.0f, 0, 90, 100});
}

TEST_F(LayoutTest, GridFillsRowsFromTheTopLeft) {
  ui::Canvas* canvas = MakeCanvas("Canvas");
  Screen(1080, 1920);
  RectTransform* group =
      MakeRect(canvas->GetTransform(), "grid", {{0, 1}, {0, 1}, {0, 1}, {0, 0}, {330, 400}});
  auto* grid = group->GetGameObject()->AddComponent<ui::GridLayoutGroup>();
  grid->cellSize = {100, 100};
  grid->spacing = {10, 10};
  std::vector<RectTransform*> cells;
  for (int i = 0; i < 5; ++i) cells.push_back(MakeRect(group, "c" + std::to_string(i), {}));
  Frames(1);
  // Three columns need 3 * 100 + 2 * 10 = 320 of the 330 width; a fourth would need 430.
  EXPECT_EQ(grid->ColumnCount(5), 3);
  // Cell 4 sits in the second row, second column: 110 right and 110 down from the top-left.
  ExpectRect(cells[4]->ScreenRect(), {110, 1920 - 110 - 100, 100, 100});
  grid->constraint = ui::GridConstraint::FixedColumnCount;
  // With two columns cell 4 starts the third row, 220 below the top, although three would still
  // fit.
  grid->constraintCount = 2;
  Frames(1);
  ExpectRect(cells[4]->ScreenRect(), {0, 1920 - 220 - 100, 100, 100});
}

TEST_F(LayoutTest, ScalerMatchesWidthHeightOrBetweenInLogSpace) {
  ui::Canvas* canvas = MakeCanvas("Canvas");
  auto* scaler = canvas->GetComponent<ui::CanvasScaler>();
  struct ScaleCase {
    float match;
    Vector2 screen;
    float scale;
  };
  // Match 0 takes the width ratio, 1 the height ratio, and 0.5 their geometric mean, about 0.5520.
  // The arithmetic mean, about 0.5547, would fail the 1e-4 tolerance.
  const ScaleCase cases[] = {
      {0.0f, {540, 1170}, 0.5f},
      {1.0f, {540, 1170}, 1170.0f / 1920.0f},
      {0.5f, {540, 1170}, std::sqrt(0.5f * 1170.0f / 1920.0f)},
      {0.0f, {2160, 3840}, 2.0f},
  };
  for (const auto& c : cases) {
    scaler->matchWidthOrHeight = c.match;
    Screen(c.screen.x, c.screen.y);
    EXPECT_NEAR(canvas->ScaleFactor(), c.scale, 1e-4f);
    // The canvas always covers the screen, in canvas units.
    ExpectRect(canvas->GetRectTransform()->ScreenRect(), {0, 0, c.screen.x, c.screen.y}, 0.05f);
  }
  // In this mode the screen size no longer counts: matching the width here would give 0.5, not
  // 1.5.
  scaler->uiScaleMode = ui::ScaleMode::ConstantPixelSize;
  scaler->scaleFactor = 1.5f;
  Screen(540, 960);
  EXPECT_FLOAT_EQ(canvas->ScaleFactor(), 1.5f);
}
