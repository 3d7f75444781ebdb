/*
 * Builds the UI object tree by hand for the UI tests. Build makes the tree under an inactive root
 * and links the controller, manager and widgets; a test can then add or change fields before
 * Activate wakes the tree and runs one frame. The screen helpers index the list that Build filled
 * by enum value, so Build has to come before them.
 */
#pragma once
// The screens built in code: a hub with its switcher and one screen per ScreenType, the Win and
// Lose screens with three rewarded buttons each (Win's first with a no-thanks button), the gem
// counter, three key slots with the flying key, a pool of flying gems and the result panels.
// The hub object starts inactive, so fields are in place before anything wakes; Activate() wakes it.

#include <string>
#include <vector>

#include "app/Registry.h"
#include "platform/core/GameObject.h"
#include "platform/core/PlayerPrefs.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "tests/support/TestSupport.h"
#include "ui/RewardMultiplier.h"
#include "ui/UIManager.h"
#include "ui/UIScreen.h"
#include "ui/UIScreenController.h"

namespace ui_game_test {

class UiGameTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    app::RegisterAllComponents();
  }

  engine::RectTransform* Rect(engine::Transform* parent, const std::string& name) {
    engine::GameObject* g = engine::GameObject::Create(name);
    auto* r = g->AddComponent<engine::RectTransform>();
    r->SetParent(parent, false);
    return r;
  }
  // The component goes on an object that Rect made, so it already has a RectTransform beside it.
  template <class T>
  T* Add(engine::Transform* parent, const std::string& name) {
    return Rect(parent, name)->GetGameObject()->template AddComponent<T>();
  }

  // A button of `screen` (scale 1), and optionally its no-thanks button at `thanksScale`.
  game::RewardedButton MakeButton(game::UIScreen* screen, int index, bool withThanks = false,
                                  float thanksScale = 1.0f) {
    game::RewardedButton b;
    b.buttonRect.Reset(Rect(screen->GetTransform(), "Button" + std::to_string(index)));
    if (withThanks) {
      auto* thanks = Rect(screen->GetTransform(), "Thanks" + std::to_string(index));
      thanks->SetLocalScale(engine::Vector3(thanksScale));
      b.noThanksButtonRect.Reset(thanks);
      b.noThanksDelay = 0.5f;
    }
    return b;
  }

  // Builds the screens anew (a case table builds them once per case).
  void Build() {
    // The old tree has to go at once: a destroy put off to the end of the frame would leave two
    // UIManagers alive during the next case. Pointers a test took from the earlier tree are stale
    // after this.
    if (root) engine::DestroyImmediate(root);
    screens.clear();
    root = engine::GameObject::Create("UI");
    root->SetActive(false);
    controller = root->AddComponent<game::UIScreenController>();
    ui = root->AddComponent<game::UIManager>();
    ui->screenController.Reset(controller);
    const auto& names = *engine::EnumNamesOf<game::ScreenType>();
    // The position of a name is cast to ScreenType below and also indexes screens, so this relies
    // on enum values running from 0 without gaps.
    for (size_t i = 0; i < names.size(); ++i) {
      auto* rect = Rect(root->GetTransform(), names[i]);
      engine::GameObject* g = rect->GetGameObject();
      auto* canvas = g->AddComponent<engine::ui::Canvas>();
      auto* raycaster = g->AddComponent<engine::ui::GraphicRaycaster>();
      canvas->SetEnabled(i == 0);
      raycaster->SetEnabled(i == 0);
      auto* screen = g->AddComponent<game::UIScreen>();
      screen->mainCanvas.Reset(canvas);
      screen->raycasters.emplace_back(raycaster);
      auto type = static_cast<game::ScreenType>(i);
      // Both Win and Lose get three buttons, and b == 0 gives the first one on each screen a
      // no-thanks button.
      if (type == game::ScreenType::Win || type == game::ScreenType::Lose)
        for (int b = 0; b < 3; ++b) screen->rewardedButtons.push_back(MakeButton(screen, b, b == 0));
      game::UIScreenView view;
      view.uiScreen.Reset(screen);
      view.isMainScreen = type == game::ScreenType::MainMenu;
      controller->screenViews.push_back(view);
      screens.push_back(screen);
    }
    engine::Transform* r = root->GetTransform();
    ui->diamoundText.Reset(Add<engine::ui::Text>(r, "GemCount"));
    ui->diamondCounter.Reset(Rect(r, "GemIcon"));
    ui->diamondCounter->SetPosition({500.0f, 900.0f, 0.0f});
    auto* keyBar = Rect(r, "KeyBar");
    for (int i = 0; i < 3; ++i) {
      auto* slot = Add<engine::ui::Image>(keyBar, "Key" + std::to_string(i));
      // The slots stand at x 40, 90 and 140, so a test can tell from the key's x which slot it
      // reached.
      slot->GetTransform()->SetPosition({40.0f + 50.0f * i, 900.0f, 0.0f});
      ui->keys.emplace_back(slot);
    }
    // The flying key shares the KeyBar parent with the slots, which lets a test reach the bar
    // through the key.
    ui->key.Reset(Rect(keyBar, "FlyingKey")->GetGameObject());
    ui->motorButton.Reset(Rect(r, "Motor")->GetGameObject());
    for (int i = 0; i < 3; ++i) {
      auto* gem = Add<engine::ui::Image>(r, "ScreenGem" + std::to_string(i));
      gem->GetGameObject()->SetActive(false);
      ui->screenGems.emplace_back(gem);
    }
    auto* win = screens[static_cast<size_t>(game::ScreenType::Win)]->GetTransform();
    progression = Rect(win, "SkinProgression")->GetGameObject();
    // Creation order fixes the child index: Title 0, Bar 1, Unlocked 2. GetChild(1) below picks
    // Bar to hold the fill image, so a child added before it would break that.
    for (const char* child : {"Title", "Bar", "Unlocked"}) Rect(progression->GetTransform(), child);
    ui->characterProgressionScreen.Reset(progression);
    ui->characterSlider.Reset(Add<engine::ui::Image>(progression->GetTransform()->GetChild(1), "Fill"));
    ui->characterSliderPercentageText.Reset(Add<engine::ui::Text>(progression->GetTransform(), "Percent"));
    reward = Rect(win, "GemReward")->GetGameObject();
    ui->gemRewardScreen.Reset(reward);
    ui->gemRewardText.Reset(Add<engine::ui::Text>(reward->GetTransform(), "Amount"));
    hammerRow = Rect(reward->GetTransform(), "HammerRow")->GetGameObject();
    ui->hammerRewardText.Reset(Add<engine::ui::Text>(hammerRow->GetTransform(), "Amount"));
    auto* x2 = Rect(win, "X2Button");
    ui->collectx2Button.Reset(x2->GetGameObject());
    // The button is off while RewardMultiplier is added, so its texts and needle are linked before
    // it can wake, whatever the root's state.
    x2->GetGameObject()->SetActive(false);
    needle = x2->GetGameObject()->AddComponent<game::RewardMultiplier>();
    for (int i = 0; i < 5; ++i)
      needle->multiplierTextes.emplace_back(Rect(x2, "X" + std::to_string(i))->GetGameObject());
    needle->knots.Reset(Rect(x2, "Needle"));
    needle->rewardButtonText.Reset(Add<engine::ui::Text>(x2, "Amount"));
    x2->GetGameObject()->SetActive(true);
  }

  // Fields the components read on waking have to be set before this call; the one frame lets their
  // first updates run before a test looks.
  void Activate() {
    root->SetActive(true);
    Frames(1);
  }

  game::UIScreen* Screen(game::ScreenType t) { return screens[static_cast<size_t>(t)]; }
  bool Shown(game::ScreenType t) { return Screen(t)->IsShown(); }
  bool Pulsing(const game::RewardedButton& b) {
    return engine::tween::IsTweening(engine::tween::TweenId(b.myUniqueId));
  }

  // These point into the tree under root and own nothing; Build assigns them afresh each time.
  engine::GameObject* root = nullptr;
  game::UIScreenController* controller = nullptr;
  game::UIManager* ui = nullptr;
  std::vector<game::UIScreen*> screens;
  engine::GameObject* progression = nullptr;
  engine::GameObject* reward = nullptr;
  engine::GameObject* hammerRow = nullptr;
  game::RewardMultiplier* needle = nullptr;
};

}  // namespace ui_game_test
