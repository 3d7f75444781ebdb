// Cipher texts here were computed with the openssl command line (see simple_encryption_test.cpp).

#include "prefs/PlayerPrefsUtility.h"

#include <gtest/gtest.h>

#include <climits>
#include <clocale>
#include <cstdio>
#include <functional>
#include <locale>
#include <stdexcept>

#include "platform/core/Log.h"
#include "platform/core/PlayerPrefs.h"
#include "prefs/SimpleEncryption.h"
#include "tests/prefs/PrefsTestSupport.h"
#include "tests/support/TestSupport.h"

using namespace engine;
using namespace game;
namespace P = game::PlayerPrefsUtility;

namespace {

// The values are 0, 1 and 2, which the test of an enum stored by number relies on.
enum class Shade { Red, Green, Blue };
ENGINE_ENUM_NAMES(Shade, "Red", "Green", "Blue")

constexpr const char* kNoMatch = "Could not decrypt item, no match found in known encrypted key prefixes";

class PlayerPrefsUtilityTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // The key is shared by the whole process, so it is set anew before each test; the literal
    // cipher texts below hold only for this key.
    SimpleEncryption::UseKey(SimpleEncryption::kDefaultKey);
  }
  // Reads the file through a second connection, so a test sees what was really written and not
  // what the store holds in memory.
  std::map<std::string, std::string> Saved() { return prefs_test::SavedEntries(userData_->str()); }
  // Saves and opens the store again, so reads come from the file.
  void Reopen() {
    // There is no call to Save here, so entries have to survive Close by itself.
    PlayerPrefs::Close();
    PlayerPrefs::Open(userData_->str());
  }
};

TEST_F(PlayerPrefsUtilityTest, GameEntriesAreStoredByteForByte) {
  P::SetEncryptedInt("HAMMER_COUNT", 7);
  P::SetEncryptedInt("CASTLE_LEVEL", 0);
  P::SetEncryptedInt("CURRENT_CASTLE_LEVEL", -1);
  P::SetEncryptedInt("CURRENT_CASTLE_PROGRESS", 1);
  P::SetVector3Array("exp_hits", {{1.5f, -2.0f, 0.25f}, {3.0f, 0.0f, 10.0f}});
  P::SetFloatArray("exp_rad", {12.75f, 3.0f});
  // Encrypted entries hide the name in the key and put the type marker before the value's cipher.
  // Plain entries carry the marker in the key instead, and their array items each end with a bar.
  // Equal names must give equal ciphers, or an entry could not be found again by its name.
  const std::map<std::string, std::string> expected = {
      {"ENC-0gM/kutXL/hrm+SSwxfNxA==", ":int:xAd07kkK046qVuD/Snl5Ew=="},
      {"ENC-EeGSrTVcCTQc89nPqC4cvQ==", ":int:DhcsolCtTa6YS1bOmCQwYQ=="},
      {"ENC-cajDZPQjgD0+4CH2jnJ97eLLF06wwNjrtZJZcuJM5Cg=", ":int:PPuJBvn86jHhjLN3oFIjgA=="},
      {"ENC-obWkshcy/XbnbBx5LtfGeXeCMH9liAsjYpWNMA3hmKg=", ":int:ew2ZJQ5hvg/31xTeUaYgcw=="},
      {":Vector3[]:exp_hits", "1.5,-2,0.25|3,0,10|"},
      {":float[]:exp_rad", "12.75|3|"},
  };
  EXPECT_EQ(Saved(), expected);
  // An encrypted int's value is 29 characters; the keys are "ENC-" and 24 or 44.
  EXPECT_EQ(expected.at("ENC-0gM/kutXL/hrm+SSwxfNxA==").size(), 29u);
}

TEST_F(PlayerPrefsUtilityTest, OtherEncryptedFormsAreStoredByteForByte) {
  // In place before the first write, because the encrypted bool writer logs a line when it saves.
  LogCapture log;
  P::SetEncryptedBool("b", true);
  EXPECT_EQ(log.Text(), "Saved/tfHA122k14HXeWVRoNZrA==\n");
  P::SetEncryptedFloat("HAMMER_COUNT", 1.5f);
  P::SetVector3Array("exp_hits", {{1.5f, -2.0f, 0.25f}, {3.0f, 0.0f, 10.0f}}, true);
  P::SetBoundsArray("CASTLE_LEVEL", {Bounds({0, 1, 0}, {2, 4, 6})}, true);
  auto saved = Saved();
  // The same key as for the encrypted int HAMMER_COUNT above: the type is not part of an encrypted
  // key, so writing another type under the same name replaces the entry.
  EXPECT_EQ(saved["ENC-0gM/kutXL/hrm+SSwxfNxA=="], ":float:ffOGTg81Cc1nobrOfIgeIA==");
  // With encryption the array marker moves from the key to the front of the value.
  EXPECT_EQ(saved["ENC-Ub81hY+YhwYgYu821PcFgw=="], ":Vector3[]:4gnL+aaXoGg/818HXBWdhm/x1wXjbaaLBxmY0XyTVYU=");
  EXPECT_EQ(saved["ENC-EeGSrTVcCTQc89nPqC4cvQ=="], ":Bounds[]:D4vgvUTv2lBfA1Of28xVTA==");
  // One entry for each of the four writes. Looking up a missing key with the brackets would add
  // one, so the count also shows that the three lookups found theirs.
  EXPECT_EQ(saved.size(), 4u);
}

TEST_F(PlayerPrefsUtilityTest, SingleValueTextsFollowComponentOrder) {
  // The translation 1, 2, 3 has to end up as the fourth number of the first three rows.
  P::SetMatrix4x4("m", TRS({1, 2, 3}, Quat::Identity(), {1, 1, 1}));
  P::SetQuaternion("q", Quaternion(1, 0, 0, 0));  // w first in the constructor, last in the text
  // The constructor takes the full size, the text holds half of it: 2, 4, 6 is stored as 1, 2, 3.
  P::SetBounds("b", Bounds({0, 1, 0}, {2, 4, 6}));
  P::SetColor32("c", Color32(255, 0, 128, 7));
  P::SetRect("r", Rect(1, 2, 30, 40));
  P::SetBool("flag", true);
  P::SetEnum("shade", Shade::Blue);
  auto saved = Saved();
  EXPECT_EQ(saved[":Matrix4x4:m"], "1,0,0,1,0,1,0,2,0,0,1,3,0,0,0,1");  // row by row
  EXPECT_EQ(saved[":Quaternion:q"], "0,0,0,1");
  EXPECT_EQ(saved[":Bounds:b"], "0,1,0,1,2,3");  // centre, then extents
  EXPECT_EQ(saved[":Color32:c"], "255,0,128,7");
  EXPECT_EQ(saved[":Rect:r"], "1,2,30,40");
  // Bools and enums are stored under the bare name without a marker, so a bool and an enum of the
  // same name share one entry.
  EXPECT_EQ(saved["flag"], "1");
  EXPECT_EQ(saved["shade"], "Blue");
}

TEST_F(PlayerPrefsUtilityTest, EncryptedIntOnAFreshStoreAndOverwritten) {
  // An entry that was never written gives the default.
  EXPECT_EQ(P::GetEncryptedInt("HAMMER_COUNT", 0), 0);
  EXPECT_TRUE(Saved().empty());  // reading created nothing
  P::SetEncryptedInt("HAMMER_COUNT", 7);
  P::SetEncryptedInt("HAMMER_COUNT", 9);
  auto saved = Saved();
  // The second write must replace the first, which needs the same encrypted key both times.
  ASSERT_EQ(saved.size(), 1u);
  EXPECT_TRUE(saved.begin()->first.starts_with("ENC-"));
  EXPECT_TRUE(saved.begin()->second.starts_with(":int:"));
  EXPECT_EQ(P::GetEncryptedInt("HAMMER_COUNT", 0), 9);
  // DecryptData takes the plain name and the marker and returns the text inside the cipher. For an
  // int that is Base64 of its four bytes, lowest first: 09 00 00 00.
  EXPECT_EQ(P::DecryptData("HAMMER_COUNT", P::intValuePrefix), "CQAAAA==");  // Base64 of 9
}

// Every writer and reader pair, plain and encrypted, through the file.
TEST_F(PlayerPrefsUtilityTest, EveryFormRoundTrips) {
  // Values exact in seven significant digits.
  const Color color(1, 0.5f, 0.25f, 0.125f);
  const Color32 color32(255, 0, 128, 7);
  const Vector2 v2(-1.5f, 1234.5f);
  // The last component is small enough to be written with an exponent, as is the large one in v4,
  // so both exponent signs pass through the readers.
  const Vector3 v3(0.1f, -2, 1e-05f);
  const Vector4 v4(1, 2, 3, 3e+07f);
  const Quaternion q(0.5f, -0.5f, 0.5f, -0.5f);
  Matrix4x4 m(0.0f);
  // All 16 elements differ, so swapped rows and columns would show: m[1][0] is 1.5 and m[0][1] is
  // 4.5.
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r) m[c][r] = static_cast<float>(r * 4 + c) + 0.5f;
  const Rect rect(1, 2, 30, 40.25f);
  const Bounds bounds({0, 1, 0}, {2, 4, 6});
  const DateTime date = *DateTime::FromParts(2024, 5, 1, 19, 0, 0, 1'234'567, DateTimeKind::Utc);
  // Negative and with all seven fraction digits in use: -12.3456789 s.
  const TimeSpan span{-123'456'789};

  struct Case {
    const char* name;
    // The flag picks the plain or the encrypted form. Types with a single form leave the parameter
    // unnamed and do the same in both passes.
    std::function<void(bool encrypt)> set;
    // Tells whether the reader returned exactly the value that set wrote.
    std::function<bool(bool encrypt)> readsBack;
  };
  // Encrypted readers get a default that differs from the value, so a silent default shows.
  const Case cases[] = {
      {"float", [](bool) { P::SetEncryptedFloat("k", -0.375f); },
       [](bool) { return P::GetEncryptedFloat("k", 1) == -0.375f; }},
      {"int", [](bool) { P::SetEncryptedInt("k", INT32_MIN); },
       [](bool) { return P::GetEncryptedInt("k", 1) == INT32_MIN; }},
      {"string", [](bool) { P::SetEncryptedString("k", "héllo, world|"); },
       [](bool) { return P::GetEncryptedString("k", "x") == "héllo, world|"; }},
      {"bool", [](bool) { P::SetEncryptedBool("k", false); },
       [](bool) { return !P::GetEncryptedBool("k", true); }},
      {"bare bool", [](bool) { P::SetBool("k", false); }, [](bool) { return !P::GetBool("k", true); }},
      {"Color", [&](bool e) { P::SetColor("k", color, e); },
       [&](bool e) { return (e ? P::GetEncryptedColor("k") : P::GetColor("k")) == color; }},
      {"Color32", [&](bool e) { P::SetColor32("k", color32, e); },
       [&](bool e) { return (e ? P::GetEncryptedColor32("k") : P::GetColor32("k")) == color32; }},
      {"Vector2", [&](bool e) { P::SetVector2("k", v2, e); },
       [&](bool e) { return (e ? P::GetEncryptedVector2("k") : P::GetVector2("k")) == v2; }},
      {"Vector3", [&](bool e) { P::SetVector3("k", v3, e); },
       [&](bool e) { return (e ? P::GetEncryptedVector3("k") : P::GetVector3("k")) == v3; }},
      {"Vector4", [&](bool e) { P::SetVector4("k", v4, e); },
       [&](bool e) { return (e ? P::GetEncryptedVector4("k") : P::GetVector4("k")) == v4; }},
      {"Quaternion", [&](bool e) { P::SetQuaternion("k", q, e); },
       [&](bool e) { return (e ? P::GetEncryptedQuaternion("k") : P::GetQuaternion("k")) == q; }},
      {"Matrix4x4", [&](bool e) { P::SetMatrix4x4("k", m, e); },
       [&](bool e) { return (e ? P::GetEncryptedMatrix4x4("k") : P::GetMatrix4x4("k")) == m; }},
      {"Rect", [&](bool e) { P::SetRect("k", rect, e); },
       [&](bool e) { return (e ? P::GetEncryptedRect("k") : P::GetRect("k")) == rect; }},
      {"Bounds", [&](bool e) { P::SetBounds("k", bounds, e); },
       [&](bool e) {
         // Read once and compared by centre and extents, the two halves that the text stores.
         Bounds b = e ? P::GetEncryptedBounds("k") : P::GetBounds("k");
         return b.center == bounds.center && b.extents == bounds.extents;
       }},
      {"int[]",
       [](bool e) {
         // Arrays of int, string, float and bool have separate encrypted writers, where the other
         // types take a flag.
         e ? P::SetEncryptedIntArray("k", {3, -1, INT32_MAX}) : P::SetIntArray("k", {3, -1, INT32_MAX});
       },
       [](bool e) {
         return (e ? P::GetEncryptedIntArray("k", {9}) : P::GetIntArray("k")) ==
                std::vector<int>{3, -1, INT32_MAX};
       }},
      {"string[]",
       [](bool e) {
         e ? P::SetEncryptedStringArray("k", {"a", "b c"}) : P::SetStringArray("k", {"a", "b c"});
       },
       [](bool e) {
         return (e ? P::GetEncryptedStringArray("k", {"x"}) : P::GetStringArray("k")) ==
                std::vector<std::string>{"a", "b c"};
       }},
      {"float[]",
       [](bool e) {
         e ? P::SetEncryptedFloatArray("k", {12.75f, 3}) : P::SetFloatArray("k", {12.75f, 3});
       },
       [](bool e) {
         return (e ? P::GetEncryptedFloatArray("k", {9}) : P::GetFloatArray("k")) ==
                std::vector<float>{12.75f, 3};
       }},
      {"bool[]",
       [](bool e) {
         e ? P::SetEncryptedBoolArray("k", {true, false, true}) : P::SetBoolArray("k", {true, false, true});
       },
       [](bool e) {
         return (e ? P::GetEncryptedBoolArray("k", {false}) : P::GetBoolArray("k")) ==
                std::vector<bool>{true, false, true};
       }},
      {"Color[]",
       [&](bool e) {
         P::SetColorArray("k", {color, Color::Red()}, e);
       },
       [&](bool e) {
         return (e ? P::GetEncryptedColorArray("k") : P::GetColorArray("k")) ==
                std::vector<Color>{color, Color::Red()};
       }},
      {"Color32[]", [&](bool e) { P::SetColor32Array("k", {color32}, e); },
       [&](bool e) {
         return (e ? P::GetEncryptedColor32Array("k") : P::GetColor32Array("k")) ==
                std::vector<Color32>{color32};
       }},
      {"Vector2[]",
       [&](bool e) {
         // Two different items, so a reader that mixes up their order fails.
         P::SetVector2Array("k", {v2, -v2}, e);
       },
       [&](bool e) {
         return (e ? P::GetEncryptedVector2Array("k") : P::GetVector2Array("k")) ==
                std::vector<Vector2>{v2, -v2};
       }},
      {"Vector3[]",
       [&](bool e) {
         P::SetVector3Array("k", {v3, -v3}, e);
       },
       [&](bool e) {
         return (e ? P::GetEncryptedVector3Array("k") : P::GetVector3Array("k")) ==
                std::vector<Vector3>{v3, -v3};
       }},
      {"Vector4[]", [&](bool e) { P::SetVector4Array("k", {v4}, e); },
       [&](bool e) {
         return (e ? P::GetEncryptedVector4Array("k") : P::GetVector4Array("k")) == std::vector<Vector4>{v4};
       }},
      {"Quaternion[]",
       [&](bool e) {
         P::SetQuaternionArray("k", {q, Quat::Identity()}, e);
       },
       [&](bool e) {
         return (e ? P::GetEncryptedQuaternionArray("k") : P::GetQuaternionArray("k")) ==
                std::vector<Quaternion>{q, Quat::Identity()};
       }},
      {"Matrix4x4[]",
       [&](bool e) {
         P::SetMatrix4x4Array("k", {m, Matrix4x4(1.0f)}, e);
       },
       [&](bool e) {
         return (e ? P::GetEncryptedMatrix4x4Array("k") : P::GetMatrix4x4Array("k")) ==
                std::vector<Matrix4x4>{m, Matrix4x4(1.0f)};
       }},
      {"Rect[]", [&](bool e) { P::SetRectArray("k", {rect}, e); },
       [&](bool e) {
         return (e ? P::GetEncryptedRectArray("k") : P::GetRectArray("k")) == std::vector<Rect>{rect};
       }},
      {"Bounds[]", [&](bool e) { P::SetBoundsArray("k", {bounds}, e); },
       [&](bool e) {
         auto b = e ? P::GetEncryptedBoundsArray("k") : P::GetBoundsArray("k");
         // The count comes first, so b[0] is read only when there is an item.
         return b.size() == 1 && b[0].center == bounds.center && b[0].extents == bounds.extents;
       }},
      {"enum", [](bool) { P::SetEnum("k", Shade::Blue); },
       [](bool) { return P::GetEnum("k", Shade::Red) == Shade::Blue; }},
      {"DateTime", [&](bool) { P::SetDateTime("k", date); },
       [&](bool) { return P::GetDateTime("k") == date; }},
      {"TimeSpan", [&](bool) { P::SetTimeSpan("k", span); },
       [&](bool) { return P::GetTimeSpan("k") == span; }},
  };
  for (bool encrypt : {false, true}) {
    for (const Case& c : cases) {
      // The cases share the name "k", and a leftover entry could make a failed write look good.
      PlayerPrefs::DeleteAll();
      c.set(encrypt);
      // Drops what the store holds in memory, so the reader works on the file.
      Reopen();
      // Starts only after the write, since the encrypted bool writer logs a line of its own.
      LogCapture log;
      EXPECT_TRUE(c.readsBack(encrypt)) << c.name << (encrypt ? " encrypted" : " plain");
      // Readers log when they fall back to a default, so an empty log shows the stored text was
      // accepted as it is.
      EXPECT_EQ(log.Text(), "") << c.name;
    }
  }
}

TEST_F(PlayerPrefsUtilityTest, ArraysSkipEmptyItemsAndKeepOrder) {
  // The empty item between the two bars is skipped and does not become a zero point or spoil the
  // array.
  PlayerPrefs::SetString(":Vector3[]:exp_hits", "1,2,3||4,5,6|");
  EXPECT_EQ(P::GetVector3Array("exp_hits"), (std::vector<Vector3>{{1, 2, 3}, {4, 5, 6}}));
  PlayerPrefs::SetString(":Vector3[]:exp_hits", "1,2,3,99|");  // further parts are ignored
  EXPECT_EQ(P::GetVector3Array("exp_hits"), (std::vector<Vector3>{{1, 2, 3}}));

  P::SetVector3Array("exp_hits", {});
  // An empty array is still stored, as an entry with an empty text.
  EXPECT_EQ(Saved().at(":Vector3[]:exp_hits"), "");
  EXPECT_TRUE(P::GetVector3Array("exp_hits").empty());
  EXPECT_TRUE(P::GetFloatArray("never_written", {1, 2}).empty());  // the default is not used

  P::SetStringArray("names", {"a", "", "b"});
  // Empty strings are lost on reading: three items written, two read. Positions in a string array
  // are therefore not kept when an item is empty.
  EXPECT_EQ(P::GetStringArray("names"), (std::vector<std::string>{"a", "b"}));

  // Empty encrypted arrays read as the default, empty plain arrays as empty.
  P::SetEncryptedIntArray("ints", {});
  // A caller cannot tell an empty encrypted array from one that was never written, as both give
  // the default.
  EXPECT_EQ(P::GetEncryptedIntArray("ints", {4, 2}), (std::vector<int>{4, 2}));
  P::SetColorArray("colors", {}, true);
  // The types with an encrypt flag follow the same rule.
  EXPECT_EQ(P::GetEncryptedColorArray("colors", {Color::Red()}), std::vector<Color>{Color::Red()});
}

TEST_F(PlayerPrefsUtilityTest, BareEntriesAndDefaults) {
  EXPECT_EQ(P::GetColor("never", Color::Blue()), Color::Blue());
  // The name is unused so far, so both answers come from the default.
  EXPECT_TRUE(P::GetBool("flag", true));
  EXPECT_FALSE(P::GetBool("flag", false));
  PlayerPrefs::SetString("flag", "yes");
  // In this check and the next the default is the opposite of the expected answer, so the result
  // can only come from the stored text.
  EXPECT_TRUE(P::GetBool("flag", false));
  PlayerPrefs::SetString("flag", "0");
  EXPECT_FALSE(P::GetBool("flag", true));
  PlayerPrefs::SetString("shade", "2");  // an enum stored by number
  // Blue is the third enumerator and so has the number 2.
  EXPECT_EQ(P::GetEnum("shade", Shade::Red), Shade::Blue);
  P::SetDateTime("when", *DateTime::FromParts(2024, 5, 1, 19, 0, 0, 0, DateTimeKind::Utc));
  // The kind comes back from the ending of the stored text.
  EXPECT_EQ(P::GetDateTime("when").kind, DateTimeKind::Utc);
}

// Stored text a player could have edited: the reader logs one line naming the key and returns
// its default.
TEST_F(PlayerPrefsUtilityTest, BadStoredValuesGiveTheDefaultWithOneLogLine) {
  // The entry key that the encrypted readers look for when asked for "key"; the rows can then put
  // any text under it.
  const std::string enc = "ENC-" + SimpleEncryption::EncryptString("key");
  struct Case {
    const char* what;
    // The key and text exactly as they stand in the store, without help from the writers.
    std::string entry, value;
    // Calls the reader with a default that the stored text could not yield and tells whether it
    // came back.
    std::function<bool()> gaveDefault;
  };
  // Shared by the rows for encrypted ints, which fail at successive steps: Base64, block length,
  // padding, inner text and marker.
  auto encInt = [] { return P::GetEncryptedInt("key", 5) == 5; };
  // The two rows with a missing or wrong marker hold the cipher that stands for 7 in the
  // byte-for-byte test. The cipher itself is readable there, so it is the marker alone that makes
  // the reader refuse.
  const Case cases[] = {
      {"int not Base64", enc, ":int:!!!!not-base64!!!!", encInt},
      {"int not whole blocks", enc, ":int:AAAAAAAAAAAAAAAAAAAA", encInt},
      {"int bad padding", enc, ":int:kEPY7oD1TSEEvOax5M7fEw==", encInt},
      {"int inner text of 3 bytes", enc, ":int:OqmjPQtHRaoQPdUFbMARkg==", encInt},
      {"int inner text not Base64", enc, ":int:NR3ZmnqBjqjIFrB/zd+Ulw==", encInt},
      {"int without its marker", enc, "xAd07kkK046qVuD/Snl5Ew==", encInt},
      {"int under a float marker", enc, ":float:xAd07kkK046qVuD/Snl5Ew==", encInt},
      {"float bad padding", enc,
       ":float:kEPY7oD1TSEEvOax5M7fEw==", [] { return P::GetEncryptedFloat("key", 2.5f) == 2.5f; }},
      {"encrypted point array with a short point", enc, ":Vector3[]:Hf9lWAAbvSRerr02N0qheQ==",  // "1,2"
       [] {
         // One bad item drops the whole array. Encrypted arrays then give the default, while the
         // plain arrays further down come back empty.
         return P::GetEncryptedVector3Array("key", {{9, 9, 9}}) == std::vector<Vector3>{{9, 9, 9}};
       }},
      {"encrypted float array with a bad number", enc, ":float[]:+r9SooR/wygKy643yAwgjA==",  // "1|x|3|"
       [] { return P::GetEncryptedFloatArray("key", {7}) == std::vector<float>{7}; }},
      {"encrypted string not a cipher", enc, ":string:abc",
       [] { return P::GetEncryptedString("key", "d") == "d"; }},
      {"point with two parts", ":Vector3:key", "1,2",
       [] {
         // Too few parts are an error, although extra parts of a point are ignored.
         return P::GetVector3("key", {7, 7, 7}) == Vector3(7, 7, 7);
       }},
      {"colour with a bad number", ":Color:key", "1,0.5,abc,1",
       [] { return P::GetColor("key", Color::Red()) == Color::Red(); }},
      {"byte colour out of range", ":Color32:key", "256,0,0,0",
       [] { return P::GetColor32("key", Color32(1, 2, 3, 4)) == Color32(1, 2, 3, 4); }},
      {"matrix of 15 parts", ":Matrix4x4:key", "1,0,0,0,0,1,0,0,0,0,1,0,0,0,0",
       [] { return P::GetMatrix4x4("key", Matrix4x4(2.0f)) == Matrix4x4(2.0f); }},
      {"point array with one short point", ":Vector3[]:key", "1,2,3|4,5|",
       [] { return P::GetVector3Array("key").empty(); }},
      {"number array with one bad number", ":float[]:key", "1|x|3|",
       [] { return P::GetFloatArray("key").empty(); }},
      {"number with a decimal comma", ":float[]:key", "1,5|", [] { return P::GetFloatArray("key").empty(); }},
      {"int array with a fraction", ":int[]:key", "1|2.5|", [] { return P::GetIntArray("key").empty(); }},
      {"date that does not exist", "key", "2024-02-30T00:00:00.0000000",
       [] { return P::GetDateTime("key").ticks == 0; }},
      {"span with 25 hours", "key", "25:00:00",
       [] { return P::GetTimeSpan("key", TimeSpan{3}) == TimeSpan{3}; }},
      {"unknown enum name", "key", "Purple", [] { return P::GetEnum("key", Shade::Green) == Shade::Green; }},
  };
  for (const Case& c : cases) {
    PlayerPrefs::DeleteAll();
    // Written straight to the store, because the utility's own writers would not produce such
    // text.
    PlayerPrefs::SetString(c.entry, c.value);
    LogCapture log;
    EXPECT_TRUE(c.gaveDefault()) << c.what;
    // Counting line ends shows that a failure is reported exactly once, even where several steps
    // could each complain.
    EXPECT_EQ(log.Count("\n"), 1) << c.what << ": " << log.Text();
    // The line gives the plain name in quotes, also when the entry is stored under its encrypted
    // key.
    EXPECT_EQ(log.Count("'key'"), 1) << c.what << ": " << log.Text();
  }
}

// A machine set to a decimal-comma language still writes and reads points.
TEST_F(PlayerPrefsUtilityTest, DecimalCommaLocaleChangesNothing) {
  const char* saved = std::setlocale(LC_ALL, nullptr);
  // Copied, since the next setlocale call may overwrite the text behind the pointer.
  const std::string savedName = saved ? saved : "C";
  // A failed setlocale changes nothing, so leaving the test at this point needs no restoring.
  ASSERT_TRUE(std::setlocale(LC_ALL, "de_DE.UTF-8"))
      << "the de_DE.UTF-8 locale is missing; `make deps` (scripts/install-deps.sh) generates it";
  // The C++ locale is set as well, so newly made streams would also use the decimal comma.
  std::locale::global(std::locale("de_DE.UTF-8"));
  char probe[16];
  std::snprintf(probe, sizeof probe, "%.1f", 1.5);
  EXPECT_STREQ(probe, "1,5");  // the locale is really in force

  P::SetFloatArray("exp_rad", {1.5f, -1234.5f});
  P::SetVector3("v", {0.25f, 1e-05f, 3e+07f});
  P::SetEncryptedFloatArray("enc", {1.5f});
  // 15,000,000 ticks are 1.5 s.
  P::SetTimeSpan("span", TimeSpan{15'000'000});
  auto entries = Saved();
  // A comma here would be ambiguous in point texts, where it separates the components.
  EXPECT_EQ(entries[":float[]:exp_rad"], "1.5|-1234.5|");
  EXPECT_EQ(entries[":Vector3:v"], "0.25,1E-05,3E+07");
  EXPECT_EQ(entries["span"], "00:00:01.5000000");
  EXPECT_EQ(P::DecryptData("enc", P::floatArrayPrefix), "1.5|");
  // Reading happens under the same locale, so the parsers are checked as well as the writers.
  EXPECT_EQ(P::GetFloatArray("exp_rad"), (std::vector<float>{1.5f, -1234.5f}));
  EXPECT_EQ(P::GetVector3("v"), Vector3(0.25f, 1e-05f, 3e+07f));

  // This call also resets the C locale to "C", so the saved name has to be restored after it, not
  // before.
  std::locale::global(std::locale::classic());
  std::setlocale(LC_ALL, savedName.c_str());
}

TEST_F(PlayerPrefsUtilityTest, DecryptKeyAndGetEncryptedValueOnStoredEntries) {
  EXPECT_TRUE(P::IsEncryptedKey("ENC-0gM/kutXL/hrm+SSwxfNxA=="));
  EXPECT_FALSE(P::IsEncryptedKey(":Vector3[]:exp_hits"));
  EXPECT_EQ(P::DecryptKey("ENC-0gM/kutXL/hrm+SSwxfNxA=="), "HAMMER_COUNT");
  // Turns the expected exception into text that can be compared. Only invalid_argument is caught;
  // another exception type would escape and fail the test.
  auto messageOf = [](const std::function<void()>& f) -> std::string {
    try {
      f();
    } catch (const std::invalid_argument& e) {
      return e.what();
    }
    return "no error";
  };
  EXPECT_EQ(messageOf([] { P::DecryptKey("HAMMER_COUNT"); }), kNoMatch);
  // The prefix is right but the rest cannot be decrypted; only the fact that it throws is checked,
  // not the wording.
  EXPECT_NE(messageOf([] { P::DecryptKey("ENC-not a cipher"); }), "no error");

  // Four entries of different types, so the walk below has to pick the type from each entry.
  P::SetEncryptedInt("HAMMER_COUNT", 9);
  P::SetColor32("tint", Color32(1, 2, 3, 4), true);
  P::SetVector3Array("exp_hits", {{1.5f, -2, 0.25f}}, true);
  P::SetEncryptedBool("seen", true);
  // Walk the entries as the store holds them.
  for (const auto& [entryKey, entryValue] : Saved()) {
    // DecryptKey throws on a key without the prefix, so the test stops here first.
    ASSERT_TRUE(P::IsEncryptedKey(entryKey));
    // The marker at the front of the value decides which type the variant holds. The std::get
    // calls below throw if it holds another one, so they check the type along with the value.
    P::AnyValue v = P::GetEncryptedValue(entryKey, entryValue);
    std::string plain = P::DecryptKey(entryKey);
    if (plain == "HAMMER_COUNT")
      EXPECT_EQ(std::get<int>(v), 9);
    else if (plain == "tint")
      EXPECT_EQ(std::get<Color32>(v), Color32(1, 2, 3, 4));
    else if (plain == "exp_hits")
      EXPECT_EQ(std::get<std::vector<Vector3>>(v), (std::vector<Vector3>{{1.5f, -2, 0.25f}}));
    else if (plain == "seen")
      EXPECT_TRUE(std::get<bool>(v));
    else
      ADD_FAILURE() << "unexpected entry " << plain;
  }
  const std::string hammerKey = "ENC-0gM/kutXL/hrm+SSwxfNxA==";
  // An unknown marker and a missing one are refused with the same message as a key without the
  // prefix.
  EXPECT_EQ(messageOf([&] { P::GetEncryptedValue(hammerKey, ":Colour:abc"); }), kNoMatch);
  EXPECT_EQ(messageOf([&] { P::GetEncryptedValue(hammerKey, "xAd07kkK046qVuD/Snl5Ew=="); }), kNoMatch);
  // A marker that does not match the entry gives the type's zero value (the read is logged).
  LogCapture log;
  EXPECT_EQ(std::get<Color>(P::GetEncryptedValue(hammerKey, ":Color:")), Color(0, 0, 0, 0));
  // The call was given the encrypted key, yet the log names the entry by its plain name, once.
  EXPECT_EQ(log.Count("'HAMMER_COUNT'"), 1);
}

}  // namespace
