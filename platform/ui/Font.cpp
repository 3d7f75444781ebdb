/*
 * Turns TrueType outlines into white bitmaps with coverage in alpha, packs them into one atlas
 * texture per font, and converts text between UTF-8 and code points. GetGlyph looks in the cache
 * first; on a miss Rasterise reserves atlas space, draws the glyph, widens it for bold, grows it
 * for an outline and copies it in. Packer, texture and cache describe the same contents, so
 * ResetAtlas renews them together and raises the generation. The primary face has to be opened
 * first, because the metrics and the missing-glyph box come from face 0.
 */
#include "platform/ui/Font.h"

#include <stb/stb_rect_pack.h>
#include <stb/stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/core/Project.h"

namespace engine::ui {

namespace {
constexpr int kAtlasSize = 1024;
// Empty border around each glyph in the atlas, so that filtered sampling at a glyph's edge does
// not pick up its neighbour.
constexpr int kPadding = 1;

std::vector<unsigned char> ReadBytes(const std::string& path) {
  // Opening at the end lets tellg give the file size before anything is read.
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return {};
  // In one read: the CJK fallback is several megabytes.
  const std::streamsize size = in.tellg();
  // An empty result stands for every failure here: no file, no size or a short read. The font
  // constructor turns it into an error or a log line.
  if (size <= 0) return {};
  std::vector<unsigned char> bytes(static_cast<size_t>(size));
  in.seekg(0);
  if (!in.read(reinterpret_cast<char*>(bytes.data()), size)) return {};
  return bytes;
}

std::string UnderData(const std::string& path) {
  return !path.empty() && path[0] == '/' ? path : Project::DataPath(path);
}
}  // namespace

// A font file and its parsed tables. `info` keeps a pointer into `bytes`, so the buffer has to
// stay unchanged for as long as the face is used.
struct Font::Face {
  std::string path;
  std::vector<unsigned char> bytes;
  stbtt_fontinfo info{};
};

// Free-space state of the atlas. The context points into `nodes` and into itself, so a Packer must
// stay at one address; the font holds it by unique_ptr and replaces it whole. One node per pixel
// column lets widths be packed without rounding.
struct Font::Packer {
  stbrp_context context{};
  std::vector<stbrp_node> nodes;
  Packer() : nodes(kAtlasSize) {
    stbrp_init_target(&context, kAtlasSize, kAtlasSize, nodes.data(), kAtlasSize);
  }
};

Font::Font(const std::string& primaryPath, const std::vector<std::string>& fallbackPaths) {
  auto open = [this](const std::string& path) -> bool {
    auto face = std::make_unique<Face>();
    face->path = path;
    face->bytes = ReadBytes(path);
    if (face->bytes.empty()) return false;
    // Finds the first font when the file is a collection; a negative offset means the data is not
    // a font.
    int offset = stbtt_GetFontOffsetForIndex(face->bytes.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&face->info, face->bytes.data(), offset)) return false;
    faces_.push_back(std::move(face));
    return true;
  };
  // Throwing here guarantees that faces_[0] exists in every constructed font, which the metric
  // functions and FaceFor use without checking.
  if (!open(primaryPath)) throw LoadError(primaryPath + ": cannot read the font (missing or not TrueType)");
  for (const auto& f : fallbackPaths)
    if (!open(f)) Log("font fallback " + f + " is missing; its characters draw as boxes");
  ResetAtlas();
}

Font::~Font() = default;

std::shared_ptr<Font> Font::LoadFile(const std::string& path, const std::string& fullPath) {
  // The length test keeps `size() - 5` from wrapping on short paths. Anything not ending in
  // ".json" is opened as a face itself, without fallbacks or sprites.
  if (path.size() < 5 || path.substr(path.size() - 5) != ".json") return std::make_shared<Font>(fullPath);
  Json j = ReadJsonFile(fullPath);
  if (!j.is_object() || !j.contains("file") || !j["file"].is_string())
    throw LoadError(fullPath + ": a font needs \"file\": \"path.ttf\"");
  std::vector<std::string> fallbacks;
  if (j.contains("fallbacks")) {
    if (!j["fallbacks"].is_array()) throw LoadError(fullPath + ": \"fallbacks\" must be an array of paths");
    // Alternatives for the same fallback are listed one after another; the first that opens wins.
    for (const auto& f : j["fallbacks"]) {
      if (!f.is_string()) throw LoadError(fullPath + ": \"fallbacks\" must be an array of paths");
      std::string p = UnderData(f.get<std::string>());
      // Tests just that the file opens; whether it is a usable font is decided later by the
      // constructor. With A absent and B and C present, B alone is passed on.
      if (std::ifstream(p).good()) {
        fallbacks.push_back(p);
        break;
      }
    }
    if (fallbacks.empty() && !j["fallbacks"].empty())
      Log(fullPath +
          ": none of the fallback fonts exists (install fonts-droid-fallback); CJK text draws as boxes");
  }
  auto font = std::make_shared<Font>(UnderData(j["file"].get<std::string>()), fallbacks);
  if (j.contains("sprites")) {
    if (!j["sprites"].is_string())
      throw LoadError(fullPath + ": \"sprites\" must be the path of a sprite atlas");
    try {
      font->SetSprites(AssetCache::Load<SpriteAtlas>(j["sprites"].get<std::string>()));
    } catch (const LoadError& e) {
      // Labels still draw their text; only the inline sprites are missing.
      Log(fullPath + ": the sprite set does not load, so <sprite=N> draws nothing: " + e.what());
    }
  }
  return font;
}

std::shared_ptr<Font> Font::Default() {
  return AssetCache::Load<Font>("fonts/default.json");
}

// Empties the atlas for the constructor and for Rasterise when space runs out. The texture object
// is reused, so pointers handed out by Atlas() still refer to the live atlas, while glyph
// references and uvs from before become invalid.
void Font::ResetAtlas() {
  packer_ = std::make_unique<Packer>();
  if (!atlas_) {
    atlas_ = std::make_shared<Texture2D>(kAtlasSize, kAtlasSize);
    atlas_->name = "font atlas";
    atlas_->wrapMode = TextureWrapMode::Clamp;
  }
  // Transparent but white, so that filtering across a glyph's edge blends alpha without darkening
  // the colour.
  atlas_->SetPixels32(
      std::vector<Color32>(static_cast<size_t>(kAtlasSize) * kAtlasSize, Color32(255, 255, 255, 0)));
  atlas_->Apply();
  ++generation_;
  glyphs_.clear();
}

float Font::Ascent(float px) const {
  int a, d, g;
  stbtt_GetFontVMetrics(&faces_[0]->info, &a, &d, &g);
  return a * stbtt_ScaleForMappingEmToPixels(&faces_[0]->info, px);
}
float Font::Descent(float px) const {
  int a, d, g;
  stbtt_GetFontVMetrics(&faces_[0]->info, &a, &d, &g);
  return d * stbtt_ScaleForMappingEmToPixels(&faces_[0]->info, px);
}
float Font::LineHeight(float px) const {
  int a, d, g;
  stbtt_GetFontVMetrics(&faces_[0]->info, &a, &d, &g);
  // Descent is negative, so subtracting it adds its depth. With ascent 800, descent -200, gap 90
  // and an em of 1000 units, 20 pixels give 1090 * 0.02 = 21.8.
  return (a - d + g) * stbtt_ScaleForMappingEmToPixels(&faces_[0]->info, px);
}

// Glyph index 0 is the missing-glyph box. When no face has the character the answer is face 0,
// which then draws its box; HasGlyph tells the two cases apart.
int Font::FaceFor(char32_t cp) const {
  for (size_t i = 0; i < faces_.size(); ++i)
    if (stbtt_FindGlyphIndex(&faces_[i]->info, static_cast<int>(cp)) != 0) return static_cast<int>(i);
  return 0;
}

bool Font::HasGlyph(char32_t cp) const {
  for (const auto& f : faces_)
    if (stbtt_FindGlyphIndex(&f->info, static_cast<int>(cp)) != 0) return true;
  return false;
}

float Font::Advance(char32_t cp, int pixelSize, bool bold) const {
  // The same clamp and bold widening as in GetGlyph and Rasterise, so measured text matches drawn
  // text. Bold at size 48 adds 2 pixels, and at any size below 48 adds 1.
  pixelSize = std::clamp(pixelSize, 1, 512);
  const stbtt_fontinfo& info = faces_[static_cast<size_t>(FaceFor(cp))]->info;
  int advance, lsb;
  stbtt_GetGlyphHMetrics(&info, stbtt_FindGlyphIndex(&info, static_cast<int>(cp)), &advance, &lsb);
  float embolden = bold ? static_cast<float>(std::max(1, pixelSize / 24)) : 0.0f;
  return advance * stbtt_ScaleForMappingEmToPixels(&info, static_cast<float>(pixelSize)) + embolden;
}

const Glyph& Font::GetGlyph(char32_t cp, int pixelSize, bool bold, int outline) {
  // Clamping also keeps each value inside its bits of the key: 512 needs ten bits and 255 needs
  // eight, so two different requests cannot share a key.
  pixelSize = std::clamp(pixelSize, 1, 512);
  outline = std::clamp(outline, 0, 255);
  // Code point in bits 32.., outline 11..18, size 1..10, bold 0.
  uint64_t key = (static_cast<uint64_t>(cp) << 32) | (static_cast<uint64_t>(outline) << 11) |
                 (static_cast<uint64_t>(pixelSize) << 1) | (bold ? 1u : 0u);
  if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second;
  // The right side of the assignment runs first, so if Rasterise clears the cache, the new entry
  // is inserted afterwards and the returned reference is valid.
  return glyphs_[key] = Rasterise(FaceFor(cp), cp, pixelSize, bold, outline);
}

namespace {
// Coverage grown by `r` pixels: each pixel takes the strongest neighbour within r, faded over the
// last pixel of distance so the outline's edge stays anti-aliased.
std::vector<unsigned char> Dilate(const std::vector<unsigned char>& src, int w, int h, int r) {
  const int W = w + 2 * r, H = h + 2 * r;
  // Weights depend on the offset alone, so they are computed once. For r = 2, a neighbour 1 pixel
  // away weighs 1, one 2 pixels away 0.5, and the corner at 2.83 pixels 0.
  std::vector<float> weight(static_cast<size_t>(2 * r + 1) * (2 * r + 1));
  for (int dy = -r; dy <= r; ++dy)
    for (int dx = -r; dx <= r; ++dx)
      weight[static_cast<size_t>(dy + r) * (2 * r + 1) + (dx + r)] = std::clamp(
          static_cast<float>(r) + 0.5f - std::sqrt(static_cast<float>(dx * dx + dy * dy)), 0.0f, 1.0f);
  std::vector<unsigned char> out(static_cast<size_t>(W) * H, 0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      float v = src[static_cast<size_t>(y) * w + x];
      if (v == 0.0f) continue;
      // Spread this source pixel over its disc in the grown bitmap (source (x, y) is (x+r, y+r)).
      for (int dy = -r; dy <= r; ++dy)
        for (int dx = -r; dx <= r; ++dx) {
          float k = weight[static_cast<size_t>(dy + r) * (2 * r + 1) + (dx + r)];
          if (k <= 0.0f) continue;
          unsigned char& o = out[static_cast<size_t>(y + r + dy) * W + (x + r + dx)];
          // Taking the maximum instead of a sum keeps overlapping discs within 0..255 and solid
          // strokes even.
          o = std::max(o, static_cast<unsigned char>(std::lround(v * k)));
        }
    }
  return out;
}
}  // namespace

// Draws one glyph into the atlas and returns its placement. If there is nothing to draw or no
// room, the result has an advance but zero size, and GetGlyph caches that too.
Glyph Font::Rasterise(int faceIndex, char32_t cp, int pixelSize, bool bold, int outline) {
  const stbtt_fontinfo& info = faces_[static_cast<size_t>(faceIndex)]->info;
  float scale = stbtt_ScaleForMappingEmToPixels(&info, static_cast<float>(pixelSize));
  int glyph = stbtt_FindGlyphIndex(&info, static_cast<int>(cp));
  int x0, y0, x1, y1;
  stbtt_GetGlyphBitmapBox(&info, glyph, scale, scale, &x0, &y0, &x1, &y1);
  // Faux bold widens the strokes by a pixel per 24 pixels of size.
  int embolden = bold ? std::max(1, pixelSize / 24) : 0;
  Glyph g;
  g.advance = Advance(cp, pixelSize, bold);
  // The extra columns on the right leave room for the bold smear below.
  int w = x1 - x0 + embolden, h = y1 - y0;
  if (w <= embolden || h <= 0) return g;  // a space

  stbrp_rect r{};
  r.w = w + 2 * outline + 2 * kPadding;
  r.h = h + 2 * outline + 2 * kPadding;
  stbrp_pack_rects(&packer_->context, &r, 1);
  if (!r.was_packed) {
    // A full atlas starts over; labels ask again for what they draw next frame.
    Log("font atlas is full; clearing it");
    // This also empties the glyph cache. A second failure means the glyph is larger than an empty
    // atlas.
    ResetAtlas();
    stbrp_pack_rects(&packer_->context, &r, 1);
    if (!r.was_packed) return g;
  }
  std::vector<unsigned char> bitmap(static_cast<size_t>(w) * h, 0);
  // The row stride is the widened `w`, while the glyph fills the first x1 - x0 columns.
  stbtt_MakeGlyphBitmap(&info, bitmap.data(), x1 - x0, h, w, scale, scale, glyph);
  // Bold works in place by giving each pixel the strongest value among itself and the `embolden`
  // pixels to its left. Going right to left reads those pixels before they are changed; the other
  // direction would smear strokes across the whole row.
  for (int y = 0; y < h; ++y)
    for (int x = w - 1; x >= 0; --x) {
      unsigned char v = 0;
      for (int k = 0; k <= embolden && x - k >= 0; ++k)
        v = std::max(v, bitmap[static_cast<size_t>(y) * w + x - k]);
      bitmap[static_cast<size_t>(y) * w + x] = v;
    }
  if (outline > 0) {
    bitmap = Dilate(bitmap, w, h, outline);
    w += 2 * outline;
    h += 2 * outline;
  }
  int ox = r.x + kPadding, oy = r.y + kPadding;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)  // bitmap rows run downwards, atlas rows upwards
      atlas_->SetPixel32(ox + x, oy + (h - 1 - y),
                         Color32(255, 255, 255, bitmap[static_cast<size_t>(y) * w + x]));
  atlas_->Apply();
  float inv = 1.0f / kAtlasSize;
  g.uv = Rect(ox * inv, oy * inv, w * inv, h * inv);
  g.size = Vector2(static_cast<float>(w), static_cast<float>(h));
  // The box from stb has y pointing down, so its bottom y1 is negated. With y1 = 3 and an outline
  // of 2 the bitmap starts 5 pixels below the baseline.
  g.offset = Vector2(static_cast<float>(x0 - outline), static_cast<float>(-y1 - outline));
  return g;
}

std::u32string DecodeUtf8(std::string_view s) {
  std::u32string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    auto c = static_cast<unsigned char>(s[i]);
    // The lead byte's high bits give the sequence length; 0 marks a stray continuation byte or an
    // invalid lead.
    int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (len == 0 || i + static_cast<size_t>(len) > s.size()) {
      out.push_back(U'\uFFFD');
      ++i;
      continue;
    }
    // Keeps the lead byte's payload bits, and each continuation byte adds six more. E2 82 AC gives
    // 2, then 130, then 8364, which is U+20AC.
    char32_t cp = len == 1 ? c : c & (0x7F >> len);
    bool ok = true;
    for (int k = 1; k < len; ++k) {
      auto cc = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
      if ((cc & 0xC0) != 0x80) ok = false;
      cp = (cp << 6) | (cc & 0x3F);
    }
    out.push_back(ok ? cp : U'\uFFFD');
    // A broken sequence advances by one byte, so a valid character right after it is still
    // decoded.
    i += ok ? static_cast<size_t>(len) : 1;
  }
  return out;
}

// Picks one to four bytes by the size of the code point, six bits per continuation byte: U+20AC
// falls in the third range and becomes E2 82 AC.
std::string EncodeUtf8(std::u32string_view text) {
  std::string out;
  for (char32_t cp : text) {
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      out += static_cast<char>(0xC0 | (cp >> 6));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      out += static_cast<char>(0xE0 | (cp >> 12));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (cp >> 18));
      out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }
  return out;
}

}  // namespace engine::ui
