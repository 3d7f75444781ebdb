/*
 * Keeps an image as one row-major vector of 32-bit colours and moves it between encoded bytes,
 * files and single-pixel access. Loading runs from file to decoder to a row flip, and encoding
 * flips the rows back, so pixel indices count from the bottom row throughout. Writing pixels
 * leaves the version alone; a caller finishes its edits with Apply, which raises it.
 */
#include "platform/render/Texture2D.h"

#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include "platform/core/Json.h"
#include "platform/core/Log.h"

namespace engine {

namespace {

// Maps any coordinate into 0..size-1. The size must be at least 1, which the constructor and
// Reinitialize ensure by raising smaller values.
int WrapCoord(int c, int size, TextureWrapMode mode) {
  switch (mode) {
    case TextureWrapMode::Clamp:
      return std::clamp(c, 0, size - 1);
    case TextureWrapMode::Mirror: {
      int period = size * 2;
      // The % operator keeps the sign of a negative left side, so one period is added before the
      // second %. With size 4 the period is 8: c = -1 gives m = 7, which folds back to 0, and c =
      // 5 folds to 2.
      int m = ((c % period) + period) % period;
      return m < size ? m : period - 1 - m;
    }
    case TextureWrapMode::Repeat:
    default:
      // The same sign correction as for Mirror: with size 4, c = -1 becomes 3.
      return ((c % size) + size) % size;
  }
}

// Has the signature of stb's write callback. The context is the output vector, and bytes are
// appended so that output arriving in several calls would join up in order.
void AppendBytes(void* context, void* data, int size) {
  auto* out = static_cast<std::vector<uint8_t>*>(context);
  auto* bytes = static_cast<uint8_t*>(data);
  out->insert(out->end(), bytes, bytes + size);
}

}  // namespace

Texture2D::Texture2D(int width, int height, bool mipmaps)
    : width_(std::max(1, width)), height_(std::max(1, height)), mipmaps_(mipmaps) {
  pixels_.assign(static_cast<size_t>(width_) * static_cast<size_t>(height_), Color32(255, 255, 255, 255));
}

Texture2D::~Texture2D() = default;

std::shared_ptr<Texture2D> Texture2D::FromPNG(const std::vector<uint8_t>& bytes, const std::string& where) {
  int w = 0, h = 0, channels = 0;
  // The final argument of 4 makes stb convert to RGBA whatever the file holds, so the copy loop
  // can count on four bytes per pixel.
  stbi_uc* data = bytes.empty() ? nullptr
                                : stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h,
                                                        &channels, 4);
  if (!data) {
    // The stb failure reason is read only if stb ran; for empty input it could be null or left
    // over from an earlier image.
    throw LoadError(where + ": cannot decode image (" +
                    (bytes.empty() ? std::string("empty") : std::string(stbi_failure_reason())) + ")");
  }
  auto tex = std::make_shared<Texture2D>(w, h);
  // stb gives the top row first; our pixel rows start at the bottom.
  for (int y = 0; y < h; ++y) {
    // With h = 3, pixel row 0 reads file row 2 and pixel row 2 reads file row 0.
    const stbi_uc* row = data + static_cast<size_t>(h - 1 - y) * static_cast<size_t>(w) * 4;
    for (int x = 0; x < w; ++x)
      tex->pixels_[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)] =
          Color32(row[x * 4], row[x * 4 + 1], row[x * 4 + 2], row[x * 4 + 3]);
  }
  stbi_image_free(data);
  return tex;
}

std::shared_ptr<Texture2D> Texture2D::LoadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw LoadError(path + ": cannot open image file");
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto tex = FromPNG(bytes, path);
  tex->name = path;
  return tex;
}

Color32 Texture2D::GetPixel32(int x, int y) const {
  x = WrapCoord(x, width_, wrapMode);
  y = WrapCoord(y, height_, wrapMode);
  return pixels_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)];
}

Color Texture2D::GetPixel(int x, int y) const {
  return GetPixel32(x, y).ToColor();
}

void Texture2D::SetPixel32(int x, int y, Color32 c) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  pixels_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)] = c;
}

void Texture2D::SetPixel(int x, int y, const Color& c) {
  SetPixel32(x, y, Color32::From(c));
}

Color Texture2D::GetPixelBilinear(float u, float v) const {
  // Pixel centres sit at half steps, hence the 0.5. At width 4, u = 0.125 gives fx = 0, exactly
  // pixel 0, while u = 0 gives -0.5, an even mix of pixel 0 and its wrapped left neighbour.
  float fx = u * static_cast<float>(width_) - 0.5f;
  float fy = v * static_cast<float>(height_) - 0.5f;
  // Rounding must go down, not toward zero: a plain cast of -0.5 gives 0 and would make tx
  // negative. The neighbours may lie outside the image, and GetPixel wraps them.
  int x0 = static_cast<int>(std::floor(fx));
  int y0 = static_cast<int>(std::floor(fy));
  float tx = fx - static_cast<float>(x0);
  float ty = fy - static_cast<float>(y0);
  Color bottom = Color::LerpUnclamped(GetPixel(x0, y0), GetPixel(x0 + 1, y0), tx);
  Color top = Color::LerpUnclamped(GetPixel(x0, y0 + 1), GetPixel(x0 + 1, y0 + 1), tx);
  return Color::LerpUnclamped(bottom, top, ty);
}

void Texture2D::SetPixels32(std::vector<Color32> pixels) {
  if (pixels.size() != pixels_.size()) {
    LogF("Texture2D ", name, ": SetPixels32 needs ", pixels_.size(), " pixels, got ", pixels.size());
    return;
  }
  pixels_ = std::move(pixels);
}

void Texture2D::Reinitialize(int width, int height) {
  width_ = std::max(1, width);
  height_ = std::max(1, height);
  pixels_.assign(static_cast<size_t>(width_) * static_cast<size_t>(height_), Color32(255, 255, 255, 255));
  // Counts as a change at once, without waiting for Apply, since the old size no longer holds.
  ++version_;
}

void Texture2D::Apply(bool) {
  ++version_;
}

std::vector<uint8_t> Texture2D::EncodeToPNG() const {
  std::vector<uint8_t> topDown(pixels_.size() * 4);
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x) {
      Color32 c = pixels_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)];
      size_t o =
          (static_cast<size_t>(height_ - 1 - y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4;
      topDown[o] = c.r;
      topDown[o + 1] = c.g;
      topDown[o + 2] = c.b;
      topDown[o + 3] = c.a;
    }
  std::vector<uint8_t> out;
  // If stb cannot encode, the callback never runs and the result stays empty, which SaveToPNG
  // reports as a failure.
  stbi_write_png_to_func(AppendBytes, &out, width_, height_, 4, topDown.data(), width_ * 4);
  return out;
}

bool Texture2D::SaveToPNG(const std::string& path) const {
  std::vector<uint8_t> png = EncodeToPNG();
  std::ofstream out(path, std::ios::binary);
  if (png.empty() || !out) {
    LogF("Texture2D: cannot write ", path);
    return false;
  }
  out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  return static_cast<bool>(out);
}

std::shared_ptr<Texture2D> AssetLoader<Texture2D>::Load(const std::string& path,
                                                        const std::string& fullPath) {
  auto tex = Texture2D::LoadFile(fullPath);
  // LoadFile named the texture after the full path; the asset carries the path it was requested
  // by.
  tex->name = path;
  return tex;
}

}  // namespace engine
