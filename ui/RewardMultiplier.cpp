/*
 * Swings a needle over the multiplier labels and turns its position into a gem amount. AnimateMe
 * starts an endless tween whose setter calls ShowAt, and ShowAt stores the label's index in
 * currentIndex. StopTween reads that index to hand the multiplier to UIManager, so what is paid is
 * what ShowAt last displayed.
 */
#include "ui/RewardMultiplier.h"

#include <string>

#include "platform/core/Math.h"
#include "ui/UIManager.h"

namespace game {

namespace tw = engine::tween;

void RewardMultiplier::Describe(engine::Fields<RewardMultiplier>& f) {
  f.Field("multiplierTextes", &RewardMultiplier::multiplierTextes)
      .Field("knots", &RewardMultiplier::knots)
      .Field("multipliers", &RewardMultiplier::multipliers)
      .Field("rewardButtonText", &RewardMultiplier::rewardButtonText)
      .Field("multiplierRoot", &RewardMultiplier::multiplierRoot)
      .Validate([](const RewardMultiplier& m) -> std::string {
        // Extra multipliers are accepted; too few would leave a label that ShowAt pays at the
        // fallback of 1.
        if (m.multipliers.size() < m.multiplierTextes.size())
          return "multipliers holds fewer entries than multiplierTextes has labels";
        return "";
      });
}

void RewardMultiplier::OnDestroy() {
  // The swing loops without end, so it has to be killed when its component goes.
  tween.Kill();
}

int RewardMultiplier::IndexAt(float v, int labels) {
  // Rounded half to even: with five labels v = 0.125 still reads the first, 0.375 the middle.
  return engine::Mathf::RoundToInt(static_cast<float>(labels - 1) * v);
}

void RewardMultiplier::ShowAt(float v) {
  for (auto& label : multiplierTextes)
    if (label) label->GetTransform()->SetLocalScale(engine::Vector3(1.0f));
  int labels = static_cast<int>(multiplierTextes.size());
  // With no labels the upper bound would be -1; max keeps it at 0, and the size checks below then
  // skip the label.
  currentIndex = engine::Mathf::Clamp(IndexAt(v, labels), 0, std::max(0, labels - 1));
  auto i = static_cast<size_t>(currentIndex);
  if (i < multiplierTextes.size() && multiplierTextes[i])
    multiplierTextes[i]->GetTransform()->SetLocalScale(engine::Vector3(1.4f));
  int multiplier = i < multipliers.size() ? multipliers[i] : 1;
  int gems = UIManager::agent ? UIManager::agent->totalGemsAmount : 0;
  if (rewardButtonText) rewardButtonText->text = std::to_string(gems * multiplier);
  // The angle runs from 41 degrees at v = 0 through 0 at v = 0.5 to -41 at v = 1.
  if (knots)
    knots->SetLocalEulerAngles(engine::Vector3(0.0f, 0.0f, 41.0f - 82.0f * engine::Mathf::Clamp01(v)));
}

void RewardMultiplier::AnimateMe() {
  if (multiplierRoot) multiplierRoot->SetActive(true);
  tween.Kill();
  // Both lambdas share this value, which must live on after AnimateMe returns.
  auto value = std::make_shared<float>(0.0f);
  engine::Ref<RewardMultiplier> self(this);
  tween = tw::To([value] { return *value; },
                 [value, self](float v) {
                   *value = v;
                   if (self) self->ShowAt(v);
                 },
                 1.0f, 1.5f)
              .SetEase(tw::Ease::InOutQuad)
              .SetLoops(-1, tw::LoopType::Yoyo)
              .SetTarget(this);
}

void RewardMultiplier::StopTween() {
  auto i = static_cast<size_t>(currentIndex);
  // An index without a multiplier leaves currentMultiplier as it was.
  if (UIManager::agent && i < multipliers.size()) UIManager::agent->currentMultiplier = multipliers[i];
  tween.Pause();
}

float RewardMultiplier::GetObjectRotation(const engine::Transform* obj) {
  float z = obj ? obj->LocalEulerAngles().z : 0.0f;
  // Maps angles above 180 to negative ones, so 319 reads as -41, while 180 itself stays.
  return z > 180.0f ? z - 360.0f : z;
}

}  // namespace game
