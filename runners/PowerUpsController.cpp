#include "runners/PowerUpsController.h"

#include "runners/CharacterManager.h"

namespace game {

void PowerUpsController::DisablePowerUps() {
  isFever = false;
  ++disabled;
  if (auto* manager = GetComponent<CharacterManager>()) manager->isInvincible = false;
}

}  // namespace game
