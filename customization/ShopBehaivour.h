#pragma once
// Stand-in until the shop room is built: counts the video unlocks the rewarded placements pay.

#include "platform/core/Component.h"

namespace game {

class ShopBehaivour : public engine::Behaviour {
 public:
  int tryToUnlockCalls = 0;
  int lastUnlockedId = -1;
  void TryToUnlock() { ++tryToUnlockCalls; }
  void UnlockCharacterWithID(int id) { lastUnlockedId = id; }
};

}  // namespace game
