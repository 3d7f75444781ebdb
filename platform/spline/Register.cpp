#include "platform/spline/Register.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/spline/SplineComputer.h"
#include "platform/spline/SplineFollower.h"
#include "platform/spline/SplineMesh.h"
#include "platform/spline/TubeGenerator.h"

namespace engine {

void RegisterSplineComponents() {
  ComponentRegistry& r = ComponentRegistry::Get();
  r.Register<SplineComputer>("SplineComputer");
  r.Register<SplineFollower>("SplineFollower");
  r.Register<SplineMesh>("SplineMesh");
  r.Register<TubeGenerator>("TubeGenerator");
}

}  // namespace engine
