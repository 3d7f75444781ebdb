/*
 * Adds the quality chooser and the trajectory launcher to the shared registry, where
 * AutoQualityChooser::Instance() also looks up its holder's name.
 */
#include "platform/services/Register.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/services/QualityChooser.h"
#include "platform/services/Trajectory.h"

namespace engine {

void RegisterServicesComponents() {
  auto& registry = ComponentRegistry::Get();
  registry.Register<AutoQualityChooser>("AutoQualityChooser");
  registry.Register<TrajectoryLauncher>("TrajectoryLauncher");
}

}  // namespace engine
