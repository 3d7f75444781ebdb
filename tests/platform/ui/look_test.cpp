// The drawn look of the screens: nine-sliced sprites at sizes below and above their borders, the
// shipped atlas and its <sprite=N> indexes, and outlined text.
#include <gtest/gtest.h>

#include <set>

#include "platform/core/Log.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "tests/platform/ui/UiFixture.h"

using namespace engine;
using namespace ui_test;

namespace {

class LookTest : public UiTest {
 protected:
  ui::Text* MakeLabel(const std::string& text, float size) {
    ui::Canvas* canvas = MakeCanvas("Canvas");
    auto* label = MakeRect(canvas->GetTransform(), "Label",
                           {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {900, 300}})
                      ->GetGameObject()
                      ->AddComponent<ui::Text>();
    label->text = text;
    label->fontSize = size;
    label->horizontalOverflow = ui::HorizontalWrapMode::Overflow;
    return label;
  }
};

std::vector<float> Sorted(std::set<float> s) {
  return {s.begin(), s.end()};
}

}  // namespace

TEST_F(LookTest, SlicedImagesKeepCornersAtLargeSizesAndShrinkThemEvenlyAtSmallOnes) {
  // A 64 px sprite with borders left 10, bottom 20, right 30, top 12, drawn at the canvas scale 1.
  struct SliceCase {
    const char* name;
    Vector2 size;
    std::vector<float> xs, ys;  // the distinct quad edges
    size_t quads;
  };
  const SliceCase cases[] = {
      {"large: the corners keep their pixels, the middle stretches",
       {600, 300},
       {0, 10, 570, 600},
       {0, 20, 288, 300},
       9},
      {"exactly the borders: no middle row or column", {40, 32}, {0, 10, 40}, {0, 20, 32}, 4},
      // 20 wide for 40 of borders: both shrink by half; 16 high for 32: likewise.
      {"smaller than the borders: shrunk in proportion", {20, 16}, {0, 5, 20}, {0, 10, 16}, 4},
      {"thin: one row of three", {200, 8}, {0, 10, 170, 200}, {0, 5, 8}, 6},
  };
  ui::Canvas* canvas = MakeCanvas("Canvas");
  RectTransform* rect =
      MakeRect(canvas->GetTransform(), "Panel", {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {100, 100}});
  auto* image = rect->GetGameObject()->AddComponent<ui::Image>();
  auto sprite = std::make_shared<ui::Sprite>();
  sprite->texture = std::make_shared<Texture2D>(128, 64);
  sprite->rect = Rect(64, 0, 64, 64);
  sprite->border = Vector4(10, 20, 30, 12);
  image->sprite = sprite;
  image->type = ui::ImageType::Sliced;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    rect->SetSizeDelta(c.size);
    Screen(1080, 1920);
    ui::UI().BuildDrawList();
    ASSERT_EQ(ui::UI().Draws().BatchCount(), 1u);
    const auto& b = ui::UI().Draws().Batch(0);
    EXPECT_EQ(b.vertices.size(), c.quads * 4);
    std::set<float> xs, ys, us;
    for (const auto& v : b.vertices) {
      xs.insert(v.position.x);
      ys.insert(v.position.y);
      us.insert(v.uv.x);
    }
    EXPECT_EQ(Sorted(xs), c.xs);
    EXPECT_EQ(Sorted(ys), c.ys);
    // The uvs keep the sprite's own border texels whatever the drawn size: 64+10 and 128-30.
    EXPECT_TRUE(us.count(0.5f) && us.count(1.0f));
    if (c.xs.size() == 4) EXPECT_TRUE(us.count(74.0f / 128.0f) && us.count(98.0f / 128.0f));
  }
}

TEST_F(LookTest, TheShippedAtlasHasEverySpriteTheScreensNameAndTheRichTextIndexes) {
  auto atlas = AssetCache::Load<ui::SpriteAtlas>("textures/ui/atlas.json");
  const char* names[] = {
      "panel",       "button",    "button_green", "button_orange", "circle", "bar_bg", "bar_fill",
      "gem",         "key",       "key_empty",    "hammer",        "yarn",   "lock",   "shop",
      "castle",      "settings",  "video",        "play",          "hand",   "close",  "arrow_left",
      "arrow_right", "check",     "star",         "needle",        "skull",  "trophy", "coin_burst",
      "sound_on",    "sound_off", "vibration_on", "vibration_off"};
  for (const char* n : names) EXPECT_NE(atlas->Find(n), nullptr) << n;
  // The widgets stretch: they carry nine-slice borders that leave a middle.
  for (const char* n : {"panel", "button", "button_green", "button_orange", "bar_bg", "bar_fill"}) {
    auto s = atlas->Find(n);
    ASSERT_NE(s, nullptr) << n;
    EXPECT_LT(s->border.x + s->border.z, s->rect.width) << n;
    EXPECT_LT(s->border.y + s->border.w, s->rect.height) << n;
    EXPECT_GT(s->border.x, 0.0f) << n;
  }
  // <sprite=0..3> of the texts are the gem, key, hammer and yarn.
  const char* indexed[] = {"gem", "key", "hammer", "yarn"};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(atlas->Find(std::to_string(i))->name, indexed[i]);
}

TEST_F(LookTest, RichTextSpritesComeFromTheFontsSetAndAMissingIndexIsAGapWithALogLine) {
  ui::Text* label = MakeLabel("a<sprite=0>b<sprite=3>", 40);
  Screen(1080, 1920);
  auto atlas = AssetCache::Load<ui::SpriteAtlas>("textures/ui/atlas.json");
  std::vector<ui::PlacedGlyph> sprites;
  for (const auto& g : label->Glyphs())
    if (g.sprite >= 0) sprites.push_back(g);
  ASSERT_EQ(sprites.size(), 2u);
  EXPECT_EQ(sprites[0].uv, atlas->Find("gem")->UvRect());
  EXPECT_EQ(sprites[1].uv, atlas->Find("yarn")->UvRect());
  EXPECT_NEAR(sprites[0].rect.height, 40.0f, 1e-3f);  // inline at the text's size

  LogCapture log;
  label->text = "a<sprite=99>b";
  const auto& glyphs = label->Glyphs();
  ASSERT_EQ(glyphs.size(), 2u);  // a and b, a sprite's width apart
  EXPECT_GT(glyphs[1].rect.XMin() - glyphs[0].rect.XMax(), 30.0f);
  EXPECT_EQ(log.Count("<sprite=99> is not in its sprite set textures/ui/atlas.json"), 1) << log.Text();
  label->text = "<sprite=99>";
  label->Glyphs();
  EXPECT_EQ(log.Count("<sprite=99>"), 1);  // once per label, not once per frame
}

TEST_F(LookTest, OutlinedTextDrawsGrownGlyphsUnderItsLetters) {
  ui::Text* label = MakeLabel("Hi!", 60);
  label->color = Color(1, 1, 1, 0.5f);
  Screen(1080, 1920);
  const std::vector<ui::PlacedGlyph> plain = label->Glyphs();
  ASSERT_EQ(plain.size(), 3u);
  for (const auto& g : plain) EXPECT_FALSE(g.outline);

  label->outlineColor = Color(0.2f, 0.1f, 0.3f, 1);
  // Screen pixels per canvas unit: 1 at 1080 wide, 0.5 at 540 (the outline rounds to whole pixels).
  struct ScaleCase {
    float screenWidth, width, grownBy;
  };
  for (const ScaleCase& c : {ScaleCase{1080, 3, 3}, ScaleCase{540, 3, 4}, ScaleCase{540, 0.4f, 2}}) {
    SCOPED_TRACE(c.screenWidth);
    label->outlineWidth = c.width;
    Screen(c.screenWidth, c.screenWidth * 16 / 9);
    std::vector<ui::PlacedGlyph> letters, outlines;
    for (const auto& g : label->Glyphs()) (g.outline ? outlines : letters).push_back(g);
    ASSERT_EQ(outlines.size(), 3u);
    ASSERT_EQ(letters.size(), 3u);
    // Every outline comes before every letter, so no outline covers a neighbouring letter.
    for (size_t i = 0; i < 3; ++i) EXPECT_TRUE(label->Glyphs()[i].outline);
    for (size_t i = 0; i < 3; ++i) {
      EXPECT_EQ(outlines[i].codepoint, letters[i].codepoint);
      ExpectRect(outlines[i].rect,
                 {letters[i].rect.x - c.grownBy, letters[i].rect.y - c.grownBy,
                  letters[i].rect.width + 2 * c.grownBy, letters[i].rect.height + 2 * c.grownBy});
      EXPECT_EQ(outlines[i].color, Color(0.2f, 0.1f, 0.3f, 0.5f));  // fades with the text
    }
  }

  // The outline bitmap covers the letter's ink and more: wherever the letter is solid, so is its
  // outline (at the same spot, `grownBy` pixels in), and the outline has more ink in all.
  label->outlineWidth = 3;
  Screen(1080, 1920);
  ui::Font* font = label->font.get();
  ASSERT_NE(font, nullptr);
  const ui::Glyph letter = font->GetGlyph(U'H', 60, false);
  const ui::Glyph outline = font->GetGlyph(U'H', 60, false, 3);
  const Texture2D& atlas = *font->Atlas();
  auto alphaAt = [&](const ui::Glyph& g, int x, int y) {
    return atlas
        .GetPixel32(static_cast<int>(std::lround(g.uv.x * atlas.Width())) + x,
                    static_cast<int>(std::lround(g.uv.y * atlas.Height())) + y)
        .a;
  };
  long inkLetter = 0, inkOutline = 0;
  for (int y = 0; y < static_cast<int>(letter.size.y); ++y)
    for (int x = 0; x < static_cast<int>(letter.size.x); ++x) {
      inkLetter += alphaAt(letter, x, y);
      if (alphaAt(letter, x, y) == 255) EXPECT_EQ(alphaAt(outline, x + 3, y + 3), 255) << x << "," << y;
    }
  for (int y = 0; y < static_cast<int>(outline.size.y); ++y)
    for (int x = 0; x < static_cast<int>(outline.size.x); ++x) inkOutline += alphaAt(outline, x, y);
  EXPECT_GT(inkOutline, inkLetter * 3 / 2);
  EXPECT_EQ(outline.advance, letter.advance);
}

TEST_F(LookTest, ExpandFitsTheWholeReferenceOnPortraitAndLandscapeScreensAndShrinkCoversThem) {
  // The 1080x1920 reference on screens of other shapes.
  struct ScaleCase {
    const char* name;
    Vector2 screen;
    float expand, shrink;
  };
  const ScaleCase cases[] = {
      {"the reference at half size", {540, 960}, 0.5f, 0.5f},
      {"a taller phone: its width is the limit", {1080, 2400}, 1.0f, 1.25f},
      {"landscape: its height is the limit", {1920, 1080}, 0.5625f, 1920.0f / 1080.0f},
      {"a square window", {1000, 1000}, 1000.0f / 1920.0f, 1000.0f / 1080.0f},
  };
  ui::Canvas* canvas = MakeCanvas("Canvas");
  auto* scaler = canvas->GetGameObject()->GetComponent<ui::CanvasScaler>();
  ASSERT_EQ(scaler->referenceResolution, Vector2(1080, 1920));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    scaler->screenMatchMode = ui::ScreenMatchMode::Expand;
    Screen(c.screen.x, c.screen.y);
    EXPECT_NEAR(canvas->ScaleFactor(), c.expand, 1e-5f);
    // The canvas is the screen in canvas units: with Expand it holds the whole reference.
    Vector2 units = canvas->GetRectTransform()->Size();
    EXPECT_GE(units.x, 1080.0f - 0.01f);
    EXPECT_GE(units.y, 1920.0f - 0.01f);
    scaler->screenMatchMode = ui::ScreenMatchMode::Shrink;
    Screen(c.screen.x, c.screen.y);
    EXPECT_NEAR(canvas->ScaleFactor(), c.shrink, 1e-5f);
  }
}

TEST_F(LookTest, AFontsSpriteSetThatDoesNotLoadIsLoggedAndItsTextStillDraws) {
  testing_support::TempDir dir;
  const std::string face = testing_support::DataRoot() + "/fonts/Comfortaa-Bold.ttf";
  const std::string missing =
      dir.Write("missing.json", R"({"file": ")" + face + R"(", "sprites": "textures/ui/nosuch.json"})");
  const std::string wrongType = dir.Write("wrong.json", R"({"file": ")" + face + R"(", "sprites": 5})");

  LogCapture log;
  auto font = ui::Font::LoadFile("missing.json", missing);
  EXPECT_EQ(font->Sprites(), nullptr);
  EXPECT_EQ(log.Count("the sprite set does not load"), 1) << log.Text();
  ui::Text* label = MakeLabel("a<sprite=0>b", 40);
  label->font = font;
  Screen(1080, 1920);
  EXPECT_EQ(label->Glyphs().size(), 2u);  // the letters; the sprite is a gap
  EXPECT_EQ(log.Count("is not in any sprite set"), 1) << log.Text();

  try {
    ui::Font::LoadFile("wrong.json", wrongType);
    ADD_FAILURE() << "a number loaded as a sprite set";
  } catch (const LoadError& e) {
    EXPECT_NE(std::string(e.what()).find("wrong.json: \"sprites\" must be the path of a sprite atlas"),
              std::string::npos)
        << e.what();
  }
}
