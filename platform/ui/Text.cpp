/*
 * Lays out a label's text and emits it as quads. Refresh compares a key of the layout's inputs
 * with the last one and does nothing if they match; otherwise it settles the font size and runs
 * LayOut, whose result Populate and most getters read. LayOut parses the markup into runs,
 * flattens them into items, breaks these into lines, measures the lines and, when asked, places
 * glyphs. PreferredWidth and TextWidth call LayOut directly and leave the cached result alone.
 * Widths are measured in pixels at the canvas scale and divided back into canvas units.
 */
#include "platform/ui/Text.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/ui/Canvas.h"

namespace engine::ui {

void Text::Describe(Fields<Text>& f) {
  DescribeGraphic(f);
  f.Field("text", &Text::text)
      .Field("font", &Text::font)
      .Field("fontSize", &Text::fontSize)
      .Field("alignment", &Text::alignment)
      .Field("horizontalOverflow", &Text::horizontalOverflow)
      .Field("verticalOverflow", &Text::verticalOverflow)
      .Field("lineSpacing", &Text::lineSpacing)
      .Field("supportRichText", &Text::supportRichText)
      .Field("resizeTextForBestFit", &Text::resizeTextForBestFit)
      .Field("resizeTextMinSize", &Text::resizeTextMinSize)
      .Field("resizeTextMaxSize", &Text::resizeTextMaxSize)
      .Field("spriteAsset", &Text::spriteAsset)
      .Field("outlineColor", &Text::outlineColor)
      .Field("outlineWidth", &Text::outlineWidth);
}

namespace {

struct Item {
  const TextRun* run;
  char32_t cp = 0;          // 0 for sprites and spaces
  float width = 0;          // advance in canvas units
  bool breakAfter = false;  // a line may break after this item
  bool isSpace = false;     // dropped at a wrapped line's end
  bool lineBreak = false;
};

// The test is a plain lower bound, so later ranges such as Hangul syllables and emoji also break
// anywhere.
bool BreaksAnywhere(char32_t c) {
  return c >= 0x2E80;
}  // CJK scripts wrap between any two characters

}  // namespace

// The label's own set wins over the font's. It reads `font` as it stands, so a label relying on
// the default font has no set until ResolveFont has run.
const SpriteAtlas* Text::SpriteSet() const {
  if (spriteAsset) return spriteAsset.get();
  return font ? font->Sprites().get() : nullptr;
}

std::shared_ptr<Sprite> Text::SpriteAt(int index) const {
  const SpriteAtlas* set = SpriteSet();
  if (!set || index < 0 || index >= static_cast<int>(set->sprites.size())) return nullptr;
  return set->sprites[static_cast<size_t>(index)];
}

Font* Text::ResolveFont() {
  if (font) return font.get();
  // A failed default font is remembered, so it is neither loaded nor logged again on each refresh.
  if (fontFailed_) return nullptr;
  try {
    font = Font::Default();
  } catch (const LoadError& e) {
    fontFailed_ = true;
    Log(std::string("Text '") + Name() + "' has no font: " + e.what());
  }
  return font.get();
}

// `size` is the base size to try, a wrapWidth of 0 turns wrapping off, and with `place` false the
// text is only measured. Without a font the result stays at its defaults.
Text::LayoutResult Text::LayOut(const std::string& source, float size, float wrapWidth, float scale,
                                bool place) {
  LayoutResult out;
  Font* f = ResolveFont();
  if (!f) return out;
  const float k = size / std::max(fontSize, 1e-3f);  // best fit scales every run
  std::vector<TextRun> runs = ParseRichText(source, size, color, supportRichText);
  // Runs at the base size already have the trial size; sizes set by tags are scaled along. With
  // fontSize 20 and a trial of 10, <size=40> is laid out at 20.
  for (auto& r : runs)
    r.size =
        r.kind == TextRun::Kind::Text || r.kind == TextRun::Kind::Sprite || r.kind == TextRun::Kind::Space
            ? (r.size == size ? size : r.size * k)
            : r.size;
  // Glyph sizes are whole pixels and at least 1, so tiny text or a thin outline does not round to
  // nothing.
  auto px = [&](float s) { return std::max(1, static_cast<int>(std::lround(s * scale))); };
  const int outlinePx = outlineWidth > 0.0f ? px(outlineWidth) : 0;
  std::vector<PlacedGlyph> outlines;

  // Items point into `runs`, which must not be changed or resized from here on.
  std::vector<Item> items;
  for (const TextRun& r : runs) {
    switch (r.kind) {
      case TextRun::Kind::LineBreak:
        items.push_back({&r, 0, 0, true, false, true});
        break;
      case TextRun::Kind::Space:
        // Not marked as a space, so a <space> tag at a line's end still counts towards its width,
        // unlike a typed space.
        items.push_back({&r, 0, r.ems * r.size, true, false, false});
        break;
      case TextRun::Kind::Sprite: {
        auto s = SpriteAt(r.sprite);
        // Keeps the sprite's proportions: a 64x32 sprite at size 20 is 40 wide. A missing sprite
        // takes a square.
        float w = s && s->rect.height > 0 ? r.size * s->rect.width / s->rect.height : r.size;
        items.push_back({&r, 0, w, true, false, false});
        break;
      }
      case TextRun::Kind::Text:
        for (char32_t c : r.text) {
          bool space = c == U' ';
          items.push_back(
              {&r, c, f->Advance(c, px(r.size), r.bold) / scale, space || BreaksAnywhere(c), space, false});
        }
        break;
    }
  }

  // Break into lines: at the last break opportunity that fits, else mid-word.
  std::vector<std::pair<size_t, size_t>> lines;
  size_t start = 0;
  // The <= lets empty text pass once, so it still yields one empty line with a height.
  while (start <= items.size()) {
    float width = 0;
    size_t end = start, lastBreak = SIZE_MAX;
    bool hardBreak = false;
    for (; end < items.size(); ++end) {
      if (items[end].lineBreak) {
        hardBreak = true;
        break;
      }
      // Requiring end > start puts at least one item on each line, so a width narrower than a
      // glyph cannot loop forever. Spaces do not start a new line but hang over the edge; the 0.01
      // absorbs rounding.
      if (wrapWidth > 0 && width + items[end].width > wrapWidth + 0.01f && end > start &&
          !items[end].isSpace) {
        // Goes back to just after the last break. With items 10 wide and a width of 40, "ab cd"
        // overflows at "d" and returns to "c", giving "ab " and "cd".
        if (lastBreak != SIZE_MAX) end = lastBreak + 1;
        break;
      }
      width += items[end].width;
      if (items[end].breakAfter) lastBreak = end;
    }
    lines.push_back({start, end});
    if (end >= items.size()) break;
    start = hardBreak ? end + 1 : end;
    // A newline at the very end adds an empty last line, so "a\n" has two lines.
    if (hardBreak && start == items.size()) {
      lines.push_back({start, start});
      break;
    }
  }

  // Line metrics: the tallest run on each line sets its height.
  struct LineInfo {
    float width = 0, fullWidth = 0, ascent = 0, height = 0;
  };
  std::vector<LineInfo> infos;
  for (auto [a, b] : lines) {
    LineInfo li;
    // An empty line has no items to measure, so it takes the size of the newline that ends it, or
    // the base size at the end of the text.
    float base = items.empty() || a >= items.size() ? size : items[std::min(a, items.size() - 1)].run->size;
    li.ascent = f->Ascent(base);
    li.height = f->LineHeight(base) * lineSpacing;
    // The trimmed width drives alignment and fitting, so a wrapped line's hanging space does not
    // shift it; fullWidth keeps the spaces for TextWidth.
    size_t trimmed = b;
    while (trimmed > a && items[trimmed - 1].isSpace) --trimmed;  // trailing spaces do not count
    for (size_t i = a; i < b; ++i) {
      li.ascent = std::max(li.ascent, f->Ascent(items[i].run->size));
      li.height = std::max(li.height, f->LineHeight(items[i].run->size) * lineSpacing);
      if (i < trimmed) li.width += items[i].width;
      li.fullWidth += items[i].width;
    }
    infos.push_back(li);
    out.extent.x = std::max(out.extent.x, li.width);
    out.fullWidth = std::max(out.fullWidth, li.fullWidth);
    out.extent.y += li.height;
  }
  out.lines = static_cast<int>(lines.size());

  RectTransform* rt = GetRectTransform();
  Rect r = rt ? rt->GetRect() : Rect();
  // Alignment values run row by row through a 3x3 grid: 5 gives x = 1 and y = 0.5, which is right
  // and middle.
  Vector2 align = {static_cast<float>(static_cast<int>(alignment) % 3) * 0.5f,
                   static_cast<float>(static_cast<int>(alignment) / 3) * 0.5f};
  out.fits = out.extent.y <= r.height + 0.01f &&
             (horizontalOverflow == HorizontalWrapMode::Overflow || out.extent.x <= r.width + 0.01f);
  if (!place) return out;
  // The spare height is shared by align.y. If the text is taller than the rect the difference is
  // negative, so middle alignment spills evenly at both ends.
  float top = r.YMax() - (r.height - out.extent.y) * align.y;
  for (size_t li = 0; li < lines.size(); ++li) {
    const LineInfo& info = infos[li];
    float baseline = top - info.ascent;
    // Stops at the first line whose bottom passes the rect's lower edge, but keeps the first line
    // even if it does not fit.
    if (verticalOverflow == VerticalWrapMode::Truncate && top - info.height < r.YMin() - 0.01f && li > 0)
      break;
    float x = r.XMin() + (r.width - info.width) * align.x;
    for (size_t i = lines[li].first; i < lines[li].second; ++i) {
      const Item& it = items[i];
      if (it.run->kind == TextRun::Kind::Sprite) {
        float h = it.run->size;
        auto s = SpriteAt(it.run->sprite);
        // A sprite the set lacks keeps its place but draws nothing.
        if (!s) {
          // Logged once per label, since layout may run many times.
          if (!spriteWarned_) {
            spriteWarned_ = true;
            const SpriteAtlas* set = SpriteSet();
            Log("Text '" + Name() + "': <sprite=" + std::to_string(it.run->sprite) + "> is not in " +
                (set ? "its sprite set " + set->path + " (" + std::to_string(set->sprites.size()) +
                           " sprites)"
                     : std::string("any sprite set (the label and its font name none)")) +
                "; it draws as a gap");
          }
          x += it.width;
          continue;
        }
        PlacedGlyph pg;
        pg.sprite = it.run->sprite;
        pg.rect = Rect(x, baseline + f->Descent(h), it.width, h);
        pg.uv = s->UvRect();
        // A sprite keeps its own colours and takes only the run's alpha, so it fades with the text
        // without being tinted.
        pg.color = Color::White() * Color(1, 1, 1, it.run->color.a);
        out.glyphs.push_back(pg);
      } else if (it.cp != 0) {
        // Outlines are separate, wider glyphs gathered in their own list, each fading with its
        // run's alpha.
        if (outlinePx > 0) {
          const Glyph& o = f->GetGlyph(it.cp, px(it.run->size), it.run->bold, outlinePx);
          if (o.size.x > 0) {
            PlacedGlyph pg;
            pg.codepoint = it.cp;
            pg.outline = true;
            pg.rect = Rect(x + o.offset.x / scale, baseline + o.offset.y / scale, o.size.x / scale,
                           o.size.y / scale);
            pg.uv = o.uv;
            pg.color =
                Color(outlineColor.r, outlineColor.g, outlineColor.b, outlineColor.a * it.run->color.a);
            outlines.push_back(pg);
          }
        }
        const Glyph& g = f->GetGlyph(it.cp, px(it.run->size), it.run->bold);
        // Glyphs without an image, such as a space, get no quad but still move x forward.
        if (g.size.x > 0) {
          PlacedGlyph pg;
          pg.codepoint = it.cp;
          pg.rect =
              Rect(x + g.offset.x / scale, baseline + g.offset.y / scale, g.size.x / scale, g.size.y / scale);
          pg.uv = g.uv;
          pg.color = it.run->color;
          out.glyphs.push_back(pg);
        }
      }
      x += it.width;
    }
    top -= info.height;
  }
  // Putting the outlines first means they are emitted before every letter and sprite, so a
  // letter's outline does not cover its neighbour.
  out.glyphs.insert(out.glyphs.begin(), outlines.begin(), outlines.end());
  return out;
}

void Text::Refresh() {
  Canvas* c = GetCanvas();
  Refresh(c ? c->ScaleFactor() : 1.0f);
}

void Text::Refresh(float scale) {
  RectTransform* rt = GetRectTransform();
  Font* f = ResolveFont();
  // A new setting that affects layout must be added here, or changing it leaves the old glyphs in
  // place. ResolveFont runs first because SpriteSet reads the font it may have just set.
  Key key{fontSize,
          lineSpacing,
          scale,
          resizeTextMinSize,
          resizeTextMaxSize,
          outlineWidth,
          rt ? rt->Size() : Vector2(0),
          color,
          outlineColor,
          static_cast<int>(alignment),
          static_cast<int>(horizontalOverflow),
          static_cast<int>(verticalOverflow),
          supportRichText,
          resizeTextForBestFit,
          f,
          SpriteSet(),
          f ? f->Generation() : 0};
  if (laidOut_ && key == key_ && text == keyText_) return;
  float wrap = horizontalOverflow == HorizontalWrapMode::Wrap && rt ? rt->Size().x : 0.0f;
  fitted_ = fontSize;
  if (resizeTextForBestFit) {
    // The largest whole size between min and max that fits the rect (text grows with its size, so
    // a binary search over the measured sizes finds it).
    int lo = std::max(1, static_cast<int>(std::ceil(resizeTextMinSize)));
    int hi = std::max(lo, static_cast<int>(std::floor(resizeTextMaxSize)));
    while (lo < hi) {
      // Rounds up so that the range shrinks each time: with lo = 10 and hi = 11, rounding down
      // would try 10 forever once it fits.
      int mid = (lo + hi + 1) / 2;
      if (LayOut(text, static_cast<float>(mid), wrap, scale, false).fits)
        lo = mid;
      else
        hi = mid - 1;
    }
    fitted_ = static_cast<float>(lo);
  }
  result_ = LayOut(text, fitted_, wrap, scale, true);
  // Rasterising may have filled the atlas and started it over, leaving earlier uvs stale: once more.
  if (f && f->Generation() != key.fontGeneration) {
    // The key takes the new generation, or the next Refresh would see a mismatch and lay out
    // again.
    key.fontGeneration = f->Generation();
    result_ = LayOut(text, fitted_, wrap, scale, true);
  }
  key_ = key;
  keyText_ = text;
  laidOut_ = true;
}

// The reference is to the cached result, so its contents change with the next layout.
const std::vector<PlacedGlyph>& Text::Glyphs() {
  Refresh();
  return result_.glyphs;
}
int Text::LineCount() {
  Refresh();
  return result_.lines;
}
float Text::FittedSize() {
  Refresh();
  return fitted_;
}
// Measured without wrapping and at fontSize, not the fitted size, so only newlines split the text.
// Nothing is cached, and each call lays the text out again.
float Text::PreferredWidth() {
  Canvas* c = GetCanvas();
  return LayOut(text, fontSize, 0.0f, c ? c->ScaleFactor() : 1.0f, false).extent.x;
}

float Text::TextWidth(const std::string& s) {
  Canvas* c = GetCanvas();
  return LayOut(s, fontSize, 0.0f, c ? c->ScaleFactor() : 1.0f, false).fullWidth;
}

// Unlike PreferredWidth, this uses the cached layout, so it depends on the rect's current width
// and the fitted size.
float Text::PreferredHeight() {
  Refresh();
  return result_.extent.y;
}

void Text::Populate(MeshSink& sink) {
  // Uses the sink's scale; if it differs from that of the last layout, the key no longer matches
  // and the glyphs are rebuilt.
  Refresh(sink.CanvasScale());
  Font* f = ResolveFont();
  if (!f) return;
  for (const PlacedGlyph& g : result_.glyphs) {
    // Sprites draw from their own texture with the sink's default material, while letters share
    // the font's atlas and need the text material.
    if (g.sprite >= 0) {
      auto s = SpriteAt(g.sprite);
      sink.RectQuad(s ? s->texture : nullptr, g.rect, g.uv, g.color);
    } else {
      sink.RectQuad(f->Atlas(), g.rect, g.uv, g.color, UIMaterial::Text);
    }
  }
}

}  // namespace engine::ui
