#pragma once
// A text label: UTF-8 text drawn from the font's glyph atlas, with alignment, wrapping, line
// spacing, best fit, an outline and rich-text tags (see RichText.h). Sizes are in canvas units;
// glyphs are rasterised at the screen's pixel size so they stay sharp under the canvas scale.
//
// An outline (outlineWidth > 0) draws each glyph's grown shape in outlineColor under the text: all
// of a label's outline quads come before its letters, so one letter's outline never covers the
// next letter. Inline sprites get no outline.

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Font.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RichText.h"

namespace engine::ui {

enum class HorizontalWrapMode { Wrap, Overflow };
ENGINE_ENUM_NAMES(HorizontalWrapMode, "Wrap", "Overflow")
enum class VerticalWrapMode { Truncate, Overflow };
ENGINE_ENUM_NAMES(VerticalWrapMode, "Truncate", "Overflow")

// One laid-out glyph or inline sprite, in the label's rect space.
struct PlacedGlyph {
  char32_t codepoint = 0;  // 0 for a sprite
  int sprite = -1;
  bool outline = false;  // the outline under a letter
  Rect rect;
  Rect uv;
  Color color;
};

class Text : public Graphic {
 public:
  std::string text;
  std::shared_ptr<Font> font;  // the default font when null
  float fontSize = 14.0f;
  TextAnchor alignment = TextAnchor::UpperLeft;
  HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
  VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
  float lineSpacing = 1.0f;
  bool supportRichText = true;
  bool resizeTextForBestFit = false;
  float resizeTextMinSize = 10.0f;
  float resizeTextMaxSize = 40.0f;
  // The sprites <sprite=N> names; the font's sprite set (fonts/default.json) when null.
  std::shared_ptr<SpriteAtlas> spriteAsset;
  Color outlineColor = Color(0, 0, 0, 1);
  float outlineWidth = 0.0f;  // canvas units; 0 draws no outline

  // The glyphs as drawn this frame (laid out again only when something they depend on changed).
  const std::vector<PlacedGlyph>& Glyphs();
  int LineCount();
  // The size best fit settled on (fontSize without best fit).
  float FittedSize();
  // The width of the widest line, unwrapped.
  float PreferredWidth();
  // The unwrapped width `s` would take in this label (its font, size and rich-text setting),
  // trailing spaces included.
  float TextWidth(const std::string& s);
  float PreferredHeight();
  void Populate(MeshSink& sink) override;

  static void Describe(Fields<Text>& f);

 private:
  // What the layout depends on besides the text itself (kept apart so checking costs no copy).
  struct Key {
    float size, spacing, scale, minSize, maxSize, outlineWidth;
    Vector2 rectSize;
    Color color, outlineColor;
    int alignment, hwrap, vwrap;
    bool rich, bestFit;
    const void* font;
    const void* sprites;
    uint64_t fontGeneration;
    bool operator==(const Key&) const = default;
  };
  struct LayoutResult {
    std::vector<PlacedGlyph> glyphs;
    Vector2 extent{0.0f};  // width of the widest line, total height
    float fullWidth = 0;   // the widest line with its trailing spaces
    int lines = 0;
    bool fits = true;
  };
  Font* ResolveFont();
  // The set <sprite=N> draws from (the label's, else its font's); null without one.
  const SpriteAtlas* SpriteSet() const;
  std::shared_ptr<Sprite> SpriteAt(int index) const;
  void Refresh();
  void Refresh(float canvasScale);
  // Measures only (no glyphs rasterised or placed) unless `place`.
  LayoutResult LayOut(const std::string& source, float size, float wrapWidth, float scale, bool place);

  Key key_{};
  std::string keyText_;
  bool laidOut_ = false;
  bool fontFailed_ = false;
  bool spriteWarned_ = false;
  LayoutResult result_;
  float fitted_ = 0.0f;
};

}  // namespace engine::ui
