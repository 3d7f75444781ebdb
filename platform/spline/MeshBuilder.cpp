/*
 * Gathers a generated mesh in parallel vertex streams and per-submesh index lists, then copies
 * them into an existing Mesh for the receivers. Add() extends all five streams together, so one
 * index fits them all.
 */
#include "platform/spline/MeshBuilder.h"

#include "platform/core/GameObject.h"
#include "platform/core/MeshReceiver.h"

namespace engine {

uint32_t MeshBuilder::Add(const Vector3& position, const Vector3& normal, const Vector2& texcoord,
                          double percent, const Color& color) {
  auto index = static_cast<uint32_t>(vertices.size());
  vertices.push_back(position);
  normals.push_back(normal);
  uv.push_back(texcoord);
  // Both components: the percent is one number, and a shader may read either.
  auto p = static_cast<float>(percent);
  uv2.emplace_back(p, p);
  colors.push_back(color);
  return index;
}

std::vector<uint32_t>& MeshBuilder::Triangles(int submesh) {
  // Grows on demand: Triangles(2) on a new builder leaves three lists. Growing can move the lists,
  // so a reference obtained earlier must not be used afterwards.
  if (submesh >= static_cast<int>(submeshes.size())) submeshes.resize(static_cast<size_t>(submesh) + 1);
  return submeshes[static_cast<size_t>(submesh)];
}

void MeshBuilder::WriteTo(Mesh& mesh) const {
  mesh.Clear();
  mesh.vertices = vertices;
  mesh.normals = normals;
  mesh.uv = uv;
  mesh.uv2 = uv2;
  mesh.colors = colors;
  mesh.SetSubMeshCount(static_cast<int>(submeshes.size()));
  for (size_t i = 0; i < submeshes.size(); ++i) mesh.SetTriangles(submeshes[i], static_cast<int>(i), false);
  mesh.RecalculateBounds();
  // Comes after the triangles are set, since the normals are worked out from them.
  if (recalculateNormals) mesh.RecalculateNormals();
  mesh.MarkModified();
}

void HandToReceivers(GameObject* owner, const std::shared_ptr<Mesh>& mesh) {
  if (!owner) return;
  for (MeshReceiver* r : owner->GetComponents<MeshReceiver>()) r->ReceiveMesh(mesh);
}

}  // namespace engine
