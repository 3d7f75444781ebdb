#pragma once
// Base of the components that read a spline (followers, meshes, tubes): the spline they read, and
// the calls the spline module makes on them when that spline is rebuilt.

#include "platform/core/Component.h"
#include "platform/spline/SplineComputer.h"

namespace engine {

class SplineUser : public Behaviour {
 public:
  Ref<SplineComputer> spline;

  // Asks for BuildNow() at the end of this frame (several asks build once).
  void ScheduleBuild();

 protected:
  friend class SplineUpdater;
  // Derived classes that override Awake call this one first.
  void Awake() override;
  // The spline was rebuilt (end of the frame, or RebuildImmediate).
  virtual void OnSplineRebuilt() {}
  // The work ScheduleBuild() deferred.
  virtual void BuildNow() {}

 private:
  bool buildQueued_ = false;
};

}  // namespace engine
