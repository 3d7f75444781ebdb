#pragma once
// The castle builder and the hammer balance. Stand-ins until the economy is built.

#include "platform/core/Component.h"
#include "prefs/PlayerPrefsUtility.h"

namespace game {

class CastleScript : public engine::Behaviour {
 public:
  bool isOpen = false;
  bool allCastlesUnlocked = false;
  void OpenCastleBuilder(bool /*isPreview*/) { isOpen = true; }
  bool HasAllCastlesUnlocked() const { return allCastlesUnlocked; }
};

class CurrencyManager : public engine::Behaviour {
 public:
  static inline engine::Ref<CurrencyManager> agent;
  void Awake() override { agent.Reset(this); }
  // The hammer balance is the encrypted preference "HAMMER_COUNT".
  static int HammerCount() { return PlayerPrefsUtility::GetEncryptedInt("HAMMER_COUNT", 0); }
  static void SetHammerCount(int value) { PlayerPrefsUtility::SetEncryptedInt("HAMMER_COUNT", value); }
};

class UpgradeManager : public engine::Behaviour {
 public:
  static inline engine::Ref<UpgradeManager> agent;
  int scaleLevel = 1;
  int speedLevel = 1;
  void Awake() override { agent.Reset(this); }
};

}  // namespace game
