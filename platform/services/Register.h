#pragma once

namespace engine {
// Registers the component types of the services module by name (AutoQualityChooser,
// TrajectoryLauncher).
void RegisterServicesComponents();
}  // namespace engine
