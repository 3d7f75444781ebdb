#pragma once
// Fonts for UI text: TrueType faces read with stb_truetype, glyphs rasterised on demand into one
// RGBA atlas per font (white, coverage in alpha). A font is a .ttf path or a JSON file naming a
// face and its fallbacks, tried in order for characters the face lacks (CJK glyphs), and the sprite
// set its labels' <sprite=N> tags draw from when a label names none:
//
//   {"file": "fonts/Comfortaa-Bold.ttf", "fallbacks": ["/usr/share/fonts/.../DroidSansFallbackFull.ttf"],
//    "sprites": "textures/ui/atlas.json"}
//
// Paths are under the data root unless absolute. A missing face is a load error; a missing fallback
// is logged once and its characters draw as the face's missing-glyph box; a sprite set that does
// not load is logged and the tags draw as gaps.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/AssetCache.h"
#include "platform/core/Geometry.h"
#include "platform/ui/Sprite.h"

namespace engine::ui {

struct Glyph {
  Rect uv;               // in the atlas texture
  Vector2 size;          // bitmap size in pixels
  Vector2 offset;        // bottom-left of the bitmap from the pen position on the baseline, y up
  float advance = 0.0f;  // pixels
};

class Font {
 public:
  explicit Font(const std::string& primaryPath, const std::vector<std::string>& fallbackPaths = {});
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  // The game's label font (data/fonts/default.json).
  static std::shared_ptr<Font> Default();
  static std::shared_ptr<Font> LoadFile(const std::string& path, const std::string& fullPath);

  // Vertical metrics of the primary face at `pixelSize` (the em size), in pixels.
  float Ascent(float pixelSize) const;
  float Descent(float pixelSize) const;  // negative
  float LineHeight(float pixelSize) const;
  // Glyph of `codepoint` rasterised at a whole pixel size (from the first face that has it). With
  // an outline of n pixels (0..255) the glyph is the outline's: the strokes grown by n pixels all
  // round, a bitmap 2n pixels wider and taller whose offset is n pixels further left and down, so
  // it sits centred under the plain glyph at the same pen position. The reference is valid until
  // the next GetGlyph.
  const Glyph& GetGlyph(char32_t codepoint, int pixelSize, bool bold, int outline = 0);
  bool HasGlyph(char32_t codepoint) const;
  // The advance of `codepoint` at `pixelSize` without rasterising it (for measuring).
  float Advance(char32_t codepoint, int pixelSize, bool bold) const;
  const std::shared_ptr<Texture2D>& Atlas() const { return atlas_; }
  int FaceCount() const { return static_cast<int>(faces_.size()); }
  // The sprite set for <sprite=N> of labels that name none (null without one).
  const std::shared_ptr<SpriteAtlas>& Sprites() const { return sprites_; }
  void SetSprites(std::shared_ptr<SpriteAtlas> sprites) { sprites_ = std::move(sprites); }
  // Grows each time the atlas fills and starts over (glyph uvs from before are stale).
  uint64_t Generation() const { return generation_; }

 private:
  struct Face;
  struct Packer;
  int FaceFor(char32_t codepoint) const;
  Glyph Rasterise(int face, char32_t codepoint, int pixelSize, bool bold, int outline);
  void ResetAtlas();

  std::vector<std::unique_ptr<Face>> faces_;
  std::unique_ptr<Packer> packer_;
  std::shared_ptr<Texture2D> atlas_;
  std::shared_ptr<SpriteAtlas> sprites_;
  std::unordered_map<uint64_t, Glyph> glyphs_;
  uint64_t generation_ = 0;
};

// Decodes UTF-8 into code points; malformed bytes become U+FFFD.
std::u32string DecodeUtf8(std::string_view text);
std::string EncodeUtf8(std::u32string_view text);

}  // namespace engine::ui

template <>
struct engine::AssetLoader<engine::ui::Font> {
  static std::shared_ptr<ui::Font> Load(const std::string& path, const std::string& fullPath) {
    return ui::Font::LoadFile(path, fullPath);
  }
};
