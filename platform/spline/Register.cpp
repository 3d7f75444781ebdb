/*
 * Enters the spline components in the shared registry. Authored data finds them by these strings,
 * so renaming one breaks data that still uses the old name.
 */
#include "platform/spline/Register.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/spline/SplineComputer.h"
#include "platform/spline/SplineFollower.h"
#include "platform/spline/SplineMesh.h"
#include "platform/spline/SplineTube.h"

namespace engine {

void RegisterSplineComponents() {
  ComponentRegistry& r = ComponentRegistry::Get();
  r.Register<SplineComputer>("SplineComputer");
  r.Register<SplineFollower>("SplineFollower");
  r.Register<SplineMesh>("SplineMesh");
  r.Register<SplineTube>("SplineTube");
}

}  // namespace engine
