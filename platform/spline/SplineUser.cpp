/*
 * Gathers the frame's spline changes and mesh builds and runs them at the end of the frame. Users
 * register in Awake() and queue themselves through ScheduleBuild(); EndOfFrame() rebuilds the
 * splines, whose users may queue builds, then runs the builds.
 */
#include "platform/spline/SplineUser.h"

#include <algorithm>

#include "platform/core/Runtime.h"
#include "platform/spline/SplineUpdater.h"

namespace engine {

void SplineUser::Awake() {
  if (SplineUpdater* updater = SplineUpdater::Get()) updater->AddUser(this);
}

void SplineUser::ScheduleBuild() {
  // The flag stands in for a search of the queue.
  if (buildQueued_) return;
  if (SplineUpdater* updater = SplineUpdater::Get()) {
    buildQueued_ = true;
    updater->ScheduleBuild(this);
  } else {
    // Without a runtime there is no end of frame to wait for.
    BuildNow();
  }
}

SplineUpdater* SplineUpdater::Get() {
  Runtime* runtime = Runtime::Current();
  if (!runtime) return nullptr;
  SplineUpdater& updater = runtime->Service<SplineUpdater>();
  if (!updater.hooked_) {
    // Keeps later calls from adding a second hook.
    updater.hooked_ = true;
    runtime->AddHook(Phase::EndOfFrame, [&updater] { updater.EndOfFrame(); });
  }
  return &updater;
}

void SplineUpdater::AddUser(SplineUser* user) {
  std::erase_if(users_, [](const Ref<SplineUser>& u) { return !u; });
  if (std::find(users_.begin(), users_.end(), user) == users_.end()) users_.emplace_back(user);
}

void SplineUpdater::ScheduleRebuild(SplineComputer* spline) {
  if (std::find(pendingSplines_.begin(), pendingSplines_.end(), spline) == pendingSplines_.end())
    pendingSplines_.emplace_back(spline);
}

void SplineUpdater::ScheduleBuild(SplineUser* user) {
  pendingBuilds_.emplace_back(user);
}

void SplineUpdater::NotifyUsers(const SplineComputer* spline) {
  // A user may add users or schedule builds while it hears of the change; iterate over a copy.
  std::vector<Ref<SplineUser>> users = users_;
  for (const Ref<SplineUser>& u : users)
    if (u && u->spline.Get() == spline) u->OnSplineRebuilt();
}

void SplineUpdater::EndOfFrame() {
  // Splines first: their users schedule the mesh builds that follow.
  std::vector<Ref<SplineComputer>> splines;
  splines.swap(pendingSplines_);
  for (const Ref<SplineComputer>& s : splines)
    if (s) s->RebuildImmediate();
  std::vector<Ref<SplineUser>> builds;
  // Swapped only now, to include builds queued by the splines above. Requests made while building
  // wait for the next frame.
  builds.swap(pendingBuilds_);
  for (const Ref<SplineUser>& u : builds) {
    if (!u) continue;
    // Cleared first, so BuildNow() can queue another build.
    u->buildQueued_ = false;
    u->BuildNow();
  }
}

}  // namespace engine
