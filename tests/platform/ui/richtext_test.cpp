/*
 * Checks the rich text parser against a table of inputs and the runs they should yield, then the
 * UTF-8 conversions that the runs' texts depend on. Rows are parsed with a base size of 30 and
 * white, and their runs are compared in order, field by field.
 */
#include <gtest/gtest.h>

#include "platform/ui/Font.h"
#include "platform/ui/RichText.h"

using namespace engine;
using namespace engine::ui;

namespace {

using K = TextRun::Kind;

// A run as the cases spell it.
struct Expect {
  K kind;
  std::string text;
  float size;
  // The defaults from here on describe an ordinary text run, so a row spells out only what
  // differs; a sprite of -1 means none.
  Color color = Color::White();
  bool bold = false;
  int sprite = -1;
  float ems = 0;
};

struct RichCase {
  const char* input;
  bool rich;
  std::vector<Expect> runs;
};

const Color kHalfGreen(0, 1, 0, 128 / 255.0f);

// A closing tag also ends tags opened inside it: after "<size=20><color=yellow>x</size>" the y is
// back to size 30 and white. A tag left open lasts to the end, and unknown or unmatched tags stay
// in the text as written.
const RichCase kCases[] = {
    {"plain", true, {{K::Text, "plain", 30}}},
    {"a<size=50>b</size>c", true, {{K::Text, "a", 30}, {K::Text, "b", 50}, {K::Text, "c", 30}}},
    {"x<size=40>y z", true, {{K::Text, "x", 30}, {K::Text, "y z", 40}}},
    {"<color=red>r</color><color=#00FF0080>g</color>",
     true,
     {{K::Text, "r", 30, Color::Red()}, {K::Text, "g", 30, kHalfGreen}}},
    {"<size=20><color=yellow>x</size>y", true, {{K::Text, "x", 20, Color(1, 1, 0)}, {K::Text, "y", 30}}},
    {"<b>B</b>n", true, {{K::Text, "B", 30, Color::White(), true}, {K::Text, "n", 30}}},
    {"coin <sprite=3>", true, {{K::Text, "coin ", 30}, {K::Sprite, "", 30, Color::White(), false, 3}}},
    {"a<space=2>b<space=1.5em>",
     true,
     {{K::Text, "a", 30},
      {K::Space, "", 30, Color::White(), false, -1, 2},
      {K::Text, "b", 30},
      {K::Space, "", 30, Color::White(), false, -1, 1.5f}}},
    {"one\ntwo", true, {{K::Text, "one", 30}, {K::LineBreak, "", 30}, {K::Text, "two", 30}}},
    {"<unknown>x</size><color=nosuch>", true, {{K::Text, "<unknown>x</size><color=nosuch>", 30}}},
    {"<b>x</b><size=5", false, {{K::Text, "<b>x</b><size=5", 30}}},
    {"技能等级", true, {{K::Text, "技能等级", 30}}},
};

}  // namespace

TEST(RichText, ParsesTagsIntoRuns) {
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.input);
    std::vector<TextRun> runs = ParseRichText(c.input, 30, Color::White(), c.rich);
    // Stops here on a wrong count, since the loop indexes both lists with one index.
    ASSERT_EQ(runs.size(), c.runs.size());
    for (size_t i = 0; i < runs.size(); ++i) {
      SCOPED_TRACE(i);
      const Expect& e = c.runs[i];
      EXPECT_EQ(runs[i].kind, e.kind);
      EXPECT_EQ(EncodeUtf8(runs[i].text), e.text);
      EXPECT_FLOAT_EQ(runs[i].size, e.size);
      EXPECT_NEAR(runs[i].color.r, e.color.r, 1e-3f);
      EXPECT_NEAR(runs[i].color.g, e.color.g, 1e-3f);
      EXPECT_NEAR(runs[i].color.b, e.color.b, 1e-3f);
      EXPECT_NEAR(runs[i].color.a, e.color.a, 1e-3f);
      EXPECT_EQ(runs[i].bold, e.bold);
      EXPECT_EQ(runs[i].sprite, e.sprite);
      EXPECT_FLOAT_EQ(runs[i].ems, e.ems);
    }
  }
}

TEST(RichText, Utf8RoundTripsAndMalformedBytesBecomeReplacementCharacters) {
  EXPECT_EQ(DecodeUtf8("技能").size(), 2u);
  // The text mixes characters of one, two, three and four bytes.
  EXPECT_EQ(EncodeUtf8(DecodeUtf8("héllo 技能 😀")), "héllo 技能 😀");
  std::u32string bad = DecodeUtf8("a\xC3");  // a lead byte cut off at the end
  ASSERT_EQ(bad.size(), 2u);
  EXPECT_EQ(bad[1], U'\uFFFD');
}
