#pragma once
// Stand-in until the economy is built: keeps whether the castle builder is open and all castles unlocked.

#include "platform/core/Component.h"

namespace game {

class CastleScript : public engine::Behaviour {
 public:
  bool isOpen = false;
  bool allCastlesUnlocked = false;
  void OpenCastleBuilder(bool /*isPreview*/) { isOpen = true; }
  bool HasAllCastlesUnlocked() const { return allCastlesUnlocked; }
};

}  // namespace game
