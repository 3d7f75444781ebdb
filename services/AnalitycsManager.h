#pragma once
// The analytics relay and the rewarded-video service. Stand-ins until subsystem 9 is built; the
// game-wide A/B switch lives here already because start-up writes it.

#include <string>

#include "platform/core/Component.h"
#include "platform/services/Services.h"

namespace game {

class AnalitycsManager : public engine::Behaviour {
 public:
  static inline engine::Ref<AnalitycsManager> agent;
  // 0 (default) also allows the offline-earnings screen; 1 runs only while a finger is down and
  // shows the alternative objects; 2 swaps in level overrides.
  static inline int abTestValue = 0;
  void Awake() override {
    if (!agent) agent.Reset(this);
  }
  static void InitializeAnalitycsCallback() {}
  static void OnGameStart() {}
  static void OnGameLost() {}
  static void OnGameFinish() {}
  static void DesignEvent(const std::string& id) { engine::Services::Analytics().AddDesignEvent(id); }
};

class Ads_Manager : public engine::Behaviour {
 public:
  static inline engine::Ref<Ads_Manager> agent;
  static inline bool onMoto = false;
  static inline bool collectedSkin = false;
  static inline bool collectedSkate = false;
  static inline bool initialized = false;
  static void Initialize() { initialized = true; }
};

class RewardedVideoManager : public engine::Behaviour {
 public:
  static inline engine::Ref<RewardedVideoManager> agent;
  void Awake() override { agent.Reset(this); }
  void ResetMe() {}
};

}  // namespace game
