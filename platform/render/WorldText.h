#pragma once
// Text in the world (track labels): one line or several ("\n"), drawn as quads facing -z (towards a
// camera looking along +z) from a glyph atlas baked with stb_truetype. Printable ASCII only;
// other characters show as '?'.

#include <memory>
#include <string>

#include "platform/render/Renderer.h"
#include "platform/render/Texture2D.h"

namespace engine {

class Mesh;

enum class TextAlignment { Left, Center, Right };
ENGINE_ENUM_NAMES(TextAlignment, "Left", "Center", "Right")

class WorldText : public Renderer {
 public:
  std::string text;
  float lineHeight = 1.0f;  // world units
  Color color = Color::White();
  TextAlignment alignment = TextAlignment::Center;
  // A TrueType file; empty uses the engine's default font (DejaVu Sans).
  std::string font;

  Bounds LocalBounds() const override;
  // The glyph quads in local space (rebuilt when text, size, alignment or colour changed); null
  // when the font cannot be loaded (logged once).
  std::shared_ptr<Mesh> TextMesh() const;
  std::shared_ptr<Material> DrawMaterial();

  static void Describe(Fields<WorldText>& f);

 private:
  mutable std::shared_ptr<Mesh> mesh_;
  std::shared_ptr<Material> material_;
  mutable std::string builtKey_;
};

}  // namespace engine
