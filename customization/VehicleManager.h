#pragma once
// Stand-in until the customization is built: keeps the singleton and counts vehicle requests and equips.

#include "platform/core/Component.h"
#include "platform/core/Singleton.h"

namespace game {

class VehicleManager : public engine::Behaviour {
 public:
  static inline engine::Ref<VehicleManager> agent;
  void Awake() override { engine::ClaimSingleton(agent, this, engine::SingletonPolicy::TakeNewest); }
  int startWithVehicleRequests = 0;
  void ResetMe() {}
  int temporaryVehicles = 0;
  void WatchedRewarderVideoToStartWithVeh() { ++startWithVehicleRequests; }
  void EquipTomporaryVehicle(int /*VehicleType*/) { ++temporaryVehicles; }
};

}  // namespace game
