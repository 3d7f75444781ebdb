#pragma once
// Mesh data: vertices, normals, two uv channels, float colours, 32-bit indices in submeshes, and
// bounds. Plain CPU data that runs headless; the renderer uploads it lazily (see `version`).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Color.h"
#include "platform/core/Geometry.h"
#include "platform/core/Object.h"

namespace engine {

class Mesh : public Object {
 public:
  std::string name;
  std::vector<Vector3> vertices;
  std::vector<Vector3> normals;
  std::vector<Vector4> tangents;
  std::vector<Vector2> uv;   // uv0
  std::vector<Vector2> uv2;  // uv1: the rope shader reads the spline percent from here
  std::vector<Color> colors;

  int SubMeshCount() const { return static_cast<int>(submeshes_.size()); }
  void SetSubMeshCount(int n) { submeshes_.resize(static_cast<size_t>(n < 1 ? 1 : n)); }
  const std::vector<uint32_t>& GetTriangles(int submesh = 0) const;
  void SetTriangles(std::vector<uint32_t> indices, int submesh = 0, bool recalculateBounds = true);
  // All indices of every submesh, in order.
  std::vector<uint32_t> AllTriangles() const;

  const Bounds& GetBounds() const { return bounds_; }
  void SetBounds(const Bounds& b) { bounds_ = b; }
  void RecalculateBounds();
  // Area-weighted smooth normals from the triangles.
  void RecalculateNormals();
  void Clear();
  // Call after changing vertex data in place; the renderer re-uploads when it changes.
  void MarkModified() { ++version_; }
  uint64_t Version() const { return version_; }
  int VertexCount() const { return static_cast<int>(vertices.size()); }

 private:
  std::vector<std::vector<uint32_t>> submeshes_ = std::vector<std::vector<uint32_t>>(1);
  Bounds bounds_;
  uint64_t version_ = 1;
};

}  // namespace engine
