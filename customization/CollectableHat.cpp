/*
 * Picks the hat a pickup offers and hands it to the figure on collection. Start asks the
 * customization manager for the hat and shows its model; CollectHat then reports and puts on that
 * same hatID, so Start has to run first. Without a manager or a hat to win, the pickup hides
 * itself.
 */
#include "customization/CollectableHat.h"

#include <algorithm>

#include "core/GameManager.h"
#include "customization/CustomizationManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/PlayerPrefs.h"
#include "ui/UIManager.h"

namespace game {

CustomizationManager* CollectableHat::Manager() {
  return GameManager::agent ? GameManager::agent->CustomizationManager.Get() : nullptr;
}

void CollectableHat::Start() {
  CustomizationManager* manager = Manager();
  hatID = manager ? manager->GetHatUnlockId() : -1;
  if (hatID == -1) {
    GetGameObject()->SetActive(false);
    return;
  }
  // With no models `last` would be -1, an invalid upper limit for the clamp below.
  if (hatsToUnlock.empty()) return;
  if (hatsToUnlock[0]) hatsToUnlock[0]->SetActive(false);
  int last = static_cast<int>(hatsToUnlock.size()) - 1;
  // Hat 8 shows entry 2. An index outside the list changes only the model shown; hatID stays the
  // hat that is won.
  int model = hatID - CustomizationManager::kFirstTrackHat;
  if (model < 0 || model > last) {
    engine::Log("CollectableHat " + GetGameObject()->name + ": no model for hat " + std::to_string(hatID) +
                "; showing model " + std::to_string(std::clamp(model, 0, last)));
    model = std::clamp(model, 0, last);
  }
  if (auto& shown = hatsToUnlock[static_cast<size_t>(model)]) shown->SetActive(true);
}

void CollectableHat::CollectHat() {
  if (collected) return;
  // Set before anything else, so a repeated touch neither reports nor dresses twice.
  collected = true;
  if (UIManager::agent) UIManager::agent->ReportHatOffer(hatID);
  GetGameObject()->SetActive(false);
  if (CustomizationManager* manager = Manager())
    manager->SetCharacterHat(hatID, manager->SelectedHatId(), true);
}

void CollectableHat::Describe(engine::Fields<CollectableHat>& f) {
  f.Field("hatID", &CollectableHat::hatID)
      .Field("hatsToUnlock", &CollectableHat::hatsToUnlock)
      .Field("collected", &CollectableHat::collected)
      .Method("CollectHat", &CollectableHat::CollectHat);
}

}  // namespace game
