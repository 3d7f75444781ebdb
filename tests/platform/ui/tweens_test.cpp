/*
 * Runs the tween shortcuts on real UI components and reads the results back from the components
 * themselves. The tests start tweens, step frames, and look once on the way and once after the
 * end, so both the motion and the exact final value are checked. Frames without a given step last
 * 1/60 s.
 */
#include <gtest/gtest.h>

#include "platform/ui/UITweens.h"
#include "tests/platform/ui/UiFixture.h"

using namespace engine;
using namespace ui_test;

namespace {
class UiTweensTest : public UiTest {};
}  // namespace

TEST_F(UiTweensTest, ShortcutsDriveRectsGraphicsGroupsAndSliders) {
  ui::Canvas* canvas = MakeCanvas("Canvas");
  RectTransform* panel = MakeRect(canvas->GetTransform(), "Panel",
                                  {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}});
  auto* image = panel->GetGameObject()->AddComponent<ui::Image>();
  auto* group = panel->GetGameObject()->AddComponent<ui::CanvasGroup>();
  auto* slider = panel->GetGameObject()->AddComponent<ui::Slider>();
  Screen(1080, 1920);

  tween::AnchorPosY(panel, -300.0f, 1.0f).SetEase(tween::Ease::Linear);
  tween::SizeDelta(panel, {400, 50}, 1.0f);
  tween::FillAmount(image, 0.0f, 1.0f);
  tween::Color(image, Color::Red(), 1.0f);
  tween::Fade(group, 0.0f, 1.0f);
  tween::Value(slider, 0.75f, 1.0f);
  // Half a second: the linear tween is near -150, and the wide limits allow for a frame more or
  // less.
  Frames(30);
  EXPECT_LT(panel->AnchoredPosition().y, -50.0f);
  EXPECT_GT(panel->AnchoredPosition().y, -250.0f);
  // 70 frames in all are about 1.17 s, past the end of the one-second tweens.
  Frames(40);
  EXPECT_NEAR(panel->AnchoredPosition().y, -300.0f, 1e-3f);
  EXPECT_NEAR(panel->ScreenRect().Center().y, 960.0f - 300.0f, 1e-2f);  // the rect moved with it
  EXPECT_EQ(panel->SizeDelta(), Vector2(400, 50));
  EXPECT_FLOAT_EQ(image->fillAmount, 0.0f);
  EXPECT_EQ(image->color, Color::Red());
  EXPECT_FLOAT_EQ(group->alpha, 0.0f);
  EXPECT_FLOAT_EQ(slider->Value(), 0.75f);
}

TEST_F(UiTweensTest, RectShakeEndsWhereItBeganAndDiesWithItsObject) {
  ui::Canvas* canvas = MakeCanvas("Canvas");
  RectTransform* label =
      MakeRect(canvas->GetTransform(), "Coins", {{0, 0}, {0, 0}, {0, 0}, {50, 60}, {100, 40}});
  Screen(1080, 1920);
  tween::ShakeAnchorPos(label, 0.5f, {20, 20});
  bool moved = false;
  for (int i = 0; i < 40; ++i) {  // two thirds of a second
    Frames(1);
    // The offset is sampled in each frame, as a single look could hit a moment when the shake
    // passes its start.
    moved = moved || label->AnchoredPosition() != Vector2(50, 60);
  }
  EXPECT_TRUE(moved);
  EXPECT_EQ(label->AnchoredPosition(), Vector2(50, 60));

  tween::AnchorPosX(label, 500.0f, 1.0f);
  // Two frames into a one-second tween, so it is still running when its object goes.
  Frames(2);
  EXPECT_TRUE(tween::IsTweening(label));
  Destroy(label->GetGameObject());
  Frames(5);  // the tween of a destroyed rect is dropped without touching it
  // The count covers all tweens, so the finished shake must be gone as well.
  EXPECT_EQ(tween::TotalActiveTweens(), 0);
  EXPECT_FALSE(tween::AnchorPos(nullptr, {0, 0}, 1.0f).IsActive());
}
