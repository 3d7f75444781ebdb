/*
 * Tube rebuild requests gather in `pending_` and leave it together as one `BuildTubes` call. The
 * first accepted request hooks `Flush` into the layout phase.
 */
#include "rope/TubeQueue.h"

#include <algorithm>

#include "platform/core/Runtime.h"
#include "rope/RopeRenderer.h"

using namespace engine;

namespace game {

void TubeQueue::Queue(RopeRenderer& rope, NativeArray<Vector3>& points, NativeArray<Vector4>& colors) {
  if (points.Length() < 2) return;
  if (!hooked_) {
    hooked_ = &Runtime::Get();
    hooked_->AddHook(Phase::Layout, [this] { Flush(); });
  }
  // Dropping the older request first keeps at most one entry per rope.
  Cancel(rope);
  pending_.push_back({Ref<RopeRenderer>(&rope), std::move(points), std::move(colors), rope._radius()});
}

void TubeQueue::Cancel(const RopeRenderer& rope) {
  pending_.erase(std::remove_if(pending_.begin(), pending_.end(),
                                [&rope](const Request& r) { return r.rope.Get() == &rope; }),
                 pending_.end());
}

void TubeQueue::Flush() {
  if (pending_.empty()) return;
  // Taken out first: a rebuild asked for while these are built waits for the next flush.
  std::vector<Request> work = std::move(pending_);
  // A moved-from vector has no guaranteed contents, so it is emptied explicitly.
  pending_.clear();
  // These entries point into `work`, which must stay alive and unresized until `BuildTubes`
  // returns.
  std::vector<RopeRenderer::Tube> tubes;
  tubes.reserve(work.size());
  for (Request& r : work)
    if (RopeRenderer* rope = r.rope.Get()) tubes.push_back({rope, &r.points, &r.colors, r.radius});
  RopeRenderer::BuildTubes(tubes);
}

}  // namespace game
