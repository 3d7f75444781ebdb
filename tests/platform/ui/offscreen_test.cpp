// Pixels: the UI drawn by the GL device offscreen. Skipped where no offscreen GL context opens.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "platform/core/Json.h"
#include "platform/core/SceneLoader.h"
#include "platform/render/Graphics.h"
#include "platform/render/Window.h"
#include "platform/ui/Image.h"
#include "platform/ui/Register.h"
#include "platform/ui/Text.h"
#include "tests/platform/ui/UiFixture.h"

using namespace engine;
using namespace ui_test;

namespace {

// One offscreen context for the process, closed before exit. Mesa's shader disk cache is off: its
// writer thread can still be starting when a short test process exits, and the leak checker then
// crashes suspending it.
class OffscreenContext : public ::testing::Environment {
 public:
  static Window* Get(std::string& error) {
    if (!opened_) {
      opened_ = true;
      setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
      window_ = Window::Open(WindowMode::Offscreen, {270, 480}, "ui tests", error_);
    }
    error = error_;
    return window_.get();
  }
  void TearDown() override { window_.reset(); }

 private:
  static inline bool opened_ = false;
  static inline std::string error_;
  static inline std::unique_ptr<Window> window_;
};
const auto* const kContext = ::testing::AddGlobalTestEnvironment(new OffscreenContext);

class UiOffscreenTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    std::string openError;
    if (!OffscreenContext::Get(openError))
      GTEST_SKIP() << "no offscreen GL context on this machine: " << openError;
    std::string error;
    ASSERT_TRUE(Graphics::Start(error)) << error;
    Screen(270, 480);  // a quarter of the reference resolution
  }
  std::shared_ptr<Texture2D> Shot() {
    Frames(1);
    return Graphics::ReadPixels();
  }
};

bool Bright(const Color& c) {
  return c.r > 0.5f && c.g > 0.5f && c.b > 0.5f;
}

}  // namespace

TEST_F(UiOffscreenTest, FilledImageDrawsOnlyItsFilledPart) {
  ui::Canvas* canvas = MakeCanvas("Canvas");
  // Canvas units (400x200 at 80,80) are a quarter size on screen: pixels 20..120 x 20..70.
  auto* image = MakeRect(canvas->GetTransform(), "Bar", {{0, 0}, {0, 0}, {0, 0}, {80, 80}, {400, 200}})
                    ->GetGameObject()
                    ->AddComponent<ui::Image>();
  image->color = Color::Red();
  image->type = ui::ImageType::Filled;
  image->fillAmount = 0.5f;
  auto shot = Shot();
  ASSERT_TRUE(shot);
  struct Probe {
    int x, y;
    bool red;
  };
  const Probe probes[] = {{22, 22, true},   {68, 68, true},  {45, 45, true}, {72, 45, false},
                          {110, 45, false}, {45, 18, false}, {45, 72, false}};
  for (const auto& p : probes) {
    SCOPED_TRACE(std::to_string(p.x) + "," + std::to_string(p.y));
    Color c = shot->GetPixel(p.x, p.y);
    EXPECT_EQ(c.r > 0.9f && c.g < 0.1f, p.red) << c.r << " " << c.g << " " << c.b;
  }
}

TEST_F(UiOffscreenTest, TextLabelInksInsideItsRect) {
  ui::Canvas* canvas = MakeCanvas("Canvas");
  // 600x200 canvas units centred: screen pixels 60..210 x 215..265.
  auto* label = MakeRect(canvas->GetTransform(), "Title",
                         {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {600, 200}})
                    ->GetGameObject()
                    ->AddComponent<ui::Text>();
  label->text = "HELLO";
  label->fontSize = 120;
  label->alignment = ui::TextAnchor::MiddleCenter;
  auto shot = Shot();
  ASSERT_TRUE(shot);
  int inside = 0, outside = 0;
  double sumX = 0;
  for (int y = 0; y < shot->Height(); ++y)
    for (int x = 0; x < shot->Width(); ++x) {
      if (!Bright(shot->GetPixel(x, y))) continue;
      bool in = x >= 60 && x < 210 && y >= 215 && y < 265;
      (in ? inside : outside)++;
      if (in) sumX += x;
    }
  EXPECT_GT(inside, 150);
  EXPECT_EQ(outside, 0);
  ASSERT_GT(inside, 0);
  EXPECT_NEAR(sumX / inside, 135.0, 8.0);  // centred
}

// The shipped gallery of the look (tools/uigen), drawn at the reference size and at twice it. The
// shots are left in build/ to be looked at; the probes check the pieces landed where the layout
// puts them in canvas units (540x960 whatever the screen).
TEST_F(UiOffscreenTest, TheUiGalleryDrawsItsPanelButtonsAndOutlinedText) {
  RegisterUIComponents();
  const std::string path = testing_support::DataRoot() + "/scenes/ui_gallery.json";
  ASSERT_NO_THROW(SceneLoader::BuildScene(*rt().ActiveScene(), ReadJsonFile(path), path));
  for (int scale : {1, 2}) {
    SCOPED_TRACE(scale);
    Screen(540.0f * scale, 960.0f * scale);
    auto shot = Shot();
    ASSERT_TRUE(shot);
    ASSERT_EQ(shot->Width(), 540 * scale);
    const std::string out = testing_support::ProjectRoot() + "/build/ui_gallery_" +
                            std::to_string(540 * scale) + "x" + std::to_string(960 * scale) + ".png";
    std::filesystem::create_directories(testing_support::ProjectRoot() + "/build");
    EXPECT_TRUE(shot->SaveToPNG(out)) << out;
    auto at = [&](float x, float y) {
      return shot->GetPixel(static_cast<int>(x * scale), static_cast<int>(y * scale));
    };
    Color backdrop = at(10, 480), card = at(110, 625), play = at(130, 150);
    EXPECT_NEAR(backdrop.b, 0.93f, 0.03f);
    EXPECT_LT(backdrop.r, 0.5f);
    EXPECT_TRUE(card.r > 0.9f && card.g > 0.85f && card.b > 0.75f && card.b < 0.97f)
        << card.r << " " << card.g << " " << card.b;
    EXPECT_TRUE(play.g > play.r + 0.1f && play.g > play.b + 0.1f) << play.r << " " << play.g << " " << play.b;
    // The bar's fill is the atlas's white fill sprite tinted gold, over the dark track.
    Color fill = at(200, 572), track = at(400, 572);
    EXPECT_TRUE(fill.r > 0.9f && fill.g > 0.7f && fill.g < 0.9f && fill.b < 0.35f)
        << fill.r << " " << fill.g << " " << fill.b;
    EXPECT_TRUE(track.b > track.r && track.r < 0.4f) << track.r << " " << track.g << " " << track.b;
    // The card's title: white letters inside a dark outline.
    int white = 0, outline = 0;
    for (int y = 776 * scale; y < 832 * scale; ++y)
      for (int x = 80 * scale; x < 460 * scale; ++x) {
        Color c = shot->GetPixel(x, y);
        if (c.r > 0.98f && c.g > 0.98f && c.b > 0.98f) ++white;
        if (c.r < 0.35f && c.g < 0.3f && c.b < 0.45f) ++outline;
      }
    EXPECT_GT(white, 400 * scale * scale);
    EXPECT_GT(outline, 300 * scale * scale);
  }
  // Landscape: the canvas expands to keep the whole layout on screen at 540/1920 of its size,
  // centred, with the backdrop reaching the sides. The card's probe is 320 units left of the
  // centre and 670 below the top.
  Screen(960, 540);
  auto shot = Shot();
  ASSERT_TRUE(shot);
  EXPECT_TRUE(shot->SaveToPNG(testing_support::ProjectRoot() + "/build/ui_gallery_960x540.png"));
  Color side = shot->GetPixel(20, 270), card = shot->GetPixel(390, 351);
  EXPECT_NEAR(side.b, 0.93f, 0.03f);
  EXPECT_TRUE(card.r > 0.9f && card.g > 0.85f && card.b > 0.75f) << card.r << " " << card.g << " " << card.b;
}
