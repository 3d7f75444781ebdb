/*
 * Turns strings, ints and floats into Base64 cipher text and back, using AES-256 through OpenSSL's
 * EVP interface. Encryption passes the bytes through Run and then ToBase64; decryption goes the
 * other way and yields nothing as soon as one step fails. The key and the fetched cipher are
 * process-wide state, built on the first Run and reused after that. Setting a key discards the
 * built state, so the next call picks up the new key.
 */
#include "prefs/SimpleEncryption.h"

#include <openssl/evp.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

#include "platform/core/Application.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"

namespace game::SimpleEncryption {
namespace {

constexpr size_t kKeyLength = 32;
constexpr int kBlock = 16;

struct CipherDeleter {
  void operator()(EVP_CIPHER* c) const { EVP_CIPHER_free(c); }
};
struct ContextDeleter {
  void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, ContextDeleter>;

// One cipher object serves the whole process; each call makes its own short-lived context.
struct Provider {
  std::unique_ptr<EVP_CIPHER, CipherDeleter> cipher;
  unsigned char key[kKeyLength];
};

std::string g_key;  // empty until a setting or UseKey fixes it
// Holds its own copy of g_key, so code that changes g_key must also reset this.
std::unique_ptr<Provider> g_provider;

// The exact length matters because SetupProvider copies kKeyLength bytes out of g_key without
// checking again.
bool IsKeyText(std::string_view text) {
  if (text.size() != kKeyLength) return false;
  for (char c : text)
    if (static_cast<unsigned char>(c) >= 0x80 || c == '\0') return false;
  return true;
}

// The returned reference is valid only until a key change resets g_provider.
const Provider& SetupProvider() {
  if (g_provider) return *g_provider;
  // A key given through UseKey before the first cipher call wins, and the settings file is then
  // not read here. LoadKeySetting leaves g_key empty when it finds no usable key, hence the second
  // test.
  if (g_key.empty()) {
    const std::string& data = engine::Application::DataPath();
    if (!data.empty()) LoadKeySetting(data + "/config/prefs.json");
    if (g_key.empty()) g_key = kDefaultKey;
  }
  auto provider = std::make_unique<Provider>();
  provider->cipher.reset(EVP_CIPHER_fetch(nullptr, "AES-256-ECB", nullptr));
  // The provider is kept even without a cipher, so this is logged once per provider while Run
  // returns nothing on each call.
  if (!provider->cipher)
    engine::Log("SimpleEncryption: libcrypto has no AES-256-ECB; encrypted values cannot be kept");
  std::memcpy(provider->key, g_key.data(), kKeyLength);
  g_provider = std::move(provider);
  return *g_provider;
}

// Runs the whole cipher over `in` (padding on); nothing when OpenSSL refuses it (bad padding).
std::optional<std::string> Run(std::string_view in, bool encrypt) {
  const Provider& p = SetupProvider();
  CipherContext ctx(EVP_CIPHER_CTX_new());
  if (!ctx || !p.cipher ||
      !EVP_CipherInit_ex2(ctx.get(), p.cipher.get(), p.key, nullptr, encrypt ? 1 : 0, nullptr))
    return std::nullopt;
  // Padding adds 1 to 16 bytes, so one spare block is enough: 20 bytes become 32, and 32 become
  // 48.
  std::vector<unsigned char> out(in.size() + kBlock);
  int written = 0, last = 0;
  if (!EVP_CipherUpdate(ctx.get(), out.data(), &written, reinterpret_cast<const unsigned char*>(in.data()),
                        static_cast<int>(in.size())) ||
      !EVP_CipherFinal_ex(ctx.get(), out.data() + written, &last))
    return std::nullopt;
  return std::string(reinterpret_cast<const char*>(out.data()), static_cast<size_t>(written + last));
}

// Low byte first whatever the machine's byte order: 258 gives 02 01 00 00.
std::string FourBytes(uint32_t bits) {
  std::string bytes(4, '\0');
  for (int i = 0; i < 4; ++i) bytes[static_cast<size_t>(i)] = static_cast<char>((bits >> (8 * i)) & 0xFF);
  return bytes;
}

// Undoes two Base64 layers, the outer one in DecryptString and the inner one here. Four bytes are
// 8 characters inside, one 16-byte block enciphered, and 24 characters as stored.
std::optional<uint32_t> DecryptFourBytes(const std::string& sourceString) {
  auto text = DecryptString(sourceString);
  if (!text) return std::nullopt;
  auto bytes = FromBase64(*text);
  if (!bytes || bytes->size() != 4) return std::nullopt;
  uint32_t bits = 0;
  for (int i = 0; i < 4; ++i)
    bits |= uint32_t(static_cast<unsigned char>((*bytes)[static_cast<size_t>(i)])) << (8 * i);
  return bits;
}

// '=' also gives -1, which is how FromBase64 refuses padding inside the text.
int Base64Value(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

}  // namespace

std::string ToBase64(std::string_view bytes) {
  // The extra byte is for the NUL that EVP_EncodeBlock appends; 4 bytes need 9, and the resize
  // leaves 8.
  std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
  int n =
      EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                      reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
  out.resize(static_cast<size_t>(n));
  return out;
}

std::optional<std::string> FromBase64(std::string_view text) {
  // EVP_DecodeBlock is lenient (white space, padding in the middle), so the text is checked first.
  if (text.size() % 4 != 0) return std::nullopt;
  // Counts at most two trailing '='; a third stays in the body and is refused by the loop.
  size_t pad = 0;
  while (pad < 2 && pad < text.size() && text[text.size() - 1 - pad] == '=') ++pad;
  for (size_t i = 0; i + pad < text.size(); ++i)
    if (Base64Value(text[i]) < 0) return std::nullopt;
  if (text.empty()) return std::string();
  std::string out(text.size() / 4 * 3, '\0');
  int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                          reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
  // EVP_DecodeBlock counts padding as zero bytes, so "==" at the end of 8 characters gives 6
  // bytes, cut to 4 below.
  if (n < 0 || static_cast<size_t>(n) != out.size()) return std::nullopt;
  out.resize(out.size() - pad);
  return out;
}

// An empty result means failure, since even an empty source is padded to a full block.
std::string EncryptString(const std::string& sourceString) {
  auto cipher = Run(sourceString, true);
  return cipher ? ToBase64(*cipher) : std::string();
}

std::optional<std::string> DecryptString(const std::string& sourceString) {
  auto cipher = FromBase64(sourceString);
  if (!cipher || cipher->empty() || cipher->size() % kBlock != 0) return std::nullopt;
  return Run(*cipher, false);
}

std::string EncryptInt(int32_t value) {
  return EncryptString(ToBase64(FourBytes(static_cast<uint32_t>(value))));
}

std::optional<int32_t> DecryptInt(const std::string& sourceString) {
  auto bits = DecryptFourBytes(sourceString);
  if (!bits) return std::nullopt;
  return static_cast<int32_t>(*bits);
}

// Enciphers the bit pattern, not decimal text, so the value comes back exactly: 1.0f travels as 00
// 00 80 3F.
std::string EncryptFloat(float value) {
  uint32_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  return EncryptString(ToBase64(FourBytes(bits)));
}

std::optional<float> DecryptFloat(const std::string& sourceString) {
  auto bits = DecryptFourBytes(sourceString);
  if (!bits) return std::nullopt;
  float value = 0;
  std::memcpy(&value, &*bits, sizeof value);
  return value;
}

// g_key changes only once the text has passed IsKeyText; a missing file returns without a log
// line.
void LoadKeySetting(const std::string& path) {
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) return;
  try {
    engine::Json j = engine::ReadJsonFile(path);
    const auto it = j.is_object() ? j.find("cipherKey") : j.end();
    if (it == j.end() || !it->is_string()) {
      engine::LogF("SimpleEncryption: ", path,
                   ": \"cipherKey\" is missing or not a string; using the built-in key");
      return;
    }
    if (!IsKeyText(it->get<std::string>())) {
      engine::LogF("SimpleEncryption: ", path,
                   ": \"cipherKey\" must be 32 ASCII characters; using the built-in key");
      return;
    }
    g_key = it->get<std::string>();
    g_provider.reset();
  } catch (const engine::LoadError&) {
    // The parser's message quotes what it read, which may be the key itself.
    engine::LogF("SimpleEncryption: ", path, " cannot be read as JSON; using the built-in key");
  }
}

// Text enciphered under the earlier key needs that key again to be read, so set the key before
// reading or writing entries.
bool UseKey(std::string_view keyText) {
  if (!IsKeyText(keyText)) {
    engine::Log("SimpleEncryption: a key text must be 32 ASCII characters; the key is unchanged");
    return false;
  }
  g_key = std::string(keyText);
  g_provider.reset();
  return true;
}

}  // namespace game::SimpleEncryption
