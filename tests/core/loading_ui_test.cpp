/*
 * Drives the loading overlay through its static SetActive call and reads the result from the
 * root's active flag, the canvas group's alpha and the image's offset. The fixture wires the
 * overlay while its root is inactive, so it wakes with its fields set, then hides itself; each
 * test therefore starts from a hidden overlay and lets Frames move time on.
 */
#include <gtest/gtest.h>

#include "app/Registry.h"
#include "core/LoadingUI.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "tests/support/TestSupport.h"

using namespace engine;

namespace {

class LoadingUITest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    app::RegisterAllComponents();
    root = GameObject::Create("Loading");
    root->SetActive(false);
    group = root->AddComponent<ui::CanvasGroup>();
    background = GameObject::Create("Background");
    background->GetTransform()->SetParent(root->GetTransform(), false);
    image = background->AddComponent<ui::Image>();
    overlay = root->AddComponent<game::LoadingUI>();
    overlay->group.Reset(group);
    overlay->bgImage.Reset(image);
    overlay->scrollSpeed = 0.5f;
    root->SetActive(true);
  }
  GameObject* root = nullptr;
  GameObject* background = nullptr;
  ui::CanvasGroup* group = nullptr;
  ui::Image* image = nullptr;
  game::LoadingUI* overlay = nullptr;
};

}  // namespace

TEST_F(LoadingUITest, AnAnimatedShowThenHideEndsHiddenAfterTheFade) {
  EXPECT_FALSE(root->ActiveSelf()) << "the overlay hides itself when created";
  game::LoadingUI::SetActive(true, true);
  EXPECT_TRUE(root->ActiveSelf());
  EXPECT_FLOAT_EQ(group->alpha, 0.0f);
  game::LoadingUI::SetActive(false, true);
  EXPECT_TRUE(root->ActiveSelf()) << "a fading hide leaves it up until the fade ends";
  EXPECT_FALSE(game::LoadingUI::isLoading);
  // At 60 frames a second this is 0.1 s, still inside the fade; ten more make about 0.27 s, by
  // which time it must have ended.
  Frames(6);
  EXPECT_TRUE(root->ActiveSelf());
  Frames(10);
  EXPECT_FALSE(root->ActiveSelf());
  EXPECT_FLOAT_EQ(group->alpha, 0.0f);
}

TEST_F(LoadingUITest, TheBackgroundScrollsWhileShown) {
  game::LoadingUI::SetActive(true, false);
  EXPECT_FLOAT_EQ(group->alpha, 1.0f);
  // One second at scrollSpeed 0.5 moves both axes by 0.5.
  Frames(60);
  EXPECT_NEAR(image->uvOffset.x, 0.5f, 1e-3f);
  EXPECT_NEAR(image->uvOffset.y, 0.5f, 1e-3f);
}
