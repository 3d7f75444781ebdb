/*
 * Routes menu taps and video rewards to the right entry of the upgrade list and keeps the buttons'
 * offers in step with the gems. Start refreshes the entries from the store and hooks the game's
 * restart. Both public purchase calls pass through Buy, which checks the index and then rechecks
 * every offer.
 */
#include "economy/UpgradeManager.h"

#include <string>

#include "core/GameManager.h"
#include "platform/core/Log.h"
#include "platform/core/Singleton.h"
#include "runners/CharacterManager.h"

namespace game {

void UpgradeManager::Describe(engine::Fields<UpgradeManager>& f) {
  f.Field("upgrades", &UpgradeManager::upgrades);
  // BuyUpgrade is overloaded; the cast picks the version with one int, which is the one buttons
  // call by name.
  f.Method("BuyUpgrade", static_cast<void (UpgradeManager::*)(int)>(&UpgradeManager::BuyUpgrade))
      .Method("OnRestart", &UpgradeManager::OnRestart)
      .Method("OnReset", &UpgradeManager::OnReset);
  f.Validate([](const UpgradeManager& m) -> std::string {
    for (size_t i = 0; i < m.upgrades.size(); ++i) {
      const Upgrade& u = m.upgrades[i];
      // Without an ID the level key would be just "_LVL", shared by every such upgrade.
      if (u.upgradeID.empty()) return "upgrades[" + std::to_string(i) + "] has no upgradeID";
      if (u.maxLevel < 0) return "upgrades[" + std::to_string(i) + "] has a negative maxLevel";
    }
    return "";
  });
}

void UpgradeManager::Awake() {
  engine::ClaimSingleton(agent, this, engine::SingletonPolicy::TakeNewest);
}

void UpgradeManager::Start() {
  for (Upgrade& u : upgrades) u.InitializeMe();
  // Start runs again at every soft reset; one subscription is enough. A scene without a game
  // manager yet subscribes at the first run that finds one.
  if (!subscribed_ && GameManager::agent) {
    GameManager::agent->onRestartEvent.AddListener(this, [this] { OnRestart(); });
    subscribed_ = true;
  }
}

void UpgradeManager::BuyUpgrade(int type) {
  Buy(type, false, 1);
}

void UpgradeManager::BuyUpgrade(UpgradeType type, bool forced, int count) {
  Buy(static_cast<int>(type), forced, count);
  if (type == UpgradeType::upgrade_scale)
    if (CharacterManager* player = characterManager()) player->UpdateScale();
}

void UpgradeManager::Buy(int index, bool forced, int count) {
  // The index is a plain int because the income upgrade has no UpgradeType value: in a list of
  // four it is 3, and 4 is refused.
  if (index < 0 || index >= static_cast<int>(upgrades.size())) {
    engine::Log("UpgradeManager: no upgrade " + std::to_string(index) + " (" +
                std::to_string(upgrades.size()) + " in the list); the tap is ignored");
    return;
  }
  upgrades[static_cast<size_t>(index)].BuyUpgrade(forced, count);
  // The upgrades share one purse. With 100 gems and two prices of 60, buying one leaves 40, so the
  // other must switch to its video offer.
  CheckAllOffers();
}

void UpgradeManager::OnRestart() {
  CheckAllOffers();
}

void UpgradeManager::CheckAllOffers() {
  for (Upgrade& u : upgrades) u.CheckIfShouldActivateRV();
}

CharacterManager* UpgradeManager::characterManager() const {
  return GameManager::Player();
}

}  // namespace game
