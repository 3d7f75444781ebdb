/*
 * Gives UI tests a live object tree and a screen of known size: a test builds its canvas and rects
 * first, then calls Screen, which lays them out so that positions read or clicked afterwards match
 * that size.
 */
#pragma once
// Small builders for UI tests: a canvas with a scaler and raycaster, rects placed by anchors.

#include <string>

#include "platform/core/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UISystem.h"
#include "tests/support/TestSupport.h"

namespace ui_test {

// The defaults give a 100 by 100 rect centred on its parent.
struct RectSpec {
  engine::Vector2 anchorMin{0.5f}, anchorMax{0.5f}, pivot{0.5f}, position{0.0f}, size{100.0f};
};

class UiTest : public testing_support::EngineTest {
 protected:
  // A root canvas scaled to the 1080x1920 reference, matching width.
  engine::ui::Canvas* MakeCanvas(const std::string& name, int sortingOrder = 0) {
    engine::GameObject* g = engine::GameObject::Create(name);
    auto* c = g->AddComponent<engine::ui::Canvas>();
    c->sortingOrder = sortingOrder;
    g->AddComponent<engine::ui::CanvasScaler>();
    g->AddComponent<engine::ui::GraphicRaycaster>();
    return c;
  }
  // The size is relative to the span of the anchors: with anchors at opposite corners of the
  // parent, a size of 0 fills it.
  engine::RectTransform* MakeRect(engine::Transform* parent, const std::string& name, const RectSpec& s) {
    engine::GameObject* g = engine::GameObject::Create(name);
    auto* r = g->AddComponent<engine::RectTransform>();
    r->SetParent(parent, false);
    r->SetAnchors(s.anchorMin, s.anchorMax);
    r->SetPivot(s.pivot);
    r->SetSizeDelta(s.size);
    r->SetAnchoredPosition(s.position);
    return r;
  }
  // Call it again after adding rects, since layout runs here and not in the builders.
  void Screen(float w, float h) {
    engine::ui::UISystem::SetScreenSize({w, h});
    engine::ui::UI().Layout();
  }
};

inline void ExpectRect(const engine::Rect& actual, const engine::Rect& expected, float eps = 0.01f) {
  EXPECT_NEAR(actual.x, expected.x, eps);
  EXPECT_NEAR(actual.y, expected.y, eps);
  EXPECT_NEAR(actual.width, expected.width, eps);
  EXPECT_NEAR(actual.height, expected.height, eps);
}

}  // namespace ui_test
