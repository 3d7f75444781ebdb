#pragma once
// The castle builder. Stand-in until the economy is built: it keeps whether the builder is open and
// whether every castle is unlocked.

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
