#pragma once
// Stand-in until the economy is built: keeps the singleton and the scale and speed levels the run reads.

#include "platform/core/Component.h"
#include "platform/core/Singleton.h"

namespace game {

class UpgradeManager : public engine::Behaviour {
 public:
  static inline engine::Ref<UpgradeManager> agent;
  int scaleLevel = 1;
  int speedLevel = 1;
  void Awake() override { engine::ClaimSingleton(agent, this, engine::SingletonPolicy::TakeNewest); }
};

}  // namespace game
