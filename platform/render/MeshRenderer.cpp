/*
 * Supplies what mesh and sprite renderers draw: bounds, geometry and material. MeshRenderer holds
 * no mesh and asks the MeshFilter on its object each time, whereas SpriteRenderer builds a quad
 * and keeps it until its size, flips or colour change. MeshFilter::GetMesh is defined here too,
 * next to the mesh copy it needs.
 */
#include "platform/render/MeshRenderer.h"

#include "platform/core/GameObject.h"
#include "platform/render/Texture2D.h"

namespace engine {

void MeshRenderer::Describe(Fields<MeshRenderer>& f) {
  f.Field("materials", &MeshRenderer::materials_).Field("sortingOrder", &MeshRenderer::sortingOrder);
}

void SpriteRenderer::Describe(Fields<SpriteRenderer>& f) {
  f.Field("sprite", &SpriteRenderer::sprite)
      .Field("color", &SpriteRenderer::color)
      .Field("pixelsPerUnit", &SpriteRenderer::pixelsPerUnit)
      .Field("flipX", &SpriteRenderer::flipX)
      .Field("flipY", &SpriteRenderer::flipY)
      .Field("materials", &SpriteRenderer::materials_)
      .Field("sortingOrder", &SpriteRenderer::sortingOrder);
}

namespace {

std::shared_ptr<Mesh> CopyOf(const Mesh& m) {
  auto out = std::make_shared<Mesh>();
  out->name = m.name;
  out->vertices = m.vertices;
  out->normals = m.normals;
  out->tangents = m.tangents;
  out->uv = m.uv;
  out->uv2 = m.uv2;
  out->colors = m.colors;
  out->SetSubMeshCount(m.SubMeshCount());
  for (int i = 0; i < m.SubMeshCount(); ++i) out->SetTriangles(m.GetTriangles(i), i, false);
  out->SetBounds(m.GetBounds());
  return out;
}

}  // namespace

// Replaces a shared mesh with a private copy the first time; ownsCopy_ makes later calls return
// that same copy. With no mesh at all an empty one is created, so the result is not null.
const std::shared_ptr<Mesh>& MeshFilter::GetMesh() {
  if (mesh_ && !ownsCopy_) {
    mesh_ = CopyOf(*mesh_);
    ownsCopy_ = true;
  }
  if (!mesh_) {
    mesh_ = std::make_shared<Mesh>();
    ownsCopy_ = true;
  }
  return mesh_;
}

Mesh* MeshRenderer::DrawnMesh() const {
  auto* filter = GetComponent<MeshFilter>();
  return filter ? filter->SharedMesh().get() : nullptr;
}

Bounds MeshRenderer::LocalBounds() const {
  Mesh* m = DrawnMesh();
  return m ? m->GetBounds() : Bounds();
}

// A 200 by 100 pixel sprite at 100 pixels per unit measures 2 by 1. Without a sprite, or with
// pixelsPerUnit at or below zero, the size is a unit square.
Vector2 SpriteRenderer::Size() const {
  if (!sprite || pixelsPerUnit <= 0.0f) return {1.0f, 1.0f};
  return {static_cast<float>(sprite->Width()) / pixelsPerUnit,
          static_cast<float>(sprite->Height()) / pixelsPerUnit};
}

Bounds SpriteRenderer::LocalBounds() const {
  Vector2 s = Size();
  return Bounds(Vector3(0.0f), Vector3(s.x, s.y, 0.0f));
}

const std::shared_ptr<Mesh>& SpriteRenderer::QuadMesh() {
  Vector2 s = Size();
  Vector4 key(s.x, s.y, flipX ? 1.0f : 0.0f, flipY ? 1.0f : 0.0f);
  // The colour is baked into the vertices, so changing it also forces a rebuild. The same Mesh
  // object is refilled, so pointers handed out earlier see the new quad.
  if (quad_ && key == builtFor_ && color == builtColor_) return quad_;
  if (!quad_) quad_ = std::make_shared<Mesh>();
  float hx = s.x * 0.5f, hy = s.y * 0.5f;
  // Flipping swaps texture coordinates and leaves the corners alone, which keeps the winding: with
  // flipX the left edge has u = 1 and the right edge u = 0.
  float u0 = flipX ? 1.0f : 0.0f, u1 = 1.0f - u0, v0 = flipY ? 1.0f : 0.0f, v1 = 1.0f - v0;
  quad_->vertices = {{-hx, -hy, 0}, {hx, -hy, 0}, {hx, hy, 0}, {-hx, hy, 0}};
  quad_->normals.assign(4, Vec3::back);
  quad_->uv = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
  quad_->colors.assign(4, color);
  // Faces -z: seen from a camera in front of it, the corners run clockwise.
  quad_->SetTriangles({0, 2, 1, 0, 3, 2});
  quad_->MarkModified();
  builtFor_ = key;
  builtColor_ = color;
  return quad_;
}

std::shared_ptr<Material> SpriteRenderer::DrawMaterial() {
  std::shared_ptr<Material> m = SharedMaterial();
  if (!m) {
    if (!defaultMaterial_) defaultMaterial_ = std::make_shared<Material>("Sprite");
    m = defaultMaterial_;
  }
  // Only the built-in material is given the sprite; an assigned one keeps its own texture.
  if (sprite && m == defaultMaterial_) m->SetTexture("_MainTex", sprite);
  return m;
}

}  // namespace engine
