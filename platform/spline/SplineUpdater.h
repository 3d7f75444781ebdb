#pragma once
// The per-runtime side of the spline module: rebuilds the splines and builds the meshes asked for
// during the frame once, at the end of the frame, and knows every spline user to notify.

#include <vector>

#include "platform/core/Object.h"

namespace engine {

class SplineComputer;
class SplineUser;

class SplineUpdater {
 public:
  // The updater of the current runtime (created and hooked on first use), or null without one.
  static SplineUpdater* Get();

  void AddUser(SplineUser* user);
  void ScheduleRebuild(SplineComputer* spline);
  void ScheduleBuild(SplineUser* user);
  // Calls OnSplineRebuilt on every live user that reads `spline`.
  void NotifyUsers(const SplineComputer* spline);

 private:
  void EndOfFrame();

  bool hooked_ = false;
  std::vector<Ref<SplineUser>> users_;
  std::vector<Ref<SplineComputer>> pendingSplines_;
  std::vector<Ref<SplineUser>> pendingBuilds_;
};

}  // namespace engine
