#pragma once
// Stand-in until the economy is built: keeps the singleton and the stored hammer count's read and write.

#include "platform/core/Component.h"
#include "platform/core/Singleton.h"
#include "prefs/PlayerPrefsUtility.h"

namespace game {

class CurrencyManager : public engine::Behaviour {
 public:
  static inline engine::Ref<CurrencyManager> agent;
  void Awake() override { engine::ClaimSingleton(agent, this, engine::SingletonPolicy::TakeNewest); }
  // The hammer balance is the encrypted preference "HAMMER_COUNT".
  static int HammerCount() { return PlayerPrefsUtility::GetEncryptedInt("HAMMER_COUNT", 0); }
  static void SetHammerCount(int value) { PlayerPrefsUtility::SetEncryptedInt("HAMMER_COUNT", value); }
};

}  // namespace game
