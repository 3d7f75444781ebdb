/*
 * Holds the small state changes behind the runner's calls: ending power-ups clears fever and
 * invincibility, and engaging a finish sets the game manager's isFinish. A missing manager is
 * skipped, though the counter still rises.
 */
#include "runners/RunnerStandIns.h"

#include "core/GameManager.h"
#include "runners/CharacterManager.h"

namespace game {

void PowerUpsController::DisablePowerUps() {
  isFever = false;
  ++disabled;
  if (auto* manager = GetComponent<CharacterManager>()) manager->isInvincible = false;
}

void FinishHandler::Engage() {
  ++engaged;
  if (GameManager::agent) GameManager::agent->isFinish = true;
}

void CostumePuppet::Describe(engine::Fields<CostumePuppet>& f) {
  f.Field("my_skin_id", &CostumePuppet::my_skin_id);
}

}  // namespace game
