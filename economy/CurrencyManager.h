#pragma once
// The hammer balance (the castle builder's currency), its counter label and the burst of hammer
// icons that flies into the counter when hammers are earned.
//
// The balance is the encrypted preference "HAMMER_COUNT", saved with the other preferences at the
// level restart. It changes only through SetHammerCount, also while no manager is in the scene;
// the counter label and the burst image are optional, so a scene without them still pays.

#include <functional>

#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "platform/core/Geometry.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIParticleImage.h"

namespace game {

class CurrencyManager : public engine::Behaviour {
 public:
  static inline engine::Ref<CurrencyManager> agent;

  engine::Ref<engine::ui::Text> hammerCounter;
  engine::Ref<engine::ui::UIParticleImage> hammersBurstParticles;

  static int HammerCount();
  // Writes the balance, then refreshes the counter of the manager in the scene.
  static void SetHammerCount(int value);

  // Writes the balance into the counter as a plain decimal number.
  void UpdateHammerCounter();
  // The hammer burst of the level-end collect: icons fly from `screenPosition` into the counter
  // over `time` seconds; the first to land starts AddHammerOverTime, the last calls `onFinish`.
  // A burst interrupted before its first hammer lands (a restart, a newer burst) pays at once.
  void PlayHammersAnimation(float time, int amount, engine::Vector2 screenPosition,
                            std::function<void()> onFinish);
  // Counts the label up by `amount` over `time` seconds and credits the balance when the count
  // completes, also when a restart completes it early; a count killed without completing pays
  // nothing.
  void AddHammerOverTime(float time, int amount);

  // Particles per second of a burst of `amount` hammers: 15, rising to 100 from 500 hammers on.
  static float BurstRate(int amount);

  static void Describe(engine::Fields<CurrencyManager>& f);

 protected:
  void Awake() override;
  void Start() override;
};

}  // namespace game
