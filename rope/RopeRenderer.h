#pragma once
// A round rope tube through a handful of control points: the trails lying behind the runner and
// the swing rope. The curve is sampled by one parallel job and the rings are built by a second
// that depends on it, both waited for inside the rebuild, so nothing is shared with worker threads
// between frames.

#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "platform/core/Math.h"
#include "platform/core/Mesh.h"
#include "platform/jobs/NativeArray.h"
#include "platform/render/MeshFilter.h"

namespace game {

class RopeRenderer : public engine::Behaviour {
 public:
  // Samples along every tube; the low quality setting lowers it. Read at each rebuild.
  static inline int SAMPLE_COUNT = 75;
  // A joint build of fewer samples than this runs inline: a sample is a few dozen operations, and
  // up to a few thousand of them (a frame's 47 trails at either quality) the pool's hand-off and
  // the threads' cache misses on each other's writes cost more than the split gains.
  static inline int MIN_POOLED_SAMPLES = 8192;
  static constexpr int SIDES = 6;

  float radius = 0.0f;
  engine::MeshFilter* _meshFilter = nullptr;
  // Written in place by the ring job; its arrays keep their size (and memory) across rebuilds
  // while the sample count stays.
  std::shared_ptr<engine::Mesh> targetMesh;

  float _radius() const { return radius * 0.5f; }

  // Rebuilds the tube. Both arrays are handed over and freed here, unless there are fewer than two
  // points: then nothing happens and the caller keeps them.
  void UpdateMesh(engine::NativeArray<engine::Vector3>& controlPoints,
                  engine::NativeArray<engine::Vector4>& controlColors);

  // One tube of a joint build: its renderer, the curve's points and colours (read, at least two
  // points) and the tube radius.
  struct Tube {
    RopeRenderer* rope;
    const engine::NativeArray<engine::Vector3>* points;
    const engine::NativeArray<engine::Vector4>* colors;
    float radius;
  };
  // Rebuilds every tube together: one sampling job over the samples of all of them, then one ring
  // job depending on it, waited for here; inline below MIN_POOLED_SAMPLES samples in all. Each
  // renderer at most once.
  static void BuildTubes(const std::vector<Tube>& tubes);
  // Empties the tube and frees its memory; a rebuild queued for it this frame is dropped.
  void Dispose();
  // Whether the tube's memory is held (false after Dispose until the next rebuild).
  bool HoldsTube() const;

  static void Describe(engine::Fields<RopeRenderer>& f);

 protected:
  void Awake() override;
  void OnDestroy() override { ReleaseTube(); }

 private:
  // Sizes the mesh for `samples` and writes what depends on the count alone (uvs, triangles),
  // unless it already holds that layout.
  void PrepareLayout(engine::Mesh& mesh, int samples);
  void ReleaseTube();

  int layoutSamples_ = 0;  // the sample count whose uvs and triangles targetMesh holds
};

// Marks a rope object for inspection in the editor; no behaviour.
class RopeRendererDebugger : public engine::Behaviour {};

// The curve through the control points (uniform Catmull-Rom, ends repeated) at t in [0, 1].
engine::Vector3 EvaluateRopeSpline(const engine::NativeArray<engine::Vector3>& points, float t);
// Colours blended over the same segments as the curve.
engine::Vector4 EvaluateRopeColor(const engine::NativeArray<engine::Vector4>& colors, float q);

}  // namespace game
