/*
 * Shows and hides the loading overlay through one path: SetActive passes the request to the
 * current agent, and Show picks a quote, runs or skips the fade and records isLoading. Awake
 * claims the agent and then hides the overlay at once, so isLoading is false from there until a
 * caller asks for it. Update only moves the background.
 */
#include "core/LoadingUI.h"

#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Singleton.h"
#include "platform/core/Time.h"

namespace game {

namespace tw = engine::tween;

void LoadingUI::Awake() {
  engine::ClaimSingleton(agent, this, engine::SingletonPolicy::TakeNewest);
  engine::SceneManager::DontDestroyOnLoad(GetGameObject());
  Show(false, false);
}

// The background scrolls diagonally while the overlay is up.
void LoadingUI::Update() {
  if (!bgImage) return;
  float s = engine::Time::DeltaTime() * scrollSpeed;
  bgImage->uvOffset += engine::Vector2(s, s);
}

void LoadingUI::SetActive(bool value, bool animate) {
  if (LoadingUI* ui = agent.Get())
    ui->Show(value, animate);
  else
    isLoading = value;
}

void LoadingUI::Show(bool value, bool animate) {
  if (value && quoteText && !quotes.empty())
    quoteText->text =
        quotes[static_cast<size_t>(engine::Random::Global().Range(0, static_cast<int>(quotes.size())))];
  // A fade still running from an earlier call would keep writing alpha against this one, so it is
  // stopped before alpha is set.
  fade_.Kill();
  engine::ui::CanvasGroup* g = group.Get();
  if (!animate) {
    if (g) g->alpha = 1.0f;
  } else if (g) {
    g->alpha = value ? 0.0f : 1.0f;
    engine::Ref<engine::ui::CanvasGroup> target(g);
    fade_ = tw::To([target] { return target ? target->alpha : 0.0f; },
                   [target](float a) {
                     if (target) target->alpha = a;
                   },
                   value ? 1.0f : 0.0f, 0.2f)
                .SetTarget(g);
    // The object stays active while it fades out and is switched off on completion, which is why
    // the last line skips SetActive for an animated hide.
    if (!value) {
      engine::Ref<engine::GameObject> self(GetGameObject());
      fade_.OnComplete([self] {
        if (self) self->SetActive(false);
      });
    }
  }
  isLoading = value;
  if (!animate || value) GetGameObject()->SetActive(value);
}

void LoadingUI::Describe(engine::Fields<LoadingUI>& f) {
  f.Field("quotes", &LoadingUI::quotes)
      .Field("quoteText", &LoadingUI::quoteText)
      .Field("bgImage", &LoadingUI::bgImage)
      .Field("scrollSpeed", &LoadingUI::scrollSpeed)
      .Field("group", &LoadingUI::group);
}

}  // namespace game
