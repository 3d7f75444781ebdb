#pragma once
// Stand-in until the analytics reporting is built: keeps the singleton, the A/B switch and design events.

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Singleton.h"
#include "platform/services/Services.h"

namespace game {

class AnalitycsManager : public engine::Behaviour {
 public:
  static inline engine::Ref<AnalitycsManager> agent;
  // 0 (default) also allows the offline-earnings screen; 1 runs only while a finger is down and
  // shows the alternative objects; 2 swaps in level overrides.
  static inline int abTestValue = 0;
  void Awake() override { engine::ClaimSingleton(agent, this, engine::SingletonPolicy::KeepFirst); }
  static void InitializeAnalitycsCallback() {}
  static void OnGameStart() {}
  static void OnGameLost() {}
  static void OnGameFinish() {}
  static void DesignEvent(const std::string& id) { engine::Services::Analytics().AddDesignEvent(id); }
};

}  // namespace game
