#pragma once
// The cipher of the preference store's encrypted entries: AES-256 in ECB mode with PKCS#7
// padding, written as standard Base64 (with "=" padding, no line breaks). The 32 ASCII bytes of
// the key text are the AES key. The cipher is deterministic, so an encrypted entry is found again
// by enciphering its plain key.
//
// The key text is a setting (data/config/prefs.json, "cipherKey") fixed before the first cipher
// operation; entries written under one key text read only under the same one, so it must never
// change between versions. It is never logged.
//
// Decryption faces text a player can edit: every Decrypt returns nothing for text that is not a
// cipher text of this form (not Base64, not whole blocks, bad padding, a wrong inner length).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace game::SimpleEncryption {

// The key text when no setting names one.
inline constexpr std::string_view kDefaultKey = "Qm7RtX2bVn9KpL4wZc8HsD3fGj6YeN5u";

// The UTF-8 bytes of `sourceString`, enciphered, as Base64: 24 characters for up to 15 bytes, 44
// for 16 to 31, 64 for 32 to 47.
std::string EncryptString(const std::string& sourceString);
std::optional<std::string> DecryptString(const std::string& sourceString);

// The value's four bytes, least significant first, as Base64 (8 characters), then EncryptString
// of that text: always 24 characters.
std::string EncryptInt(int32_t value);
std::optional<int32_t> DecryptInt(const std::string& sourceString);
// The same over the four bytes of the IEEE 754 single-precision value.
std::string EncryptFloat(float value);
std::optional<float> DecryptFloat(const std::string& sourceString);

// Standard Base64 of bytes, and its strict inverse (nothing for text that is not Base64: no white space, "="
// only at the end).
std::string ToBase64(std::string_view bytes);
std::optional<std::string> FromBase64(std::string_view text);

// Reads the key text from a settings file ({"cipherKey": "..."}). A missing file keeps the
// default key; a bad file or a key that is not 32 ASCII characters is logged (naming the file,
// never the key) and keeps the default too. Without a call, the first cipher operation reads
// <data>/config/prefs.json.
void LoadKeySetting(const std::string& path);
// Sets the key text directly; false (logged, key unchanged) unless it is 32 ASCII characters.
bool UseKey(std::string_view keyText);

}  // namespace game::SimpleEncryption
