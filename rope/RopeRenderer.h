#pragma once
// A round rope tube through a handful of control points: the trails lying behind the runner and
// the swing rope. The curve is sampled and the rings are built by two parallel jobs, both waited
// for inside UpdateMesh, so nothing is shared with worker threads between frames.

#include <memory>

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
  static constexpr int SIDES = 6;

  float radius = 0.0f;
  engine::MeshFilter* _meshFilter = nullptr;
  engine::NativeArray<engine::Vector3> vertexBuffer;
  engine::NativeArray<engine::Vector3> normals;
  engine::NativeArray<engine::Vector2> UVs;
  engine::NativeArray<int> triangles;
  engine::NativeArray<engine::Vector4> vertexColors;
  std::shared_ptr<engine::Mesh> targetMesh;

  float _radius() const { return radius * 0.5f; }

  // Rebuilds the tube. Both arrays are handed over and freed here, unless there are fewer than two
  // points: then nothing happens and the caller keeps them.
  void UpdateMesh(engine::NativeArray<engine::Vector3>& controlPoints,
                  engine::NativeArray<engine::Vector4>& controlColors);
  void Dispose();

  static void Describe(engine::Fields<RopeRenderer>& f);

 protected:
  void Awake() override;
  void OnDestroy() override { Dispose(); }

 private:
  void AllocateArrays();
  void GenerateMesh(engine::NativeArray<engine::Vector3>& controlPoints,
                    const engine::NativeArray<engine::Vector4>& controlColors);
};

// Marks a rope object for inspection in the editor; no behaviour.
class RopeRendererDebugger : public engine::Behaviour {};

// The curve through the control points (uniform Catmull-Rom, ends repeated) at t in [0, 1].
engine::Vector3 EvaluateRopeSpline(const engine::NativeArray<engine::Vector3>& points, float t);
// Colours blended over the same segments as the curve.
engine::Vector4 EvaluateRopeColor(const engine::NativeArray<engine::Vector4>& colors, float q);

}  // namespace game
