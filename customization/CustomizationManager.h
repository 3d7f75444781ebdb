#pragma once
// Looks and vehicles. Stand-ins until subsystem 8 is built.

#include "platform/core/Component.h"

namespace game {

class CustomizationManager : public engine::Behaviour {
 public:
  void GetCurrentsCustomItems() {}
};

class VehicleManager : public engine::Behaviour {
 public:
  static inline engine::Ref<VehicleManager> agent;
  void Awake() override { agent.Reset(this); }
  void ResetMe() {}
};

}  // namespace game
