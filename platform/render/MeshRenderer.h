#pragma once
// Draws the mesh of the object's MeshFilter with its materials (one per submesh; the last one
// repeats for extra submeshes).

#include "platform/render/MeshFilter.h"
#include "platform/render/Renderer.h"
#include "platform/render/Texture2D.h"

namespace engine {

class MeshRenderer : public Renderer {
 public:
  Bounds LocalBounds() const override;
  // The mesh it draws (from the MeshFilter), or null.
  Mesh* DrawnMesh() const;

  static void Describe(Fields<MeshRenderer>& f);
};

// A textured quad facing -z (towards a camera looking along +z), sized by the sprite's pixels.
class SpriteRenderer : public Renderer {
 public:
  std::shared_ptr<Texture2D> sprite;
  Color color = Color::White();
  float pixelsPerUnit = 100.0f;
  bool flipX = false;
  bool flipY = false;

  Bounds LocalBounds() const override;
  // The quad's mesh in local space (rebuilt when the sprite, size or colour changed).
  const std::shared_ptr<Mesh>& QuadMesh();
  // The material it draws with: its shared material, else a "Sprite" material made once.
  std::shared_ptr<Material> DrawMaterial();

  static void Describe(Fields<SpriteRenderer>& f);

 private:
  Vector2 Size() const;
  std::shared_ptr<Mesh> quad_;
  std::shared_ptr<Material> defaultMaterial_;
  Vector4 builtFor_{-1.0f};
  Color builtColor_{-1, -1, -1, -1};
};

}  // namespace engine
