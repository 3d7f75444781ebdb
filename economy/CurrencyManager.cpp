#include "economy/CurrencyManager.h"

#include <climits>
#include <memory>
#include <string>
#include <utility>

#include "core/AudioController.h"
#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/core/Singleton.h"
#include "platform/tween/Tween.h"
#include "prefs/PlayerPrefsUtility.h"

namespace game {
namespace {

constexpr const char* kHammerKey = "HAMMER_COUNT";
// How long after its flight time the first hammer of a burst may land before the burst counts as
// interrupted.
constexpr float kLateLanding = 0.5f;

// A balance near the int limit stays at the limit instead of wrapping.
int SaturatingAdd(int a, int b) {
  long long sum = static_cast<long long>(a) + b;
  if (sum > INT_MAX) return INT_MAX;
  if (sum < INT_MIN) return INT_MIN;
  return static_cast<int>(sum);
}

// Adds to the balance as it is now, so hammers earned by other routes meanwhile are kept.
void Credit(int amount) {
  CurrencyManager::SetHammerCount(SaturatingAdd(CurrencyManager::HammerCount(), amount));
}

void ShowHammers(engine::ui::Text* counter, int value) {
  if (counter) counter->text = std::to_string(value);
}

}  // namespace

void CurrencyManager::Describe(engine::Fields<CurrencyManager>& f) {
  f.Field("hammerCounter", &CurrencyManager::hammerCounter)
      .Field("hammersBurstParticles", &CurrencyManager::hammersBurstParticles);
}

void CurrencyManager::Awake() {
  engine::ClaimSingleton(agent, this, engine::SingletonPolicy::TakeNewest);
}

void CurrencyManager::Start() {
  UpdateHammerCounter();
}

int CurrencyManager::HammerCount() {
  return PlayerPrefsUtility::GetEncryptedInt(kHammerKey, 0);
}

void CurrencyManager::SetHammerCount(int value) {
  PlayerPrefsUtility::SetEncryptedInt(kHammerKey, value);
  if (CurrencyManager* manager = agent.Get()) manager->UpdateHammerCounter();
}

void CurrencyManager::UpdateHammerCounter() {
  ShowHammers(hammerCounter.Get(), HammerCount());
}

float CurrencyManager::BurstRate(int amount) {
  return 15.0f + 85.0f * engine::Mathf::Clamp01(static_cast<float>(amount) / 500.0f);
}

void CurrencyManager::PlayHammersAnimation(float time, int amount, engine::Vector2 screenPosition,
                                           std::function<void()> onFinish) {
  engine::ui::UIParticleImage* burst = hammersBurstParticles.Get();
  if (!burst) {
    // Nothing to fly, but the hammers are still earned.
    engine::Log("CurrencyManager: no hammer burst image; counting the hammers up without it");
    AddHammerOverTime(time, amount);
    if (onFinish) engine::tween::DelayedCall(time, std::move(onFinish));
    return;
  }
  burst->Clear();
  burst->rateOverLifetime = BurstRate(amount);

  burst->onLastArrived.RemoveAllListeners();
  burst->onEachArrived.RemoveAllListeners();
  burst->onFirstArrived.RemoveAllListeners();
  burst->onStarted.RemoveAllListeners();
  if (onFinish) burst->onLastArrived.AddListener(std::move(onFinish));
  burst->onEachArrived.AddListener([] { AudioController::PlaySFX(SFX_Type::HammerReach); });
  engine::Ref<CurrencyManager> self(this);
  // Until the first hammer lands, a tween stands in for the count: a restart completing every
  // tween, a burst cleared or stopped by a newer one, or an image hidden mid-flight still pays,
  // once, when it completes.
  auto unpaid = std::make_shared<bool>(true);
  engine::tween::Tween standIn =
      engine::tween::DelayedCall(burst->flightTime + kLateLanding, [unpaid, amount] {
        if (std::exchange(*unpaid, false)) Credit(amount);
      });
  burst->onFirstArrived.AddListener([self, unpaid, standIn, time, amount]() mutable {
    if (!std::exchange(*unpaid, false)) return;
    standIn.Kill();
    if (self)
      self->AddHammerOverTime(time, amount);
    else
      Credit(amount);
  });
  burst->onStarted.AddListener([self, amount] {
    if (!self) return;
    // Only the pops matter; the counted value is thrown away.
    engine::tween::To([] { return 0; }, [](int) {}, amount, 0.5f)
        .SetEase(engine::tween::Ease::Linear)
        .SetTarget(self.Get())
        .OnUpdate([] { AudioController::PlaySFX(SFX_Type::HammerPop); });
  });

  burst->duration = time;
  burst->GetTransform()->SetPosition(engine::Vector3(screenPosition.x, screenPosition.y, 0.0f));
  burst->Play();
}

void CurrencyManager::AddHammerOverTime(float time, int amount) {
  int start = HammerCount();
  int target = SaturatingAdd(start, amount);
  engine::Ref<engine::ui::Text> counter = hammerCounter;
  // No target object: a count outlives its manager so hammers already shown are still paid.
  engine::tween::To([start] { return start; }, [counter](int v) { ShowHammers(counter.Get(), v); }, target,
                    time)
      .SetEase(engine::tween::Ease::Linear)
      .OnComplete([amount] { Credit(amount); });
}

}  // namespace game
