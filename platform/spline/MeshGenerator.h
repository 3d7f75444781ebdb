#pragma once
// Base of the components that generate a mesh from their spline (SplineMesh, SplineTube): they
// build on Start, again at the end of any frame their spline was rebuilt in or a Rebuild() was
// asked, and hand the result to every MeshReceiver component of their object.

#include <algorithm>
#include <memory>
#include <utility>

#include "platform/core/Mesh.h"
#include "platform/spline/SplineUser.h"

namespace engine {

struct MeshBuilder;

class MeshGenerator : public SplineUser {
 public:
  // Builds at the end of this frame; RebuildImmediate builds now.
  void Rebuild() { ScheduleBuild(); }
  void RebuildImmediate() { BuildNow(); }
  // The generated mesh, in the space of this object (kept across builds, so holders see each one).
  const std::shared_ptr<Mesh>& GetMesh() const { return mesh_; }

 protected:
  void Start() override;
  void OnSplineRebuilt() override { ScheduleBuild(); }
  void BuildNow() final;
  // Fills `out` from `s`.
  virtual void Generate(const SplineComputer& s, MeshBuilder& out) = 0;
  // A clip range in order and inside [0, 1].
  static std::pair<double, double> ClipRange(double a, double b) {
    return {ClampPercent(std::min(a, b)), ClampPercent(std::max(a, b))};
  }

 private:
  std::shared_ptr<Mesh> mesh_ = std::make_shared<Mesh>();
};

}  // namespace engine
