#pragma once
// The rope trails' tube rebuilds of one frame, built together just before the frame is drawn: a
// tube alone is too little work to hand to the job pool, and so is a frame's trails in all (see
// RopeRenderer::MIN_POOLED_SAMPLES). A per-runtime service (`Runtime::Service<TubeQueue>()`); its
// rebuilds are done by the frame's layout phase, so nothing is left for the workers between frames.

#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/jobs/NativeArray.h"

namespace engine {
class Runtime;
}

namespace game {

class RopeRenderer;

class TubeQueue {
 public:
  // Takes the arrays over (the caller's are left empty) to rebuild `rope`'s tube at its current
  // radius. A later request for the same renderer in the frame replaces the earlier one. Fewer
  // than two points ask for nothing, and the caller keeps the arrays.
  void Queue(RopeRenderer& rope, engine::NativeArray<engine::Vector3>& points,
             engine::NativeArray<engine::Vector4>& colors);
  // Forgets the request for `rope`, if any (its tube was emptied after the request).
  void Cancel(const RopeRenderer& rope);
  // Builds every queued tube whose renderer still exists, all in one joint build.
  void Flush();
  int Pending() const { return static_cast<int>(pending_.size()); }

 private:
  struct Request {
    engine::Ref<RopeRenderer> rope;
    engine::NativeArray<engine::Vector3> points;
    engine::NativeArray<engine::Vector4> colors;
    float radius;
  };
  std::vector<Request> pending_;
  engine::Runtime* hooked_ = nullptr;  // the runtime whose layout phase flushes the queue
};

}  // namespace game
