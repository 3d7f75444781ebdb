/*
 * Adds the frame's delta time while the game manager's character is playing; without a manager or
 * character the count stands still.
 */
#include "runners/LevelTimer.h"

#include "core/GameManager.h"
#include "platform/core/Time.h"
#include "runners/CharacterManager.h"

namespace game {

void LevelTimer::Update() {
  GameManager* gm = GameManager::agent.Get();
  if (gm && gm->characterManager && gm->characterManager->isPlaying) time += engine::Time::DeltaTime();
}

}  // namespace game
