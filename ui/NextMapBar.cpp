/*
 * Shows how much of the enemy castle is gone and which map comes next. Start stores the rest
 * scale, sets the icons and listens for a restart, which refreshes the icons and sets the bars
 * without animation. A progress update writes the menu slider at once, while the result slider,
 * the sound counter and the pulse run as tweens started from the given time.
 */
#include "ui/NextMapBar.h"

#include "core/AudioController.h"
#include "core/GameManager.h"
#include "economy/GameBalance.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/tween/Shortcuts.h"
#include "platform/tween/Tween.h"
#include "platform/ui/UITweens.h"

namespace game {

namespace tw = engine::tween;

void NextMapBar::Describe(engine::Fields<NextMapBar>& f) {
  f.Field("progressBar", &NextMapBar::progressBar)
      .Field("menuSlider", &NextMapBar::menuSlider)
      .Field("nextMapIconMenu", &NextMapBar::nextMapIconMenu)
      .Field("nextMapIconWinScreen", &NextMapBar::nextMapIconWinScreen)
      .Field("mapsIcons", &NextMapBar::mapsIcons);
}

void NextMapBar::Start() {
  // Taken before a pulse can change it, because pulses start from this scale and grow relative to
  // it.
  originalScale = GetTransform()->LocalScale();
  UpdateIcon();
  GameManager* gm = GameManager::agent.Get();
  if (!gm) return;
  // The handler looks the bar up through GameManager when the event comes, so it captures no
  // pointer that could go stale.
  gm->onRestartEvent.AddListener(this, [] {
    GameManager* current = GameManager::agent.Get();
    NextMapBar* bar = current ? current->NextMapBar.Get() : nullptr;
    if (!bar) return;
    bar->UpdateIcon();
    bar->UpdateProgerssBar(0.0f);
  });
}

int NextMapBar::MapIconIndex(int castleLevel) {
  // Tiers count from 1 and icons from 0: if the next level lies in tier 3, the index is 2.
  return GameBalance::GetCurrentCastleLevel(castleLevel + 1) - 1;
}

void NextMapBar::UpdateIcon() {
  int index = MapIconIndex(GameManager::CastlLevel());
  if (index < 0 || index >= static_cast<int>(mapsIcons.size())) {
    if (!mapsIcons.empty()) engine::LogF("NextMapBar: no map icon for tier ", index + 1);
    return;
  }
  for (auto* icon : {nextMapIconMenu.Get(), nextMapIconWinScreen.Get()})
    if (icon) icon->sprite = mapsIcons[static_cast<size_t>(index)];
}

void NextMapBar::UpdateProgerssBar(float interpolationTime) {
  // The enemy castle does not keep its health yet: until it does the castle reads whole.
  UpdateProgerssBar(interpolationTime, 1.0f, 1.0f);
}

void NextMapBar::UpdateProgerssBar(float t, float health, float lastHealth) {
  if (menuSlider) menuSlider->SetValue(1.0f - health);
  if (progressBar) {
    if (t > 0.0f) {
      // The sliders hold the destroyed share: lastHealth 0.8 and health 0.5 move the bar from 0.2
      // to 0.5.
      progressBar->SetValue(1.0f - lastHealth);
      tw::Value(progressBar.Get(), 1.0f - health, t).SetEase(tw::Ease::Linear);
    } else {
      progressBar->SetValue(1.0f - health);
    }
  }
  if (t <= 0.0f) return;
  // One count per 0.15 s, so t = 1.5 gives 10 counts.
  int counts = engine::Mathf::RoundToInt(t / 0.15f);
  auto counter = std::make_shared<int>(0);
  tw::To([counter] { return *counter; }, [counter](int v) { *counter = v; }, counts, t)
      .SetEase(tw::Ease::Linear)
      .SetTarget(this)
      .OnUpdate([] { AudioController::PlaySFX(SFX_Type::HammerReach, 0.0f, true); });
  engine::Transform* self = GetTransform();
  self->SetLocalScale(originalScale);
  // An even number of Yoyo legs ends at originalScale; an odd one would leave the bar 15% larger.
  tw::Scale(self, originalScale * 1.15f, t / 3.0f).SetLoops(4, tw::LoopType::Yoyo).SetEase(tw::Ease::Linear);
}

void NextMapBar::SetProgressBar(bool value) {
  if (menuSlider) menuSlider->GetGameObject()->SetActive(value);
}

}  // namespace game
