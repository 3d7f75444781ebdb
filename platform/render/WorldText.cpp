/*
 * Turns a string into a mesh of textured quads. AtlasFor bakes each font file into one glyph
 * texture shared by every text that uses it; TextMesh lays the glyphs out as quads whose texture
 * coordinates point into that atlas, and DrawMaterial supplies the material that samples it. Both
 * pick the font by the same rule, so quads and texture belong together. The mesh is cached in the
 * component and rebuilt on demand, and asking for bounds can trigger that rebuild.
 */
#include "platform/render/WorldText.h"

#include <stb/stb_truetype.h>

#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <sstream>

#include "platform/core/Log.h"
#include "platform/core/Mesh.h"
#include "platform/core/Project.h"

namespace engine {

void WorldText::Describe(Fields<WorldText>& f) {
  f.Field("text", &WorldText::text)
      .Field("lineHeight", &WorldText::lineHeight)
      .Field("color", &WorldText::color)
      .Field("alignment", &WorldText::alignment)
      .Field("font", &WorldText::font)
      .Field("sortingOrder", &WorldText::sortingOrder);
}

namespace {

constexpr int kAtlasSize = 512;
constexpr float kBakePixels = 48.0f;
// Codes 32 to 126. A glyph's index in the baked table is its code minus 32, so 'A' (65) is entry
// 33.
constexpr int kFirstChar = 32, kCharCount = 95;

struct FontAtlas {
  std::shared_ptr<Texture2D> texture;
  stbtt_bakedchar chars[kCharCount];
  bool ok = false;
};

// A copy in the project's data wins over the system path. The fallback is returned unchecked; if
// it is missing, AtlasFor reports it.
std::string DefaultFontPath() {
  std::string inData = Project::DataPath("fonts/DejaVuSans.ttf");
  if (std::ifstream(inData)) return inData;
  return "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
}

// The entry is inserted before loading, so a failed font is remembered with ok false and is
// neither read nor logged again. Entries are not erased, and map nodes do not move, so the
// returned reference stays valid after the lock is released.
const FontAtlas& AtlasFor(const std::string& path) {
  static std::mutex lock;
  static std::map<std::string, FontAtlas> atlases;
  std::lock_guard<std::mutex> guard(lock);
  auto [it, fresh] = atlases.try_emplace(path);
  FontAtlas& a = it->second;
  if (!fresh) return a;
  std::ifstream in(path, std::ios::binary);
  std::vector<unsigned char> ttf((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<unsigned char> bitmap(kAtlasSize * kAtlasSize);
  // The bake returns a positive number only when all the characters fitted; a negative one means
  // the atlas filled up part way, which is refused too.
  if (ttf.empty() || stbtt_BakeFontBitmap(ttf.data(), 0, kBakePixels, bitmap.data(), kAtlasSize, kAtlasSize,
                                          kFirstChar, kCharCount, a.chars) <= 0) {
    LogF("WorldText: cannot load the font ", path);
    return a;
  }
  a.texture = std::make_shared<Texture2D>(kAtlasSize, kAtlasSize);
  a.texture->name = path;
  a.texture->wrapMode = TextureWrapMode::Clamp;
  // The baked rows run top-down; texture rows start at the bottom.
  for (int y = 0; y < kAtlasSize; ++y)
    for (int x = 0; x < kAtlasSize; ++x)
      a.texture->SetPixel32(x, kAtlasSize - 1 - y,
                            Color32(255, 255, 255, bitmap[static_cast<size_t>(y * kAtlasSize + x)]));
  a.texture->Apply();
  a.ok = true;
  return a;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::stringstream ss(text);
  std::string line;
  while (std::getline(ss, line)) out.push_back(line);
  // getline yields nothing for an empty string, and callers expect at least one line. Blank lines
  // inside the text are kept, but a final newline adds no extra line.
  if (out.empty()) out.emplace_back();
  return out;
}

float LineWidth(const FontAtlas& a, const std::string& line) {
  float x = 0.0f, y = 0.0f;
  for (char ch : line) {
    // Through unsigned char, bytes above 127 do not turn negative. The test is per byte, so a
    // two-byte UTF-8 character gives two '?'.
    int c = static_cast<unsigned char>(ch);
    if (c < kFirstChar || c >= kFirstChar + kCharCount) c = '?';
    stbtt_aligned_quad q;
    stbtt_GetBakedQuad(a.chars, kAtlasSize, kAtlasSize, c - kFirstChar, &x, &y, &q, 1);
  }
  return x;
}

}  // namespace

std::shared_ptr<Mesh> WorldText::TextMesh() const {
  const FontAtlas& atlas = AtlasFor(font.empty() ? DefaultFontPath() : font);
  if (!atlas.ok) return nullptr;
  // Everything that shapes the vertices or their colours goes into the key. A new field that
  // affects the mesh must be added here, or changing it would leave the old mesh in place.
  std::ostringstream key;
  key << text << '|' << lineHeight << '|' << static_cast<int>(alignment) << '|' << color.r << ',' << color.g
      << ',' << color.b << ',' << color.a << '|' << font;
  if (mesh_ && key.str() == builtKey_) return mesh_;
  if (!mesh_) mesh_ = std::make_shared<Mesh>();
  Mesh& m = *mesh_;
  m.Clear();
  std::vector<uint32_t> tris;
  // Layout runs in bake pixels and is scaled at the end: with lineHeight 2, 48 pixels become 2
  // units, so baselines lie exactly one lineHeight apart.
  float scale = lineHeight / kBakePixels;
  std::vector<std::string> lines = Lines(text);
  for (size_t li = 0; li < lines.size(); ++li) {
    float width = LineWidth(atlas, lines[li]);
    float x = alignment == TextAlignment::Left     ? 0.0f
              : alignment == TextAlignment::Center ? -width * 0.5f
                                                   : -width;
    // Lines stack downwards from the object's origin, the first line's baseline a third down.
    float y = (static_cast<float>(li) + 0.7f) * kBakePixels;
    for (char ch : lines[li]) {
      int c = static_cast<unsigned char>(ch);
      if (c < kFirstChar || c >= kFirstChar + kCharCount) c = '?';
      stbtt_aligned_quad q;
      stbtt_GetBakedQuad(atlas.chars, kAtlasSize, kAtlasSize, c - kFirstChar, &x, &y, &q, 1);
      // The call above has already moved the pen, so skipping the quad still leaves the gap.
      if (q.x1 <= q.x0) continue;  // a space
      uint32_t base = static_cast<uint32_t>(m.vertices.size());
      // The baked quad's y grows downwards; ours grows up.
      m.vertices.insert(m.vertices.end(), {{q.x0 * scale, -q.y1 * scale, 0},
                                           {q.x1 * scale, -q.y1 * scale, 0},
                                           {q.x1 * scale, -q.y0 * scale, 0},
                                           {q.x0 * scale, -q.y0 * scale, 0}});
      // The v coordinates are flipped because AtlasFor stored the baked rows upside down; the two
      // flips must change together.
      m.uv.insert(m.uv.end(), {{q.s0, 1 - q.t1}, {q.s1, 1 - q.t1}, {q.s1, 1 - q.t0}, {q.s0, 1 - q.t0}});
      for (int k = 0; k < 4; ++k) {
        m.normals.push_back(Vec3::back);
        m.colors.push_back(color);
      }
      // Faces -z, like sprites.
      tris.insert(tris.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
    }
  }
  m.SetTriangles(std::move(tris));
  m.MarkModified();
  // The same Mesh object is refilled, so holders of an earlier pointer see the new text as well.
  builtKey_ = key.str();
  return mesh_;
}

Bounds WorldText::LocalBounds() const {
  auto m = TextMesh();
  return m ? m->GetBounds() : Bounds();
}

// A material assigned to the renderer is returned untouched, without the atlas. The own material
// gets its texture again on each call, which picks up a changed font.
std::shared_ptr<Material> WorldText::DrawMaterial() {
  if (auto m = SharedMaterial()) return m;
  if (!material_) material_ = std::make_shared<Material>("WorldText");
  const FontAtlas& atlas = AtlasFor(font.empty() ? DefaultFontPath() : font);
  if (atlas.ok) material_->SetTexture("_MainTex", atlas.texture);
  return material_;
}

}  // namespace engine
