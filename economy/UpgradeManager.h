#pragma once
// Stand-in until the economy is built: keeps the singleton and the scale and speed levels the run reads.

#include "economy/UpgradeType.h"
#include "platform/core/Component.h"
#include "platform/core/Singleton.h"

namespace game {

class UpgradeManager : public engine::Behaviour {
 public:
  static inline engine::Ref<UpgradeManager> agent;
  int scaleLevel = 1;
  int speedLevel = 1;
  // Forced levels a video paid for, by type.
  int forcedLevels[3] = {0, 0, 0};
  void BuyUpgrade(UpgradeType type, bool forced, int count) {
    if (forced && count > 0) ++forcedLevels[static_cast<int>(type)];
  }
  void Awake() override { engine::ClaimSingleton(agent, this, engine::SingletonPolicy::TakeNewest); }
};

}  // namespace game
