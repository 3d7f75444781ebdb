/*
 * Ties four service components to the registry under strings equal to their class names; data that
 * uses a name depends on its string staying the same.
 */
#include "services/Register.h"

#include "platform/core/ComponentRegistry.h"
#include "services/Ads_Manager.h"
#include "services/AnalitycsManager.h"
#include "services/PmNotificationManager.h"
#include "services/RewardedVideoManager.h"

namespace game {

void RegisterServicesComponents() {
  auto& r = engine::ComponentRegistry::Get();
  r.Register<AnalitycsManager>("AnalitycsManager");
  r.Register<Ads_Manager>("Ads_Manager");
  r.Register<RewardedVideoManager>("RewardedVideoManager");
  r.Register<PmNotificationManager>("PmNotificationManager");
}

}  // namespace game
