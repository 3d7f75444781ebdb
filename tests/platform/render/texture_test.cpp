/*
 * Checks Texture2D in memory and through PNG data, and the list of batches Draw2D gathers for a
 * frame. The texture tests fill small pixel grids, encode and reload them, and compare pixels;
 * they also cover reads and writes beyond the edges, the version counter and load errors. The
 * Draw2D test uses the engine fixture because running a frame is what empties the list.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "platform/core/Json.h"
#include "platform/render/Draw2D.h"
#include "platform/render/Texture2D.h"
#include "tests/support/TestSupport.h"

using engine::Color32;
using engine::Texture2D;

namespace {

// Position goes into all four channels, so a flipped row, a swapped channel or a lost alpha shows
// up in a comparison. Pixel (1, 3) is 40, 90, 0, 101. The products fit in a byte up to x = 6 and y
// = 8; larger grids would wrap.
std::shared_ptr<Texture2D> Checker(int w, int h) {
  auto t = std::make_shared<Texture2D>(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      t->SetPixel32(x, y,
                    Color32(static_cast<uint8_t>(x * 40), static_cast<uint8_t>(y * 30),
                            static_cast<uint8_t>((x + y) % 2 * 255), static_cast<uint8_t>(100 + x)));
  return t;
}

}  // namespace

TEST(Texture2D, PngRoundTripIsIdentical) {
  auto t = Checker(5, 3);
  std::vector<uint8_t> png = t->EncodeToPNG();
  // A PNG starts with an eight-byte signature whose second to fourth bytes are the letters PNG.
  ASSERT_GT(png.size(), 8u);
  EXPECT_EQ(png[1], 'P');
  auto back = Texture2D::FromPNG(png);
  ASSERT_EQ(back->Width(), 5);
  ASSERT_EQ(back->Height(), 3);
  EXPECT_EQ(back->GetPixels32(), t->GetPixels32());
}

TEST(Texture2D, PixelZeroIsBottomLeftInTheFile) {
  // Row order matters to every screenshot: the bottom-left pixel is the last row of the PNG.
  auto t = std::make_shared<Texture2D>(2, 2);
  t->SetPixel32(0, 0, Color32(255, 0, 0, 255));
  testing_support::TempDir dir;
  ASSERT_TRUE(t->SaveToPNG(dir.file("a.png")));
  auto back = Texture2D::LoadFile(dir.file("a.png"));
  EXPECT_EQ(back->GetPixel32(0, 0), Color32(255, 0, 0, 255));
  // Pixels never written read as opaque white, so this also shows that the red pixel did not come
  // back in the upper row.
  EXPECT_EQ(back->GetPixel32(0, 1), Color32(255, 255, 255, 255));
}

TEST(Texture2D, WrapModesOnReadAndIgnoredWritesOutside) {
  auto t = Checker(4, 4);
  t->wrapMode = engine::TextureWrapMode::Repeat;
  // With a width and height of 4, x = 5 wraps to 1 and y = -1 wraps to 3.
  EXPECT_EQ(t->GetPixel32(5, -1), t->GetPixel32(1, 3));
  t->wrapMode = engine::TextureWrapMode::Clamp;
  // Each coordinate stops at its nearest edge: 9 becomes 3 and -4 becomes 0.
  EXPECT_EQ(t->GetPixel32(9, -4), t->GetPixel32(3, 0));
  t->wrapMode = engine::TextureWrapMode::Mirror;
  // Mirroring repeats the edge pixel before going back, so 4 reads 3 and 5 reads 2.
  EXPECT_EQ(t->GetPixel32(4, 5), t->GetPixel32(3, 2));
  auto before = t->GetPixels32();
  // Mirror is still set, yet writes must not fold back: a mirrored write would change (3, 0) and
  // (0, 0).
  t->SetPixel32(4, 0, Color32(1, 2, 3, 4));
  t->SetPixel32(-1, 0, Color32(1, 2, 3, 4));
  EXPECT_EQ(t->GetPixels32(), before);
}

TEST(Texture2D, ApplyBumpsVersionAndBadBytesAreALoadError) {
  Texture2D t(2, 2);
  auto v = t.Version();
  t.Apply();
  EXPECT_GT(t.Version(), v);
  EXPECT_THROW(Texture2D::FromPNG({1, 2, 3}, "bad.png"), engine::LoadError);
  EXPECT_THROW(Texture2D::FromPNG({}, "empty.png"), engine::LoadError);
  EXPECT_THROW(Texture2D::LoadFile("/nonexistent/x.png"), engine::LoadError);
}

class Draw2DTest : public testing_support::EngineTest {};

TEST_F(Draw2DTest, CollectsInOrderAndClearsAtTheNextFrame) {
  engine::Draw2DBatch a;
  a.vertices = {{{0, 0}, {0, 0}}, {{10, 0}, {1, 0}}, {{10, 10}, {1, 1}}};
  a.indices = {0, 1, 2};
  engine::Draw2DBatch b = a;
  b.material = engine::UIMaterial::Text;
  b.clip = engine::Rect(0, 0, 5, 5);
  engine::Draw2DBatch broken = a;
  // Index 7 points past the three vertices, so Submit must refuse this batch and still take the
  // one after it.
  broken.indices = {0, 1, 7};
  engine::Draw2D::Submit(a);
  engine::Draw2D::Submit(broken);
  engine::Draw2D::Submit(b);
  ASSERT_EQ(engine::Draw2D::Submitted().size(), 2u);
  EXPECT_EQ(engine::Draw2D::Submitted()[1].material, engine::UIMaterial::Text);
  Frames(1);
  EXPECT_TRUE(engine::Draw2D::Submitted().empty());
}
