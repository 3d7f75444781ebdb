#include "finishes/IslandLoot.h"

#include "core/GameManager.h"

namespace game {

// Nothing is raided yet: the level end pays no loot on top of the siege.
void IslandLoot::Activate() {
  GameManager::raidLootAmount = 0;
}

}  // namespace game
