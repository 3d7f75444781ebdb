#pragma once
// The upgrades of the menu (scale, speed, force, then income) and the entry point of their
// buttons and of their video rewards. Their levels are read all over the game through the level
// getters below, which read the store each time.

#include <vector>

#include "economy/Upgrade.h"
#include "platform/core/Component.h"
#include "platform/core/Fields.h"

namespace game {

class CharacterManager;

class UpgradeManager : public engine::Behaviour {
 public:
  // The instance the runner and the figure read the levels from.
  static inline engine::Ref<UpgradeManager> agent;

  // In UpgradeType order (0 scale, 1 speed, 2 force), the income upgrade after them.
  std::vector<Upgrade> upgrades;

  StoredUpgradeLevel scaleLevel{"SCALE_LVL"};
  StoredUpgradeLevel speedLevel{"SPEED_LVL"};
  StoredUpgradeLevel forceLevel{"FORCE_LVL"};
  StoredUpgradeLevel scoreMultiplierLevel{"SCORE_LVL"};

  // Initialises every upgrade; the first run also subscribes OnRestart to the game's restart.
  // The UI reset runs it again at every soft reset to refresh the labels.
  void Start() override;
  // The menu button of upgrade `type` (its index in `upgrades`).
  void BuyUpgrade(int type);
  // The video rewards: `forced` levels are free.
  void BuyUpgrade(UpgradeType type, bool forced, int count);
  // The gems may have changed during the level.
  void OnRestart();
  void OnReset() {}
  CharacterManager* characterManager() const;

  static void Describe(engine::Fields<UpgradeManager>& f);

 protected:
  void Awake() override;

 private:
  // One level of `upgrades[index]`, then every video offer checked again.
  void Buy(int index, bool forced, int count);
  void CheckAllOffers();
  bool subscribed_ = false;
};

}  // namespace game
