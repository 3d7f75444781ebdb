/*
 * Builds a full-screen canvas in code, counts real seconds down on it and reports through a
 * callback whether the countdown ran out. Present stores the callback and the end time, Tick runs
 * from a frame hook, and Finish is the shared way out for the timeout, the close control and a
 * replacement video. A non-empty closed_ marks a video as open; Tick and Finish do nothing without
 * it.
 */
#include "services/RewardedVideoPanel.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace game {

namespace {

// Anchors are fractions of the parent, and a zero size delta makes the child fill the box between
// them: 0.05 to 0.95 covers 90% of the width. Equal anchors leave no area, so such a caller must
// set a size itself.
engine::RectTransform* Child(engine::Transform* parent, const std::string& name, engine::Vector2 anchorMin,
                             engine::Vector2 anchorMax) {
  engine::GameObject* g = engine::GameObject::Create(name);
  auto* r = g->AddComponent<engine::RectTransform>();
  r->SetParent(parent, false);
  r->SetAnchors(anchorMin, anchorMax);
  r->SetSizeDelta({0.0f, 0.0f});
  r->SetAnchoredPosition({0.0f, 0.0f});
  return r;
}

engine::ui::Text* Label(engine::Transform* parent, const std::string& name, engine::Vector2 anchorMin,
                        engine::Vector2 anchorMax, const std::string& text, float size) {
  auto* t = Child(parent, name, anchorMin, anchorMax)->GetGameObject()->AddComponent<engine::ui::Text>();
  t->text = text;
  t->fontSize = size;
  t->alignment = engine::ui::TextAnchor::MiddleCenter;
  t->color = engine::Color::White();
  return t;
}

}  // namespace

void RewardedVideoPanel::Present(const std::string& placement, float seconds,
                                 std::function<void(bool watchedToEnd)> closed) {
  if (closed_) Finish(false);  // a video still open gives way to the new one
  closed_ = std::move(closed);
  // Unscaled time keeps the countdown moving while the game's time scale is 0.
  endsAt_ = engine::Time::UnscaledTime() + seconds;
  engine::LogF("rewarded video '", placement, "': showing for ", seconds, " s of real time");

  engine::GameObject* root = engine::GameObject::Create("RewardedVideo");
  root->AddComponent<engine::RectTransform>();
  auto* canvas = root->AddComponent<engine::ui::Canvas>();
  canvas->sortingOrder = 200;  // over every screen and the loading overlay
  root->AddComponent<engine::ui::CanvasScaler>();
  root->AddComponent<engine::ui::GraphicRaycaster>();
  // Keeps the panel alive through a scene load while the video is open.
  engine::SceneManager::DontDestroyOnLoad(root);
  engine::Transform* t = root->GetTransform();

  auto* backdrop = Child(t, "Backdrop", {0, 0}, {1, 1})->GetGameObject()->AddComponent<engine::ui::Image>();
  backdrop->color = engine::Color(0.06f, 0.07f, 0.12f, 0.96f);  // also swallows taps meant for the game
  Label(t, "Title", {0.05f, 0.62f}, {0.95f, 0.72f}, "Rewarded video", 72.0f);
  Label(t, "Placement", {0.05f, 0.55f}, {0.95f, 0.62f}, placement, 44.0f)->color =
      engine::Color(0.75f, 0.8f, 0.9f, 1);
  countdown_.Reset(Label(t, "Countdown", {0.3f, 0.38f}, {0.7f, 0.52f}, "", 150.0f));
  Label(t, "Hint", {0.05f, 0.3f}, {0.95f, 0.36f}, "Watch to the end for your reward", 40.0f);

  // Anchors and pivot all sit at the top right corner, so the 140-unit square lies 30 units in
  // from both edges.
  engine::RectTransform* closeRect = Child(t, "Close", {1, 1}, {1, 1});
  closeRect->SetPivot({1, 1});
  closeRect->SetSizeDelta({140.0f, 140.0f});
  closeRect->SetAnchoredPosition({-30.0f, -30.0f});
  auto* closeImage = closeRect->GetGameObject()->AddComponent<engine::ui::Image>();
  closeImage->color = engine::Color(1, 1, 1, 0.18f);
  Label(closeRect, "X", {0, 0}, {1, 1}, "X", 80.0f);
  auto* button = closeRect->GetGameObject()->AddComponent<engine::ui::Button>();
  button->AddListener([this] { Close(); });

  panel_.Reset(root);
  // The hook is added once per presenter and serves later videos too. It holds only a weak
  // reference to alive_, which expires with the presenter, so a later frame does not call Tick on
  // a destroyed object.
  if (!hooked_) {
    hooked_ = true;
    std::weak_ptr<bool> alive = alive_;
    engine::Runtime::Get().AddHook(engine::Phase::LateTweens, [this, alive] {
      if (!alive.expired()) Tick();
    });
  }
  // Fills in the countdown, created empty, without waiting for the next frame. A duration of zero
  // or less finishes here as watched, before Present returns.
  Tick();
}

void RewardedVideoPanel::Tick() {
  if (!closed_) return;
  const float left = endsAt_ - engine::Time::UnscaledTime();
  if (left <= 0.0f) {
    Finish(true);
    return;
  }
  // Rounding up shows 5 for 4.2 seconds left and 1 for 0.3, so 0 is never displayed.
  if (countdown_) countdown_->text = std::to_string(static_cast<int>(std::ceil(left)));
}

void RewardedVideoPanel::Finish(bool watchedToEnd) {
  if (!closed_) return;
  // The callback is moved out and the panel state cleared before it is called, so it may open
  // another video through Present without that one being torn down here. A repeated Finish finds
  // closed_ empty and returns.
  auto closed = std::move(closed_);
  closed_ = nullptr;
  if (panel_) engine::Destroy(panel_.Get());
  panel_.Reset();
  countdown_.Reset();
  closed(watchedToEnd);
}

}  // namespace game
