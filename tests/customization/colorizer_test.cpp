// The figure's colouring: palette to gradient keys, yarn pushes and fills, strips painted over each
// limb's span, and the plain and textured looks.

#include <cmath>

#include "customization/CharacterSkinPreset.h"
#include "platform/render/Material.h"
#include "platform/render/Texture2D.h"
#include "tests/customization/LooksFixture.h"

using namespace engine;
using game::Colorizer;

namespace looks_test {
namespace {

const Color kRed(1, 0, 0, 1), kGreen(0, 1, 0, 1), kBlue(0, 0, 1, 1);

// Palette entry i has red i/10, so every entry is told apart.
std::vector<Color> Ramp() {
  std::vector<Color> p;
  for (int i = 0; i < 8; ++i) p.emplace_back(static_cast<float>(i) / 10.0f, 0.5f, 0.5f, 1.0f);
  return p;
}

// The tolerance is one step of an 8-bit channel plus a little float slack, as colours read back
// from a strip may be rounded. Alpha is not compared.
void ExpectColor(const Color& got, const Color& want, const std::string& what) {
  EXPECT_NEAR(got.r, want.r, 1.0f / 255 + 1e-4f) << what;
  EXPECT_NEAR(got.g, want.g, 1.0f / 255 + 1e-4f) << what;
  EXPECT_NEAR(got.b, want.b, 1.0f / 255 + 1e-4f) << what;
}

class ColorizerTest : public LooksTest {
 protected:
  void SetUp() override {
    LooksTest::SetUp();
    MakeFigure();
    colorizer->UpdateMaterials(std::make_shared<Material>("Rope"));
  }
  // Reads the strip the limb shows at the moment, which is a shared texture while a textured look
  // is on.
  Color Row(int slot, int row) const { return Limb(slot)->myColorTexture->GetPixel(0, row); }
};

TEST_F(ColorizerTest, GradientKeysSpreadTheFirstOctavesOverTheFigure) {
  struct Case {
    int octaves;
    int keys;
  };
  // Four octaves give keys at 0, 1/3, 2/3 and 1 with reds 0 to 0.3, the first four palette
  // entries. Twelve octaves are held at eight keys, as the palette has no more entries.
  for (Case c : {Case{8, 8}, Case{4, 4}, Case{2, 2}, Case{1, 1}, Case{12, 8}}) {
    colorizer->octavesCount = c.octaves;
    colorizer->SetGradient(Ramp());
    const auto& keys = colorizer->characterColor.colorKeys;
    ASSERT_EQ(static_cast<int>(keys.size()), c.keys) << "octaves " << c.octaves;
    for (int i = 0; i < c.keys; ++i) {
      float time = c.keys > 1 ? static_cast<float>(i) / static_cast<float>(c.keys - 1) : 0.0f;
      EXPECT_FLOAT_EQ(keys[static_cast<size_t>(i)].time, time) << "octaves " << c.octaves << " key " << i;
      EXPECT_FLOAT_EQ(keys[static_cast<size_t>(i)].color.r, static_cast<float>(i) / 10.0f);
    }
    ASSERT_EQ(colorizer->characterColor.alphaKeys.size(), 1u);
    EXPECT_FLOAT_EQ(colorizer->characterColor.alphaKeys[0].time, 1.0f);
    EXPECT_FLOAT_EQ(colorizer->characterColor.alphaKeys[0].alpha, 1.0f);
    // A single key (octaves 1) gives the whole figure its colour instead of a division by zero.
    EXPECT_FALSE(std::isnan(Row(10, 0).r)) << "octaves " << c.octaves;
  }
}

TEST_F(ColorizerTest, AStaticColourChangesThePaletteButNotTheFigure) {
  colorizer->SetGradient(std::vector<Color>(8, kBlue));
  // Set only after the blue gradient is built, so blue is what the figure must keep.
  colorizer->isStaticColor = true;
  colorizer->InsertColor(kRed);
  colorizer->ReplaceColor(kGreen, 0.0f);
  // The replace at health 0 covers all eight entries, including the red just pushed into entry 0,
  // so the palette is green from end to end.
  EXPECT_EQ(colorizer->characterColors[0], kGreen);
  EXPECT_EQ(colorizer->characterColors[7], kGreen);
  EXPECT_EQ(colorizer->characterColor.Evaluate(0.0f), kBlue) << "the gradient was rebuilt";
  for (int slot = 0; slot < Colorizer::kLimbCount; ++slot)
    ExpectColor(Row(slot, 0), kBlue, "slot " + std::to_string(slot));
}

TEST_F(ColorizerTest, EightPushesOfOneColourMakeAOneColourFigure) {
  colorizer->SetGradient(Ramp());
  colorizer->InsertColor(kRed);
  // One push: entry 0 takes the yarn, the others move one place toward the head, the last drops.
  EXPECT_EQ(colorizer->characterColors[0], kRed);
  // Entry 1 now holds the former entry 0 with red 0.0, and entry 7 the former entry 6 with red
  // 0.6; the old 0.7 has dropped out.
  EXPECT_FLOAT_EQ(colorizer->characterColors[1].r, 0.0f);
  EXPECT_FLOAT_EQ(colorizer->characterColors[7].r, 0.6f);
  // Starts at 1 because one push is already done, which makes eight in all and leaves no entry of
  // the ramp.
  for (int i = 1; i < 8; ++i) colorizer->InsertColor(kRed);
  ASSERT_EQ(colorizer->characterColors.size(), 8u);
  for (const Color& c : colorizer->characterColors) EXPECT_EQ(c, kRed);
  for (int slot = 0; slot < Colorizer::kLimbCount; ++slot) {
    int rows = Limb(slot)->myColorTexture->Height();
    ExpectColor(Row(slot, 0), kRed, "first row of slot " + std::to_string(slot));
    ExpectColor(Row(slot, rows - 1), kRed, "last row of slot " + std::to_string(slot));
  }
}

// The float `at` nearest below 1 - 2.5 / 7 for which (1 - at) * 7 is exactly 2.5 in single precision.
float AtGivingExactlyTwoAndAHalf() {
  // Rounding to even shows only on an exact tie; a product slightly above 2.5 would round to 3.
  // The scan tries the floats from 64 steps below the estimate to 64 above it and returns the
  // first that hits the tie.
  float at = 1.0f - 2.5f / 7.0f;
  for (int i = -64; i <= 64; ++i) {
    float probe = at;
    for (int k = 0; k < std::abs(i); ++k) probe = std::nextafter(probe, i < 0 ? 0.0f : 1.0f);
    if ((1.0f - probe) * 7.0f == 2.5f) return probe;
  }
  ADD_FAILURE() << "no float gives exactly 2.5";
  return at;
}

// The last filled entry is (1 - at) * 7 rounded, with ties going to the even number. At 0.5 that
// is 3.5, so entries 0 to 4 are filled; at 2 it is -7 and nothing is; at -1 it is 14, held at 7.
TEST_F(ColorizerTest, ReplaceFillsThePaletteFromTheFeetAsFarAsHealthSays) {
  struct Case {
    const char* name;
    float at;
    int lastFilled;  // -1: nothing
  };
  const Case cases[] = {
      {"half health: 3.5 rounds to 4", 0.5f, 4},
      {"full health: the feet only", 1.0f, 0},
      {"no health: everything", 0.0f, 7},
      {"exactly 2.5 rounds to even 2", AtGivingExactlyTwoAndAHalf(), 2},
      {"past full health: nothing", 2.0f, -1},
      {"below no health: held at the eighth entry", -1.0f, 7},
  };
  for (const Case& c : cases) {
    // A fresh ramp undoes the fill of the case before. No ramp entry equals red, so every match
    // must come from the replace.
    colorizer->SetGradient(Ramp());
    colorizer->ReplaceColor(kRed, c.at);
    ASSERT_EQ(colorizer->characterColors.size(), 8u) << c.name;
    for (int i = 0; i < 8; ++i) {
      bool filled = i <= c.lastFilled;
      EXPECT_EQ(colorizer->characterColors[static_cast<size_t>(i)] == kRed, filled)
          << c.name << ", entry " << i;
    }
  }
  // With fewer octaves only they count, though the palette keeps all eight entries.
  colorizer->octavesCount = 3;
  colorizer->SetGradient(Ramp());
  // With three octaves the fill at health 0 ends at entry 2, and entry 3 keeps its ramp colour.
  colorizer->ReplaceColor(kRed, 0.0f);
  EXPECT_EQ(colorizer->characterColors[2], kRed);
  EXPECT_NE(colorizer->characterColors[3], kRed);
}

TEST_F(ColorizerTest, AShortAuthoredPaletteIsFilledToEightEntries) {
  colorizer->characterColors = {kRed, kGreen};
  colorizer->InsertColor(kBlue);
  // The two authored colours are extended with green, the last one, before the push shifts them:
  // blue, red, then six greens.
  ASSERT_EQ(colorizer->characterColors.size(), 8u);
  EXPECT_EQ(colorizer->characterColors[0], kBlue);
  EXPECT_EQ(colorizer->characterColors[1], kRed);
  EXPECT_EQ(colorizer->characterColors[7], kGreen);
}

// Slots 4, 5 and 10 are single parts (belly, body, head) and slot 0 is one of a pair. Each is
// tried both ways round, because flipping swaps which row holds the start of the span.
TEST_F(ColorizerTest, ATwoRowStripHoldsTheColoursAtBothEndsOfItsSpan) {
  colorizer->SetGradient(Ramp());
  for (int slot : {0, 4, 5, 10}) {
    game::StringPart* limb = Limb(slot);
    for (bool flipped : {false, true}) {
      // With two rows there is nothing between the ends, so any error in mapping rows to the span
      // shows directly.
      auto strip = std::make_shared<Texture2D>(1, 2);
      limb->myColorTexture = strip;
      limb->shouldFlipColorTexture = flipped;
      colorizer->UpdateSplineColors(false);
      auto span = Colorizer::kSpans[static_cast<size_t>(slot)];
      Color from = colorizer->characterColor.Evaluate(span.from);
      Color to = colorizer->characterColor.Evaluate(span.to);
      std::string what = "slot " + std::to_string(slot) + (flipped ? " flipped" : "");
      ExpectColor(strip->GetPixel(0, flipped ? 1 : 0), from, what + ": row of from");
      ExpectColor(strip->GetPixel(0, flipped ? 0 : 1), to, what + ": row of to");
    }
  }
  // The head runs from the top of the gradient (entry 7) down to three quarters.
  auto head = Limb(10)->myColorTexture;
  // The loop left the head with its flipped strip, so row 1 holds the start of the span, the
  // gradient's top, where entry 7 has red 0.7.
  EXPECT_NEAR(head->GetPixel(0, 1).r, 0.7f, 1.0f / 255 + 1e-4f);
}

TEST_F(ColorizerTest, TheTexturedLookGivesEachLimbItsPartsTextureAndKeepsItThroughYarn) {
  game::BodyPartTexture t;
  // Each texture is one flat grey of its own shade, so none can be mistaken for yarn, and a
  // repaint would show in any pixel.
  auto make = [](float shade) {
    auto tex = std::make_shared<Texture2D>(1, 4);
    for (int y = 0; y < 4; ++y) tex->SetPixel(0, y, Color(shade, shade, shade, 1));
    return tex;
  };
  t.knee = make(0.1f), t.leg = make(0.2f), t.belly = make(0.3f), t.body = make(0.4f);
  t.forearm = make(0.5f), t.arm = make(0.6f), t.head = make(0.7f);
  // The colouring order runs from the feet up: paired limbs take two neighbouring slots and share
  // one texture, while belly, body and head have one slot each.
  const std::shared_ptr<Texture2D> expected[11] = {t.knee,    t.knee,    t.leg, t.leg, t.belly, t.body,
                                                   t.forearm, t.forearm, t.arm, t.arm, t.head};
  auto material = std::make_shared<Material>("Rope");
  // A value set on the source material must reach every limb's own material, which shows that its
  // properties are carried over.
  material->SetFloat("_Offset", 0.25f);
  colorizer->UpdateMaterials(material, t);
  for (int slot = 0; slot < 11; ++slot) {
    EXPECT_EQ(Limb(slot)->myColorTexture, expected[slot]) << "slot " << slot;
    EXPECT_TRUE(Limb(slot)->hasCustomTexture);
    EXPECT_FLOAT_EQ(Limb(slot)->myMaterial->GetFloat("_Offset"), 0.25f);
  }
  colorizer->InsertColor(kRed);
  // Health 0 turns the whole palette green, so green is the colour that would appear if yarn were
  // painted over the textures.
  colorizer->ReplaceColor(kGreen, 0.0f);
  EXPECT_EQ(colorizer->characterColor.Evaluate(0.0f), kGreen) << "the gradient still follows the yarn";
  for (int slot = 0; slot < 11; ++slot)
    EXPECT_NE(expected[slot]->GetPixel(0, 0), kGreen) << "yarn painted over the texture of slot " << slot;

  // Back to a plain look: each limb shows its own strip again, the very one it had before.
  std::vector<std::shared_ptr<Texture2D>> strips;
  // The overload without textures switches the custom look off, and the strips seen now are kept
  // for comparison.
  colorizer->UpdateMaterials(std::make_shared<Material>("Rope"));
  for (int slot = 0; slot < 11; ++slot) {
    EXPECT_FALSE(Limb(slot)->hasCustomTexture);
    EXPECT_NE(Limb(slot)->myColorTexture, expected[slot]);
    strips.push_back(Limb(slot)->myColorTexture);
  }
  // A second plain look must hand back the same strip objects; new ones each time would fail the
  // pointer comparison.
  colorizer->UpdateMaterials(std::make_shared<Material>("Rope"));
  for (int slot = 0; slot < 11; ++slot)
    EXPECT_EQ(Limb(slot)->myColorTexture, strips[static_cast<size_t>(slot)]);
}

TEST_F(ColorizerTest, AForcedRepaintAsksEveryLimbForARebuildInFiveFrames) {
  // Setup may already have asked for rebuilds, so the counters are cleared to make the unforced
  // repaint's zero meaningful.
  for (int slot = 0; slot < 11; ++slot) Limb(slot)->requestedRebuildFrames = 0;
  colorizer->UpdateGradient(false);
  for (int slot = 0; slot < 11; ++slot) EXPECT_EQ(Limb(slot)->requestedRebuildFrames, 0) << slot;
  colorizer->UpdateGradient(true);
  for (int slot = 0; slot < 11; ++slot) EXPECT_EQ(Limb(slot)->requestedRebuildFrames, 5) << slot;
}

// Red and green average to (1 + 0) / 2 = 0.5 each, while the input alphas 0.2 and 0.4 are ignored
// and the result is opaque. An empty list gives opaque black, not a division by zero.
TEST(ColorizerAverage, MeanOfTheColoursWithFullAlpha) {
  Color avg = Colorizer::AvarageColor({Color(1, 0, 0, 0.2f), Color(0, 1, 0, 0.4f)});
  EXPECT_EQ(avg, Color(0.5f, 0.5f, 0, 1));
  EXPECT_EQ(Colorizer::AvarageColor({}), Color(0, 0, 0, 1));
}

}  // namespace
}  // namespace looks_test
