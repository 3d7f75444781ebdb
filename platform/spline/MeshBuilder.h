#pragma once
// What the spline mesh generators share: vertex streams filled one vertex at a time, written into a
// Mesh in one go, and the hand-over of the result to the object's mesh receivers.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Mesh.h"

namespace engine {

class GameObject;

struct MeshBuilder {
  std::vector<Vector3> vertices;
  std::vector<Vector3> normals;
  std::vector<Vector2> uv;
  std::vector<Vector2> uv2;
  std::vector<Color> colors;
  std::vector<std::vector<uint32_t>> submeshes = std::vector<std::vector<uint32_t>>(1);
  // Set when some vertices came without normals: the mesh then gets normals from its triangles.
  bool recalculateNormals = false;

  // Adds one vertex; `percent` is where on the spline it sits (written to uv2).
  uint32_t Add(const Vector3& position, const Vector3& normal, const Vector2& texcoord, double percent,
               const Color& color);
  std::vector<uint32_t>& Triangles(int submesh);
  // Replaces the contents of `mesh` (keeping the object, so its holders see the change).
  void WriteTo(Mesh& mesh) const;
};

// Hands `mesh` to every component of `owner` that implements MeshReceiver.
void HandToReceivers(GameObject* owner, const std::shared_ptr<Mesh>& mesh);

}  // namespace engine
