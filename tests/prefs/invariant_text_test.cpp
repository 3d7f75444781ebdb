/*
 * Pins down the exact texts for numbers, dates and time spans, and which texts the readers accept.
 * Writers are compared with literal strings, and readers return an optional that is empty for text
 * they refuse. Dates and spans count in ticks of 100 ns, so a second has 10,000,000 ticks and a
 * fraction has up to seven digits.
 */
#include "prefs/InvariantText.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

#include "prefs/DateTimeText.h"

using namespace game;
using namespace game::InvariantText;

namespace {

TEST(InvariantTextTest, FloatsKeepSevenDigitsAndTheExponentFormOutsideTheMiddle) {
  // Plain form holds from 0.0001 up to below 10,000,000; outside that the exponent form takes over
  // with at least two exponent digits. Seven digits do not identify every float: 123456789 is
  // written as 1.234568E+08.
  const std::pair<float, const char*> cases[] = {
      {1.5f, "1.5"},
      {-2.0f, "-2"},
      {0.25f, "0.25"},
      {12.75f, "12.75"},
      {0.1f, "0.1"},
      {1.0f / 3.0f, "0.3333333"},
      {0.0001f, "0.0001"},
      {0.00001f, "1E-05"},
      {1234567.0f, "1234567"},
      {10000000.0f, "1E+07"},
      {123456789.0f, "1.234568E+08"},
      {FLT_MAX, "3.402823E+38"},
      {-0.0f, "-0"},
      {INFINITY, "Infinity"},
      {-INFINITY, "-Infinity"},
      {NAN, "NaN"},
  };
  for (auto [value, text] : cases) EXPECT_EQ(FloatText(value), text);
}

TEST(InvariantTextTest, FloatReaderTakesWhiteSpaceSignFractionAndExponentOnly) {
  const std::pair<const char*, float> good[] = {
      {"1.5", 1.5f},    {" 1.5\t", 1.5f}, {"+1.5", 1.5f}, {"-2", -2.0f},          {"1E-05", 0.00001f},
      {"1e3", 1000.0f}, {".5", 0.5f},     {"5.", 5.0f},   {"Infinity", INFINITY}, {"-Infinity", -INFINITY},
  };
  for (auto [text, value] : good) EXPECT_EQ(ParseFloat(text), value) << text;
  // NaN is not equal to itself, so it cannot stand in the table above.
  for (const char* text : {"NaN", "nan"}) {
    auto nan = ParseFloat(text);
    ASSERT_TRUE(nan) << text;
    EXPECT_TRUE(std::isnan(*nan));
  }
  // The C function strtof would take "0x10", "inf" and "nan(1)", and read "1,5" as 1 in the C
  // locale, so the reader has to check the form itself. "1e40" is beyond the float range and is
  // refused, not turned into infinity.
  const char* bad[] = {"",     " ",   "1,5",    "1.5x", "--1", "+-1", "1e",
                       "0x10", "inf", "nan(1)", "1e40", "1 5", "-"};
  for (const char* text : bad) EXPECT_FALSE(ParseFloat(text)) << "'" << text << "'";
}

TEST(InvariantTextTest, IntReaderChecksRangeAndForm) {
  const std::pair<const char*, int> good[] = {
      {"42", 42}, {" -7 ", -7}, {"+3", 3}, {"-2147483648", INT32_MIN}, {"2147483647", INT32_MAX}};
  for (auto [text, value] : good) EXPECT_EQ(ParseInt(text), value) << text;
  for (const char* text : {"2147483648", "-2147483649", "1.0", "", "x", "+-1", "1 2", "0x1"})
    EXPECT_FALSE(ParseInt(text)) << "'" << text << "'";
  // The lowest int has no positive counterpart, so a writer that negates first would overflow.
  EXPECT_EQ(IntText(INT32_MIN), "-2147483648");
}

TEST(DateTimeTextTest, DatesRoundTripWithTheirKind) {
  // The seventh argument is the ticks within the second: 1,234,567 becomes the fraction .1234567.
  // The kind decides the ending, Z for UTC and nothing for unspecified.
  auto utc = DateTime::FromParts(2024, 5, 1, 19, 0, 0, 1'234'567, DateTimeKind::Utc);
  ASSERT_TRUE(utc);
  EXPECT_EQ(DateTimeText::RoundTrip(*utc), "2024-05-01T19:00:00.1234567Z");
  EXPECT_EQ(DateTimeText::ParseRoundTrip("2024-05-01T19:00:00.1234567Z"), utc);
  auto plain = DateTime::FromParts(1, 1, 1, 0, 0, 0, 0, DateTimeKind::Unspecified);
  EXPECT_EQ(plain->ticks, 0);
  EXPECT_EQ(DateTimeText::RoundTrip(*plain), "0001-01-01T00:00:00.0000000");
  EXPECT_EQ(DateTimeText::ParseRoundTrip("0001-01-01T00:00:00.0000000"), plain);
  // A shorter fraction is tenths, hundredths...
  EXPECT_EQ(DateTimeText::ParseRoundTrip("2024-05-01T19:00:00.5Z")->ticks % 10'000'000, 5'000'000);

  for (const char* bad : {"", "2024-02-30T00:00:00", "2024-13-01T00:00:00", "2024-05-01T24:00:00",
                          "2024-05-01 19:00:00", "2024-05-01T19:00:00.12345678", "2024-05-01T19:00:00Zjunk",
                          "2024-05-01T19:00:00+15:00", "0000-01-01T00:00:00"})
    EXPECT_FALSE(DateTimeText::ParseRoundTrip(bad)) << bad;
}

TEST(DateTimeTextTest, LocalDatesCarryTheZoneOffset) {
  const char* savedTz = std::getenv("TZ");
  // Copied because setenv may invalidate the pointer that getenv returned.
  std::string saved = savedTz ? savedTz : "";
  // In this notation the sign is reversed: CET-1 is one hour ahead of UTC, and summer time adds
  // another.
  setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
  tzset();
  auto summer = DateTime::FromParts(2024, 7, 1, 12, 0, 0, 0, DateTimeKind::Local);
  auto winter = DateTime::FromParts(2024, 1, 1, 12, 0, 0, 0, DateTimeKind::Local);
  EXPECT_EQ(DateTimeText::RoundTrip(*summer), "2024-07-01T12:00:00.0000000+02:00");
  EXPECT_EQ(DateTimeText::RoundTrip(*winter), "2024-01-01T12:00:00.0000000+01:00");
  EXPECT_EQ(DateTimeText::ParseRoundTrip("2024-07-01T12:00:00.0000000+02:00"), summer);
  // Another offset names the same moment on this machine's clock.
  EXPECT_EQ(DateTimeText::ParseRoundTrip("2024-07-01T10:00:00.0000000+00:00"), summer);
  // 05:00 at -05:00 is 10:00 UTC, which is 12:00 here in summer.
  EXPECT_EQ(DateTimeText::ParseRoundTrip("2024-07-01T05:00:00.0000000-05:00"), summer);
  if (savedTz)
    setenv("TZ", saved.c_str(), 1);
  else
    unsetenv("TZ");
  // The zone is shared by the whole process and has to be back in force for later tests.
  tzset();
}

TEST(DateTimeTextTest, SpansUseTheConstantForm) {
  constexpr int64_t s = 10'000'000;
  const std::pair<int64_t, const char*> cases[] = {
      {0, "00:00:00"},
      {15 * s / 10, "00:00:01.5000000"},
      {-((86'400 + 2 * 3600 + 3 * 60 + 4) * s + 5 * s / 10), "-1.02:03:04.5000000"},
      {INT64_MAX, "10675199.02:48:05.4775807"},
      {INT64_MIN, "-10675199.02:48:05.4775808"},
  };
  for (auto [ticks, text] : cases) {
    EXPECT_EQ(DateTimeText::Constant(TimeSpan{ticks}), text);
    EXPECT_EQ(DateTimeText::ParseConstant(text), TimeSpan{ticks}) << text;
  }
  // A lone number is days, while two parts are hours and minutes: 1:02 is 3600 + 120 = 3720 s.
  EXPECT_EQ(DateTimeText::ParseConstant("3"), TimeSpan{3 * 86'400 * s});
  EXPECT_EQ(DateTimeText::ParseConstant("1:02"), TimeSpan{3720 * s});
  // Hours stop at 23 and minutes at 59. The last tick of the long text is one above the largest
  // positive span; only the negative side reaches it.
  for (const char* bad :
       {"", "-", "24:00:00", "1:60", "1.2.3", "10675200", "10675199.02:48:05.4775808", "1:2:3x"})
    EXPECT_FALSE(DateTimeText::ParseConstant(bad)) << bad;
}

}  // namespace
