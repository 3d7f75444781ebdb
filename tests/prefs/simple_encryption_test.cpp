// Cipher vectors were computed with the openssl command line, never with this code:
//   printf '%s' TEXT | openssl enc -aes-256-ecb -K $(printf '%s' KEY | xxd -p -c 64) -base64 -A
// with KEY the shipped key text (data/config/prefs.json).

#include "prefs/SimpleEncryption.h"

#include <gtest/gtest.h>

#include <climits>

#include "platform/core/Log.h"
#include "tests/support/TestSupport.h"

using namespace game;

namespace {

// Every test starts and ends on the shipped key.
class SimpleEncryptionTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    SimpleEncryption::UseKey(SimpleEncryption::kDefaultKey);
  }
  void TearDown() override {
    SimpleEncryption::UseKey(SimpleEncryption::kDefaultKey);
    EngineTest::TearDown();
  }
};

TEST_F(SimpleEncryptionTest, StringsMatchOpensslAndDecryptBack) {
  struct Case {
    std::string plain, cipher;
  };
  const Case cases[] = {
      {"", "cTv/zgFtN7fJWLS8bH1iUA=="},
      {"HAMMER_COUNT", "0gM/kutXL/hrm+SSwxfNxA=="},
      {"CASTLE_LEVEL", "EeGSrTVcCTQc89nPqC4cvQ=="},
      {"CURRENT_CASTLE_LEVEL", "cajDZPQjgD0+4CH2jnJ97eLLF06wwNjrtZJZcuJM5Cg="},
      {"CURRENT_CASTLE_PROGRESS", "obWkshcy/XbnbBx5LtfGeXeCMH9liAsjYpWNMA3hmKg="},
      {"1.5,-2,0.25|3,0,10|", "4gnL+aaXoGg/818HXBWdhm/x1wXjbaaLBxmY0XyTVYU="},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SimpleEncryption::EncryptString(c.plain), c.cipher) << c.plain;
    EXPECT_EQ(SimpleEncryption::DecryptString(c.cipher), c.plain) << c.plain;
  }
}

TEST_F(SimpleEncryptionTest, CipherLengthFollowsWholeBlocks) {
  const std::pair<size_t, size_t> lengths[] = {{0, 24}, {15, 24}, {16, 44}, {31, 44}, {32, 64}, {47, 64}};
  for (auto [bytes, chars] : lengths) {
    std::string plain(bytes, 'x');
    std::string cipher = SimpleEncryption::EncryptString(plain);
    EXPECT_EQ(cipher.size(), chars) << bytes << " bytes";
    EXPECT_EQ(SimpleEncryption::DecryptString(cipher), plain);
  }
}

TEST_F(SimpleEncryptionTest, IntsAndFloatsEncipherTheirFourBytes) {
  // The inner text is the Base64 of the little-endian bytes: 0 AAAAAA==, 1 AQAAAA==, -1 /////w==.
  struct Case {
    int32_t value;
    std::string cipher;
  };
  const Case cases[] = {
      {0, "DhcsolCtTa6YS1bOmCQwYQ=="},         {1, "ew2ZJQ5hvg/31xTeUaYgcw=="},
      {-1, "PPuJBvn86jHhjLN3oFIjgA=="},        {7, "xAd07kkK046qVuD/Snl5Ew=="},
      {INT32_MIN, "sRbpoA0uqM7hymGEcdqL/A=="}, {INT32_MAX, "UBJ4EFkW5jAJa4/Vv4U2pQ=="},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SimpleEncryption::EncryptInt(c.value), c.cipher) << c.value;
    EXPECT_EQ(SimpleEncryption::DecryptInt(c.cipher), c.value) << c.value;
  }
  // 1.5f is 00 00 C0 3F: AADAPw==.
  EXPECT_EQ(SimpleEncryption::EncryptFloat(1.5f), "ffOGTg81Cc1nobrOfIgeIA==");
  EXPECT_EQ(SimpleEncryption::DecryptFloat("ffOGTg81Cc1nobrOfIgeIA=="), 1.5f);
}

TEST_F(SimpleEncryptionTest, TextThatIsNotOurCipherDecryptsToNothing) {
  struct Case {
    const char* what;
    std::string text;
  };
  const Case strings[] = {
      {"empty", ""},
      {"not Base64", "!!not-base64!!"},
      {"white space inside", "0gM/kutXL/hr m+SSwxfNxA=="},
      {"padding in the middle", "0gM/kutX=/hrm+SSwxfNxA=="},
      {"length not a multiple of 4", "0gM/kutXL/hrm+SSwxfNxA="},
      {"not whole blocks (15 bytes)", "AAAAAAAAAAAAAAAAAAAA"},
      {"bad padding", "kEPY7oD1TSEEvOax5M7fEw=="},  // openssl -nopad of 16 x 'A'
  };
  for (const Case& c : strings) EXPECT_FALSE(SimpleEncryption::DecryptString(c.text)) << c.what;
  const Case ints[] = {
      {"inner text of 3 bytes", "OqmjPQtHRaoQPdUFbMARkg=="},  // cipher of "AAAA"
      {"inner text of 8 bytes", "X+njnqAXBsLS1C+ZdRajZg=="},  // cipher of "AAAAAAAAAAA="
      {"inner text not Base64", "NR3ZmnqBjqjIFrB/zd+Ulw=="},  // cipher of "not base64!"
      {"bad padding", "kEPY7oD1TSEEvOax5M7fEw=="},
  };
  for (const Case& c : ints) {
    EXPECT_FALSE(SimpleEncryption::DecryptInt(c.text)) << c.what;
    EXPECT_FALSE(SimpleEncryption::DecryptFloat(c.text)) << c.what;
  }
}

TEST_F(SimpleEncryptionTest, KeySettingChoosesTheKeyAndNeverLogsIt) {
  testing_support::TempDir dir;
  // The shipped setting is the default key.
  SimpleEncryption::UseKey("ZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZ");
  SimpleEncryption::LoadKeySetting(testing_support::DataRoot() + "/config/prefs.json");
  EXPECT_EQ(SimpleEncryption::EncryptString("HAMMER_COUNT"), "0gM/kutXL/hrm+SSwxfNxA==");

  // Another key gives other cipher texts (openssl with 32 x 'Z'), and ours no longer decrypt.
  SimpleEncryption::LoadKeySetting(
      dir.Write("other.json", R"({"cipherKey": "ZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZ"})"));
  EXPECT_EQ(SimpleEncryption::EncryptString("HAMMER_COUNT"), "V/bFdIjF5e2HDusv1R9SmQ==");
  EXPECT_NE(SimpleEncryption::DecryptString("0gM/kutXL/hrm+SSwxfNxA=="), "HAMMER_COUNT");

  // Bad settings are reported by file and keep the key in use.
  const std::string badKey = "Sh0rtKeyTextThatMustNotBeLogged";
  const std::pair<const char*, std::string> bad[] = {
      {"short.json", R"({"cipherKey": ")" + badKey + R"("})"},
      {"long.json", R"({"cipherKey": ")" + badKey + R"(XX"})"},
      {"nonascii.json", R"({"cipherKey": "ÄÖÜZZZZZZZZZZZZZZZZZZZZZZZZZZ"})"},
      {"number.json", R"({"cipherKey": 42})"},
      {"broken.json", R"({"cipherKey": ")" + badKey},
  };
  for (const auto& [name, text] : bad) {
    engine::LogCapture log;
    SimpleEncryption::LoadKeySetting(dir.Write(name, text));
    EXPECT_EQ(log.Count(name), 1) << log.Text();
    EXPECT_EQ(log.Text().find(badKey), std::string::npos) << log.Text();
    EXPECT_EQ(SimpleEncryption::EncryptString("HAMMER_COUNT"), "V/bFdIjF5e2HDusv1R9SmQ==") << name;
  }
  // A missing file keeps the key too, silently.
  engine::LogCapture log;
  SimpleEncryption::LoadKeySetting(dir.file("missing.json"));
  EXPECT_EQ(log.Text(), "");
  EXPECT_EQ(SimpleEncryption::EncryptString("HAMMER_COUNT"), "V/bFdIjF5e2HDusv1R9SmQ==");
}

}  // namespace
