#pragma once
// Looks and vehicles. Stand-ins until subsystem 8 is built.

#include "platform/core/Component.h"

namespace game {

class CustomizationManager : public engine::Behaviour {
 public:
  void GetCurrentsCustomItems() {}
  void UpdateCharacterSkin() {}
};

class VehicleManager : public engine::Behaviour {
 public:
  static inline engine::Ref<VehicleManager> agent;
  void Awake() override { agent.Reset(this); }
  int startWithVehicleRequests = 0;
  void ResetMe() {}
  int temporaryVehicles = 0;
  void WatchedRewarderVideoToStartWithVeh() { ++startWithVehicleRequests; }
  void EquipTomporaryVehicle(int /*VehicleType*/) { ++temporaryVehicles; }
};

}  // namespace game
