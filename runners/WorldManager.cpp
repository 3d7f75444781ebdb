/*
 * Hides every world before checking the index, so a bad index or an empty slot leaves none shown.
 */
#include "runners/WorldManager.h"

#include "platform/core/Log.h"

namespace game {

void WorldManager::SetWorld(int worldID) {
  for (auto& world : worlds)
    if (world) world->SetActive(false);
  if (worldID < 0 || worldID >= static_cast<int>(worlds.size()) || !worlds[static_cast<size_t>(worldID)]) {
    engine::LogF("WorldManager: no world ", worldID, " of ", worlds.size());
    return;
  }
  worlds[static_cast<size_t>(worldID)]->SetActive(true);
}

}  // namespace game
