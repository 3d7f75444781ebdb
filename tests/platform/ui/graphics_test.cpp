/*
 * Checks what graphics put on the screen, by reading the glyphs of a text or the vertices of a
 * freshly built draw list, and how UI objects and sprites load from data. The drawing tests build
 * a tree, lay it out with Screen and then change properties in place; the draw list is built again
 * before each look at it. Expected rects are worked out in screen pixels with y pointing up. The
 * loading tests also check that bad data ends in a LoadError.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/core/Project.h"
#include "platform/core/SceneLoader.h"
#include "platform/ui/Image.h"
#include "platform/ui/Register.h"
#include "platform/ui/Text.h"
#include "tests/platform/ui/UiFixture.h"

using namespace engine;
using namespace ui_test;

namespace {

class GraphicsTest : public UiTest {
 protected:
  // The screen-space bounds of every vertex of the frame's batches that use `material`.
  Rect Bounds(UIMaterial material) {
    ui::UI().BuildDrawList();
    const auto& d = ui::UI().Draws();
    // Starting from inverted infinities lets the first vertex set both corners; if no batch
    // matches, the bounds stay infinite.
    Vector2 lo(INFINITY), hi(-INFINITY);
    for (size_t i = 0; i < d.BatchCount(); ++i) {
      if (d.Batch(i).material != material) continue;
      for (const auto& v : d.Batch(i).vertices) {
        lo = glm::min(lo, v.position);
        hi = glm::max(hi, v.position);
      }
    }
    return Rect::MinMax(lo.x, lo.y, hi.x, hi.y);
  }
  // Two 32-texel squares side by side on one shared 64x32 texture, so sprite 1 starts at u = 32 /
  // 64 = 0.5.
  std::shared_ptr<ui::SpriteAtlas> TwoSpriteAtlas() {
    auto atlas = std::make_shared<ui::SpriteAtlas>();
    atlas->texture = std::make_shared<Texture2D>(64, 32);
    for (int i = 0; i < 2; ++i) {
      auto s = std::make_shared<ui::Sprite>();
      s->texture = atlas->texture;
      s->rect = Rect(32.0f * i, 0, 32, 32);
      atlas->sprites.push_back(s);
    }
    return atlas;
  }
};

const RectSpec kLabel{{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 100}};

}  // namespace

TEST_F(GraphicsTest, TextDrawsInsideItsRectWithTheRequestedAlignment) {
  ui::Canvas* canvas = MakeCanvas("Canvas");
  auto* label = MakeRect(canvas->GetTransform(), "Title", kLabel)->GetGameObject()->AddComponent<ui::Text>();
  label->text = "Hello";
  label->fontSize = 40;
  label->alignment = ui::TextAnchor::MiddleCenter;
  Screen(540, 960);  // label on screen: 170..370 x 455..505
  Rect ink = Bounds(UIMaterial::Text);
  Rect r = label->GetRectTransform()->ScreenRect();
  EXPECT_GE(ink.XMin(), r.XMin());
  EXPECT_LE(ink.XMax(), r.XMax());
  EXPECT_GE(ink.YMin(), r.YMin());
  EXPECT_LE(ink.YMax(), r.YMax());
  // The tolerance leaves room for the side bearings of the outer letters, which keep the ink from
  // being centred exactly.
  EXPECT_NEAR(ink.Center().x, r.Center().x, 3.0f);
  EXPECT_GT(ink.width, 40.0f);  // five glyphs of 20 px

  label->alignment = ui::TextAnchor::UpperLeft;
  ink = Bounds(UIMaterial::Text);
  EXPECT_NEAR(ink.XMin(), r.XMin(), 3.0f);
  // With y pointing up, text at the top has its highest ink above the rect's centre.
  EXPECT_GT(ink.YMax(), r.Center().y);
}

TEST_F(GraphicsTest, TextWrapsBestFitsAndFallsBackForCjk) {
  ui::Canvas* canvas = MakeCanvas("Canvas");
  auto* label =
      MakeRect(canvas->GetTransform(), "Body", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {300, 400}})
          ->GetGameObject()
          ->AddComponent<ui::Text>();
  label->fontSize = 40;
  label->text = "the quick brown fox jumps over the lazy dog";
  Screen(1080, 1920);
  EXPECT_GT(label->LineCount(), 2);
  // Lines wrap by advances; a letter's ink may overhang its advance a little (the display font's
  // "j" reaches left of its pen by about a tenth of an em).
  const float overhang = 0.15f * label->fontSize;
  for (const auto& g : label->Glyphs()) {
    EXPECT_GE(g.rect.XMin(), -150.0f - overhang);
    EXPECT_LE(g.rect.XMax(), 150.0f + overhang);
  }

  label->resizeTextForBestFit = true;
  label->resizeTextMinSize = 10;
  label->resizeTextMaxSize = 200;
  float fitted = label->FittedSize();
  // Strictly between the two limits, so the size was really fitted and not just cut off at one of
  // them. The text at that size must also stay within the rect's height of 400.
  EXPECT_LT(fitted, 200.0f);
  EXPECT_GT(fitted, 10.0f);
  EXPECT_LE(label->PreferredHeight(), 400.0f);

  // Turned off so that the next text uses the plain size of 40 again.
  label->resizeTextForBestFit = false;
  label->text = "技能等级";
  ASSERT_EQ(label->Glyphs().size(), 4u);  // every glyph has ink: found in the fallback face
  for (const auto& g : label->Glyphs()) EXPECT_GT(g.rect.width, 10.0f);
}

TEST_F(GraphicsTest, InlineSpritesTakeTheTextSizeAndTheirOwnBatch) {
  ui::Canvas* canvas = MakeCanvas("Canvas");
  auto* label = MakeRect(canvas->GetTransform(), "Reward", kLabel)->GetGameObject()->AddComponent<ui::Text>();
  label->spriteAsset = TwoSpriteAtlas();
  label->fontSize = 50;
  label->text = "x<sprite=1><space=1>y";
  Screen(1080, 1920);
  const auto& glyphs = label->Glyphs();
  // "x", the sprite and "y": the space tag moves the pen but adds no glyph.
  ASSERT_EQ(glyphs.size(), 3u);
  EXPECT_EQ(glyphs[1].sprite, 1);
  EXPECT_NEAR(glyphs[1].rect.height, 50.0f, 1e-3f);
  EXPECT_NEAR(glyphs[1].uv.x, 0.5f, 1e-4f);
  // One em of space after the sprite: "y" starts 50 units past the sprite's right edge.
  EXPECT_NEAR(glyphs[2].rect.XMin() - glyphs[1].rect.XMax(), 50.0f, 6.0f);
  ui::UI().BuildDrawList();
  // The sprite needs another texture than the letters and stands between them, so the two letters
  // cannot share a batch.
  EXPECT_EQ(ui::UI().Draws().BatchCount(), 3u);  // text, sprite, text

  // A sprite the set lacks keeps its place and draws nothing.
  label->text = "x<sprite=7>y";
  ASSERT_EQ(label->Glyphs().size(), 2u);
  // The missing sprite still takes about one em, 50 units at this size, so the gap stays above 40.
  EXPECT_GT(label->Glyphs()[1].rect.XMin() - label->Glyphs()[0].rect.XMax(), 40.0f);

  // Typed as is with rich text off: every character is a glyph (on one line, so none is cut off).
  label->text = "x<sprite=1><space=1>y";
  label->supportRichText = false;
  label->horizontalOverflow = ui::HorizontalWrapMode::Overflow;
  // The string is plain ASCII, so its byte count equals its character count: 1 + 10 + 9 + 1 = 21.
  EXPECT_EQ(label->Glyphs().size(), std::string("x<sprite=1><space=1>y").size());
}

TEST_F(GraphicsTest, FilledImagesCoverTheFilledPartOfTheirRect) {
  ui::Canvas* canvas = MakeCanvas("Canvas");
  auto* image = MakeRect(canvas->GetTransform(), "Bar", {{0, 0}, {0, 0}, {0, 0}, {100, 100}, {400, 200}})
                    ->GetGameObject()
                    ->AddComponent<ui::Image>();
  image->type = ui::ImageType::Filled;
  Screen(1080, 1920);

  struct FillCase {
    const char* name;
    ui::FillMethod method;
    int origin;
    float amount;
    Rect expected;
  };
  // The full rect covers x 100..500 and y 100..300. A quarter from the right is thus the last 100
  // units, from x 400, and the upper half starts at y 200. Origin 1 picks the right or the top
  // end.
  const FillCase cases[] = {
      {"half from the left", ui::FillMethod::Horizontal, 0, 0.5f, {100, 100, 200, 200}},
      {"quarter from the right", ui::FillMethod::Horizontal, 1, 0.25f, {400, 100, 100, 200}},
      {"vertical from the top", ui::FillMethod::Vertical, 1, 0.5f, {100, 200, 400, 100}},
      // A quarter turn clockwise from the bottom covers the bottom-left quadrant.
      {"radial quarter", ui::FillMethod::Radial360, 0, 0.25f, {100, 100, 200, 100}},
      {"radial full", ui::FillMethod::Radial360, 0, 1.0f, {100, 100, 400, 200}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    image->fillMethod = c.method;
    image->fillOrigin = c.origin;
    image->fillAmount = c.amount;
    ExpectRect(Bounds(UIMaterial::Plain), c.expected, 0.05f);
  }
  // An empty fill must leave out the batch altogether, not add one without area.
  image->fillAmount = 0;
  ui::UI().BuildDrawList();
  EXPECT_EQ(ui::UI().Draws().BatchCount(), 0u);
}

TEST_F(GraphicsTest, SlicedImagesKeepTheirBorders) {
  ui::Canvas* canvas = MakeCanvas("Canvas");
  auto* image = MakeRect(canvas->GetTransform(), "Panel", {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {300, 100}})
                    ->GetGameObject()
                    ->AddComponent<ui::Image>();
  auto sprite = std::make_shared<ui::Sprite>();
  sprite->texture = std::make_shared<Texture2D>(32, 32);
  sprite->rect = Rect(0, 0, 32, 32);
  // Eight of the 32 texels on each side stay unstretched, which cuts the image into three by three
  // pieces.
  sprite->border = Vector4(8, 8, 8, 8);
  image->sprite = sprite;
  image->type = ui::ImageType::Sliced;
  Screen(1080, 1920);
  ui::UI().BuildDrawList();
  const auto& b = ui::UI().Draws().Batch(0);
  // Nine pieces with four vertices each. Asserted, because the lines below index into the list.
  ASSERT_EQ(b.vertices.size(), 9u * 4u);
  // The bottom-left corner piece is 8 px square and maps to the sprite's 8-texel corner.
  EXPECT_EQ(b.vertices[2].position, Vector2(8, 8));
  // 8 of 32 texels is 0.25.
  EXPECT_NEAR(b.vertices[2].uv.x, 0.25f, 1e-5f);
}

// Nested groups multiply: 0.5 * 0.5 = 0.25 on an otherwise opaque image.
TEST_F(GraphicsTest, CanvasGroupAlphaFadesWhatItDraws) {
  ui::Canvas* canvas = MakeCanvas("Canvas");
  RectTransform* panel = MakeRect(canvas->GetTransform(), "Panel", {});
  auto* outer = panel->GetGameObject()->AddComponent<ui::CanvasGroup>();
  outer->alpha = 0.5f;
  RectTransform* inner = MakeRect(panel, "Inner", {});
  inner->GetGameObject()->AddComponent<ui::CanvasGroup>()->alpha = 0.5f;
  inner->GetGameObject()->AddComponent<ui::Image>();
  Screen(1080, 1920);
  ui::UI().BuildDrawList();
  EXPECT_NEAR(ui::UI().Draws().Batch(0).vertices[0].color.a, 0.25f, 1e-5f);
}

TEST_F(GraphicsTest, UiObjectsLoadFromSceneData) {
  // The scene names its components by type, so the UI types have to be registered before it is
  // built.
  RegisterUIComponents();
  Json menu = ParseJson(R"({"objects": [{"name": "UI", "components": [
      {"type": "Canvas", "sortingOrder": 2}, {"type": "CanvasScaler", "matchWidthOrHeight": 0},
      {"type": "GraphicRaycaster"}],
    "children": [{"name": "Play", "components": [
      {"type": "RectTransform", "anchorMin": [0.5, 0], "anchorMax": [0.5, 0], "pivot": [0.5, 0],
       "anchoredPosition": [0, 100], "sizeDelta": [400, 150]},
      {"type": "Image", "color": "#FF0000"}, {"type": "Button", "transition": "Scale"}]}]}]})",
                        "menu.json");
  ASSERT_NO_THROW(SceneLoader::BuildScene(*rt().ActiveScene(), menu, "menu.json"));
  Screen(540, 960);
  GameObject* play = GameObject::Find("Play");
  ASSERT_NE(play, nullptr);
  // On a 540-wide screen the scale is 0.5: 400x150 becomes 200x75, centred at x 270 and raised by
  // 50, which puts the left edge at 170.
  ExpectRect(*ui::ScreenRectOf(play), {170, 50, 200, 75});

  Json bad = ParseJson(
      R"({"objects": [{"name": "X", "components": [{"type": "Image", "fillAmount": "full"}]}]})", "bad.json");
  // Text where a number belongs must stop the load instead of being read as some default.
  EXPECT_THROW(SceneLoader::BuildScene(*rt().ActiveScene(), bad, "bad.json"), LoadError);
}

TEST_F(GraphicsTest, SpriteAtlasesLoadFromJsonAndPngWithClearErrors) {
  testing_support::TempDir data;
  std::filesystem::create_directories(data.path() / "ui");
  Texture2D png(8, 4);
  for (int x = 0; x < 8; ++x)
    for (int y = 0; y < 4; ++y) png.SetPixel32(x, y, y == 3 ? Color32(255, 0, 0) : Color32(0, 0, 255));
  ASSERT_TRUE(png.SaveToPNG((data.path() / "ui/atlas_test.png").string()));
  data.Write("ui/atlas_test.json", R"({"texture": "ui/atlas_test.png", "sprites": [
      {"name": "left", "rect": [0, 0, 4, 1]}, {"name": "panel", "rect": [4, 0, 4, 4], "border": [1, 1, 1, 1]}]})");
  // The rect ends at x 6 + 4 = 10, beyond the 8 texels of the texture.
  data.Write("ui/atlas_bad.json",
             R"({"texture": "ui/atlas_test.png", "sprites": [{"name": "x", "rect": [6, 0, 4, 4]}]})");
  data.Write("ui/atlas_nopng.json", R"({"texture": "ui/missing.png"})");
  // The data root is shared state: it is set once the files exist and put back at the end, so that
  // later tests find their own data.
  Project::SetDataRoot(data.str());

  // The part after "#" picks a sprite by name or by its index in the list.
  auto left = AssetCache::Load<ui::Sprite>("ui/atlas_test.json#left");
  auto byIndex = AssetCache::Load<ui::Sprite>("ui/atlas_test.json#1");
  EXPECT_EQ(byIndex->name, "panel");
  EXPECT_EQ(byIndex->border, Vector4(1, 1, 1, 1));
  // Rects count from the image's top-left; the top row (red in the texture's last row) is y 3.
  EXPECT_EQ(left->rect, Rect(0, 3, 4, 1));
  EXPECT_EQ(left->texture->GetPixel32(0, static_cast<int>(left->rect.y)), Color32(255, 0, 0));
  EXPECT_NEAR(left->UvRect().y, 0.75f, 1e-6f);

  // Fails when the load succeeds, and otherwise looks for the telling part of the message, so the
  // remaining wording can change freely.
  auto expectError = [](const std::string& path, const std::string& needle) {
    try {
      AssetCache::Load<ui::Sprite>(path);
      ADD_FAILURE() << path << " loaded";
    } catch (const LoadError& e) {
      EXPECT_NE(std::string(e.what()).find(needle), std::string::npos) << e.what();
    }
  };
  expectError("ui/atlas_test.json#nosuch", "no sprite 'nosuch'");
  expectError("ui/atlas_bad.json#x", "outside the 8x4 texture");
  expectError("ui/atlas_nopng.json#0", "missing.png");
  Project::SetDataRoot(testing_support::DataRoot());
}
