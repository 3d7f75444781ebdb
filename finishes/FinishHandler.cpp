#include "finishes/FinishHandler.h"

#include "core/GameManager.h"

namespace game {

void FinishHandler::Engage() {
  ++engaged;
  if (GameManager::agent) GameManager::agent->isFinish = true;
}

}  // namespace game
