// The run HUD of the hub: level numbers, sliders, the gems and the key that fly into their
// counters, and the power-up countdowns.

#include <algorithm>
#include <string>

#include "core/AudioController.h"
#include "platform/core/Log.h"
#include "platform/core/PlayerPrefs.h"
#include "platform/tween/Shortcuts.h"
#include "platform/tween/Tween.h"
#include "platform/ui/UITweens.h"
#include "ui/UIManager.h"

namespace game {

namespace tw = engine::tween;

namespace {
constexpr float kFlightTime = 0.65f;
constexpr float kKeyBarShown = 2.5f;
}  // namespace

engine::Vector3 UIManager::ScreenPointOf(const engine::Vector3& world) const {
  if (!camera) return world;
  engine::Vector3 p = camera->WorldToScreenPoint(world);
  return {p.x, p.y, 0.0f};
}

void UIManager::SetSlider(SliderType type, float value) {
  if (type == SliderType::LevelSlider) levelSlider = value;
  auto i = static_cast<size_t>(type);
  engine::ui::Slider* slider = i < _sliders.size() ? _sliders[i].Get() : nullptr;
  if (!slider) return;
  if (!slider->GetGameObject()->ActiveSelf()) slider->GetGameObject()->SetActive(true);
  slider->SetValue(value);
}

void UIManager::SetSlider(SliderType type, bool activeStatus) {
  auto i = static_cast<size_t>(type);
  engine::ui::Slider* slider = i < _sliders.size() ? _sliders[i].Get() : nullptr;
  if (slider) slider->GetGameObject()->SetActive(activeStatus);
}

void UIManager::CreateScreenDiamond(const engine::Vector3& wordPosition) {
  AudioController::PlaySFX(SFX_Type::CollectGem, 0.0f, true);
  ++collectedGems;
  if (currentScreenGemIndex < 0 || currentScreenGemIndex >= static_cast<int>(screenGems.size())) {
    // Every image is in flight: this gem is counted at once, and the pool starts over.
    AddGems(1, true);
    currentScreenGemIndex = 0;
    return;
  }
  engine::ui::Image* gem = screenGems[static_cast<size_t>(currentScreenGemIndex++)].Get();
  if (!gem) {
    AddGems(1, true);
    return;
  }
  gem->GetGameObject()->SetActive(true);
  engine::Transform* t = gem->GetTransform();
  t->SetPosition(ScreenPointOf(wordPosition));
  engine::Vector3 target = diamondCounter ? diamondCounter->Position() : t->Position();
  engine::Ref<UIManager> self(this);
  engine::Ref<engine::ui::Image> image(gem);
  tw::Move(t, target, kFlightTime).SetEase(tw::Ease::InOutQuad).OnComplete([self, image] {
    if (self) self->AddGems(1, true);
    if (image) image->GetGameObject()->SetActive(false);
  });
}

void UIManager::AddKey(const engine::Vector3& worldPosition) {
  engine::GameObject* icon = key.Get();
  engine::Transform* bar = icon ? icon->GetTransform()->Parent() : nullptr;
  if (bar) bar->GetGameObject()->SetActive(true);
  int count = std::min(engine::Mathf::Clamp(engine::PlayerPrefs::GetInt("KEYS_COUNT", 0), 0, 3) + 1, 3);
  engine::PlayerPrefs::SetInt("KEYS_COUNT", count);
  if (icon) {
    icon->SetActive(true);
    icon->GetTransform()->SetPosition(ScreenPointOf(worldPosition));
    auto slot = static_cast<size_t>(count - 1);
    engine::Ref<engine::ui::Image> target(slot < keys.size() ? keys[slot].Get() : nullptr);
    engine::Vector3 to = target ? target->GetTransform()->Position() : icon->GetTransform()->Position();
    engine::Ref<engine::GameObject> alive(icon);
    tw::Move(icon->GetTransform(), to, kFlightTime).SetEase(tw::Ease::InOutQuad).OnComplete([alive, target] {
      if (target) target->color = engine::Color(1.0f, 1.0f, 1.0f, 1.0f);
      if (alive) alive->SetActive(false);
    });
  }
  if (!bar) return;
  // A second key within the time keeps the bar up for its own full time.
  engine::Ref<engine::GameObject> barObject(bar->GetGameObject());
  tw::Kill(tw::TweenId("key_bar_hide"), false);
  tw::DelayedCall(kKeyBarShown, [barObject] {
    if (barObject) barObject->SetActive(false);
  }).SetId(tw::TweenId("key_bar_hide"));
}

void UIManager::SetLevelText(int level) {
  levelText = level;
  if (from) from->text = std::to_string(level);
  // Wide, so the last level a store can hold still shows its successor.
  if (to) to->text = std::to_string(static_cast<long long>(level) + 1);
}

void UIManager::SetMotorButton(bool status) {
  if (motorButton) motorButton->SetActive(status);
}

void UIManager::HandleStartWithMoto() {
  // The shop room is not part of the scene yet, so it is never open here; its close button is
  // raised only while it shows.
  if (closeShopButton && closeShopButton->GetGameObject()->ActiveInHierarchy() && screenController &&
      screenController->currentScreen == ScreenType::ShopRoom)
    closeShopButton->Invoke();
}

void UIManager::ShowPowerUpIcon(float time, PowerUps kind) {
  int type = static_cast<int>(kind);
  if (type < 0 || type >= static_cast<int>(powerUpIcons.size()) || !powerUpIcons[static_cast<size_t>(type)]) {
    engine::LogF("UIManager: no power-up icon for kind ", type);
    return;
  }
  engine::ui::Image* icon = powerUpIcons[static_cast<size_t>(type)].Get();
  engine::Transform* frame = icon->GetTransform()->Parent();
  if (!frame) return;
  // A second countdown of the same kind replaces the first: the first drain would hide the icon
  // while the second runs, and a second pulse would start from the pulsed scale.
  std::string id = "powerup_icon_" + std::to_string(type);
  std::string pulseId = id + "_pulse";
  powerUpScales_.resize(powerUpIcons.size(), engine::Vector3(1.0f));
  engine::Vector3& scale = powerUpScales_[static_cast<size_t>(type)];
  tw::Kill(tw::TweenId(id), false);
  if (tw::Kill(tw::TweenId(pulseId), false) > 0)
    frame->SetLocalScale(scale);
  else
    scale = frame->LocalScale();
  frame->GetGameObject()->SetActive(true);
  tw::Scale(frame, scale * 1.1f, 0.5f).SetLoops(-1, tw::LoopType::Yoyo).SetId(tw::TweenId(pulseId));
  icon->fillAmount = 1.0f;
  engine::Ref<engine::Transform> alive(frame);
  tw::FillAmount(icon, 0.0f, time)
      .From(1.0f)
      .SetEase(tw::Ease::Linear)
      .SetId(tw::TweenId(id))
      .OnComplete([alive, scale = scale] {
        if (!alive) return;
        alive->GetGameObject()->SetActive(false);
        alive->SetLocalScale(scale);
      });
}

void UIManager::DisablePowerupIcons() {
  for (auto& icon : powerUpIcons) {
    engine::Transform* frame = icon ? icon->GetTransform()->Parent() : nullptr;
    if (frame) frame->GetGameObject()->SetActive(false);
  }
}

}  // namespace game
