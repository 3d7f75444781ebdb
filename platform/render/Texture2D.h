#pragma once
// A 2D texture: RGBA8 pixels kept on the CPU, uploaded to the GPU when the renderer first draws it
// after `Apply`. Pixel (0, 0) is the bottom-left corner, as in screen space; PNG files are stored
// top row first, so loading and encoding flip rows.
//
//   auto tex = std::make_shared<engine::Texture2D>(4, 4);
//   tex->SetPixel(0, 0, engine::Color::Red());
//   tex->Apply();
//   std::vector<uint8_t> png = tex->EncodeToPNG();

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/AssetCache.h"
#include "platform/core/Color.h"
#include "platform/core/Object.h"

namespace engine {

enum class TextureWrapMode { Repeat, Clamp, Mirror };
enum class FilterMode { Point, Bilinear, Trilinear };
ENGINE_ENUM_NAMES(TextureWrapMode, "Repeat", "Clamp", "Mirror")
ENGINE_ENUM_NAMES(FilterMode, "Point", "Bilinear", "Trilinear")

class Texture2D : public Object {
 public:
  // A w x h texture of opaque white (sizes below 1 become 1).
  Texture2D(int width, int height, bool mipmaps = false);
  ~Texture2D() override;

  // Decodes a PNG (or any format stb_image reads); throws LoadError naming `where` on failure.
  static std::shared_ptr<Texture2D> FromPNG(const std::vector<uint8_t>& bytes,
                                            const std::string& where = "image");
  static std::shared_ptr<Texture2D> LoadFile(const std::string& path);

  std::string name;
  TextureWrapMode wrapMode = TextureWrapMode::Repeat;
  FilterMode filterMode = FilterMode::Bilinear;

  int Width() const { return width_; }
  int Height() const { return height_; }
  bool Mipmaps() const { return mipmaps_; }

  // Out-of-range coordinates follow wrapMode on read and are ignored on write.
  Color GetPixel(int x, int y) const;
  Color32 GetPixel32(int x, int y) const;
  void SetPixel(int x, int y, const Color& c);
  void SetPixel32(int x, int y, Color32 c);
  // Bilinear read at normalised coordinates (u, v in [0, 1], wrapped by wrapMode).
  Color GetPixelBilinear(float u, float v) const;
  // Row-major from the bottom row; SetPixels32 needs exactly width * height entries (else ignored).
  const std::vector<Color32>& GetPixels32() const { return pixels_; }
  void SetPixels32(std::vector<Color32> pixels);
  // Changes the size; the pixels become opaque white.
  void Reinitialize(int width, int height);

  // Marks the CPU pixels as changed so the GPU copy is refreshed before the next draw.
  void Apply(bool updateMipmaps = true);
  // Grows whenever Apply runs; the renderer re-uploads when it changes.
  uint64_t Version() const { return version_; }

  // A PNG file's bytes of the current CPU pixels.
  std::vector<uint8_t> EncodeToPNG() const;
  // Writes EncodeToPNG() to a file; false (with a log line) when it cannot.
  bool SaveToPNG(const std::string& path) const;

  // Renderer-side copy of the texture (the GL texture), freed with the texture. Opaque here.
  std::shared_ptr<void> gpu;
  uint64_t gpuVersion = 0;

 private:
  int width_;
  int height_;
  bool mipmaps_;
  std::vector<Color32> pixels_;
  uint64_t version_ = 1;
};

// "textures/x.png" in data, loaded once and cached.
template <>
struct AssetLoader<Texture2D> {
  static std::shared_ptr<Texture2D> Load(const std::string& path, const std::string& fullPath);
};

}  // namespace engine
