/*
 * Keeps a mesh's index lists, bounds and normals in step with its public vertex arrays.
 * SetTriangles, RecalculateNormals and Clear raise the version by which the renderer notices
 * changes; RecalculateBounds alone does not.
 */
#include "platform/core/Mesh.h"

namespace engine {

const std::vector<uint32_t>& Mesh::GetTriangles(int submesh) const {
  // Static, so the reference returned for a bad index stays valid.
  static const std::vector<uint32_t> empty;
  if (submesh < 0 || submesh >= SubMeshCount()) return empty;
  return submeshes_[static_cast<size_t>(submesh)];
}

void Mesh::SetTriangles(std::vector<uint32_t> indices, int submesh, bool recalculateBounds) {
  if (submesh < 0) return;
  // Skipped submeshes are created empty: setting index 2 on a new mesh leaves 1 without triangles.
  if (submesh >= SubMeshCount()) SetSubMeshCount(submesh + 1);
  submeshes_[static_cast<size_t>(submesh)] = std::move(indices);
  if (recalculateBounds) RecalculateBounds();
  MarkModified();
}

std::vector<uint32_t> Mesh::AllTriangles() const {
  std::vector<uint32_t> all;
  for (const auto& s : submeshes_) all.insert(all.end(), s.begin(), s.end());
  return all;
}

void Mesh::RecalculateBounds() {
  if (vertices.empty()) {
    bounds_ = Bounds();
    return;
  }
  Vector3 mn = vertices[0], mx = vertices[0];
  for (const Vector3& v : vertices) {
    mn = glm::min(mn, v);
    mx = glm::max(mx, v);
  }
  bounds_.SetMinMax(mn, mx);
}

void Mesh::RecalculateNormals() {
  normals.assign(vertices.size(), Vector3(0.0f));
  for (const auto& tris : submeshes_) {
    for (size_t i = 0; i + 2 < tris.size(); i += 3) {
      uint32_t a = tris[i], b = tris[i + 1], c = tris[i + 2];
      if (a >= vertices.size() || b >= vertices.size() || c >= vertices.size()) continue;
      // The cross product's length is twice the triangle's area, so larger triangles weigh more in
      // the sum.
      Vector3 n = glm::cross(vertices[b] - vertices[a], vertices[c] - vertices[a]);
      normals[a] += n;
      normals[b] += n;
      normals[c] += n;
    }
  }
  for (Vector3& n : normals) {
    float len = glm::length(n);
    // Vertices without a usable triangle point up.
    n = len > 1e-12f ? n / len : Vector3(0, 1, 0);
  }
  MarkModified();
}

void Mesh::Clear() {
  vertices.clear();
  normals.clear();
  tangents.clear();
  uv.clear();
  uv2.clear();
  colors.clear();
  // One empty submesh remains, so the default index 0 stays valid.
  submeshes_.assign(1, {});
  bounds_ = Bounds();
  MarkModified();
}

}  // namespace engine
