// Feeds arbitrary stored text to every typed reader of the preference store. The first byte picks
// the reader; with its top bit set the rest is enciphered first, so the readers get past the cipher
// to their text parsers. Readers must return (their default or a value), never crash or read out
// of bounds; DecryptKey and GetEncryptedValue may throw std::invalid_argument and nothing else.

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/PlayerPrefs.h"
#include "prefs/DateTimeText.h"
#include "prefs/InvariantText.h"
#include "prefs/PlayerPrefsUtility.h"
#include "prefs/SimpleEncryption.h"

namespace {

namespace P = game::PlayerPrefsUtility;
namespace SE = game::SimpleEncryption;

// A small enum for the GetEnum reader to parse stored text into.
enum class Shade { Red, Green, Blue };
ENGINE_ENUM_NAMES(Shade, "Red", "Green", "Blue")

const std::string kKey = "k";

// The name under which an encrypted entry is stored: the prefix, then the enciphered key. It calls
// the cipher, so UseKey must have run first.
std::string EncryptedEntryKey() {
  return std::string(P::KEY_PREFIX) + SE::EncryptString(kKey);
}

// Stores `text` as the plain entry of `marker`.
void Plain(std::string_view marker, const std::string& text) {
  engine::PlayerPrefs::SetString(std::string(marker) + kKey, text);
}
// Stores `text` as the encrypted entry's value: as is, or as marker + its cipher text.
void Encrypted(std::string_view marker, const std::string& text, bool encipher) {
  // Without enciphering, the text takes the place of the whole stored value, marker included, so
  // the readers also meet values whose marker is missing, cut short or wrong. With it, the marker
  // is right and the text reaches the parser behind the cipher.
  engine::PlayerPrefs::SetString(EncryptedEntryKey(),
                                 encipher ? std::string(marker) + SE::EncryptString(text) : text);
}

using Reader = std::function<void(const std::string& text, bool encipher)>;

// Builds a reader for entries stored unenciphered under marker + key; the encipher flag has no
// effect on it. The marker is kept as a view, so the characters behind it must outlive the reader.
template <class Get>
Reader PlainReader(std::string_view marker, Get get) {
  return [marker, get](const std::string& text, bool) {
    Plain(marker, text);
    (void)get(kKey);
  };
}
// Each encrypted reader writes to the same entry, as the marker is part of the value here and not
// of the key. The write just before the read replaces whatever an earlier input left there.
template <class Get>
Reader EncryptedReader(std::string_view marker, Get get) {
  return [marker, get](const std::string& text, bool encipher) {
    Encrypted(marker, text, encipher);
    (void)get(kKey);
  };
}
// For the getters whose entry is stored under the key itself, with no marker.
template <class Get>
Reader BareReader(Get get) {
  return [get](const std::string& text, bool) {
    engine::PlayerPrefs::SetString(kKey, text);
    (void)get(kKey);
  };
}

// The position in this table is what an input's first byte selects, so adding, removing or moving
// a reader changes what inputs already collected test; new ones are best put at the end. There are
// 54 now, and a selector of seven bits can reach no more than 128.
const std::vector<Reader>& Readers() {
  static const std::vector<Reader> readers = {
      EncryptedReader(P::floatValuePrefix, [](auto& k) { return P::GetEncryptedFloat(k, 0); }),
      EncryptedReader(P::intValuePrefix, [](auto& k) { return P::GetEncryptedInt(k, 0); }),
      EncryptedReader(P::stringValuePrefix, [](auto& k) { return P::GetEncryptedString(k, ""); }),
      EncryptedReader(P::boolValuePrefix, [](auto& k) { return P::GetEncryptedBool(k, false); }),
      EncryptedReader(P::colorValuePrefix, [](auto& k) { return P::GetEncryptedColor(k); }),
      EncryptedReader(P::color32ValuePrefix, [](auto& k) { return P::GetEncryptedColor32(k); }),
      EncryptedReader(P::vector2ValuePrefix, [](auto& k) { return P::GetEncryptedVector2(k); }),
      EncryptedReader(P::vector3ValuePrefix, [](auto& k) { return P::GetEncryptedVector3(k); }),
      EncryptedReader(P::vector4ValuePrefix, [](auto& k) { return P::GetEncryptedVector4(k); }),
      EncryptedReader(P::quaternionValuePrefix, [](auto& k) { return P::GetEncryptedQuaternion(k); }),
      EncryptedReader(P::matrix4x4ValuePrefix, [](auto& k) { return P::GetEncryptedMatrix4x4(k); }),
      EncryptedReader(P::rectValuePrefix, [](auto& k) { return P::GetEncryptedRect(k); }),
      EncryptedReader(P::boundsValuePrefix, [](auto& k) { return P::GetEncryptedBounds(k); }),
      EncryptedReader(P::intArrayPrefix, [](auto& k) { return P::GetEncryptedIntArray(k); }),
      EncryptedReader(P::stringArrayPrefix, [](auto& k) { return P::GetEncryptedStringArray(k); }),
      EncryptedReader(P::floatArrayPrefix, [](auto& k) { return P::GetEncryptedFloatArray(k); }),
      EncryptedReader(P::boolArrayPrefix, [](auto& k) { return P::GetEncryptedBoolArray(k); }),
      EncryptedReader(P::colorArrayPrefix, [](auto& k) { return P::GetEncryptedColorArray(k); }),
      EncryptedReader(P::color32ArrayPrefix, [](auto& k) { return P::GetEncryptedColor32Array(k); }),
      EncryptedReader(P::vector2ArrayPrefix, [](auto& k) { return P::GetEncryptedVector2Array(k); }),
      EncryptedReader(P::vector3ArrayPrefix, [](auto& k) { return P::GetEncryptedVector3Array(k); }),
      EncryptedReader(P::vector4ArrayPrefix, [](auto& k) { return P::GetEncryptedVector4Array(k); }),
      EncryptedReader(P::quaternionArrayPrefix, [](auto& k) { return P::GetEncryptedQuaternionArray(k); }),
      EncryptedReader(P::matrix4x4ArrayPrefix, [](auto& k) { return P::GetEncryptedMatrix4x4Array(k); }),
      EncryptedReader(P::rectArrayPrefix, [](auto& k) { return P::GetEncryptedRectArray(k); }),
      EncryptedReader(P::boundsArrayPrefix, [](auto& k) { return P::GetEncryptedBoundsArray(k); }),
      PlainReader(P::colorValuePrefix, [](auto& k) { return P::GetColor(k); }),
      PlainReader(P::color32ValuePrefix, [](auto& k) { return P::GetColor32(k); }),
      PlainReader(P::vector2ValuePrefix, [](auto& k) { return P::GetVector2(k); }),
      PlainReader(P::vector3ValuePrefix, [](auto& k) { return P::GetVector3(k); }),
      PlainReader(P::vector4ValuePrefix, [](auto& k) { return P::GetVector4(k); }),
      PlainReader(P::quaternionValuePrefix, [](auto& k) { return P::GetQuaternion(k); }),
      PlainReader(P::matrix4x4ValuePrefix, [](auto& k) { return P::GetMatrix4x4(k); }),
      PlainReader(P::rectValuePrefix, [](auto& k) { return P::GetRect(k); }),
      PlainReader(P::boundsValuePrefix, [](auto& k) { return P::GetBounds(k); }),
      PlainReader(P::intArrayPrefix, [](auto& k) { return P::GetIntArray(k); }),
      PlainReader(P::stringArrayPrefix, [](auto& k) { return P::GetStringArray(k); }),
      PlainReader(P::floatArrayPrefix, [](auto& k) { return P::GetFloatArray(k); }),
      PlainReader(P::boolArrayPrefix, [](auto& k) { return P::GetBoolArray(k); }),
      PlainReader(P::colorArrayPrefix, [](auto& k) { return P::GetColorArray(k); }),
      PlainReader(P::color32ArrayPrefix, [](auto& k) { return P::GetColor32Array(k); }),
      PlainReader(P::vector2ArrayPrefix, [](auto& k) { return P::GetVector2Array(k); }),
      PlainReader(P::vector3ArrayPrefix, [](auto& k) { return P::GetVector3Array(k); }),
      PlainReader(P::vector4ArrayPrefix, [](auto& k) { return P::GetVector4Array(k); }),
      PlainReader(P::quaternionArrayPrefix, [](auto& k) { return P::GetQuaternionArray(k); }),
      PlainReader(P::matrix4x4ArrayPrefix, [](auto& k) { return P::GetMatrix4x4Array(k); }),
      PlainReader(P::rectArrayPrefix, [](auto& k) { return P::GetRectArray(k); }),
      PlainReader(P::boundsArrayPrefix, [](auto& k) { return P::GetBoundsArray(k); }),
      BareReader([](auto& k) { return P::GetBool(k, false); }),
      BareReader([](auto& k) { return P::GetEnum(k, Shade::Green); }),
      BareReader([](auto& k) { return P::GetDateTime(k); }),
      BareReader([](auto& k) { return P::GetTimeSpan(k); }),
      // The entry tools: a stored value of any marker, and arbitrary entry keys.
      [](const std::string& text, bool encipher) {
        // Goes through the store and back, so GetEncryptedValue gets the value as PlayerPrefs
        // returns it.
        Encrypted(P::intValuePrefix, text, encipher);
        std::string stored = engine::PlayerPrefs::GetString(EncryptedEntryKey());
        // Only the permitted exception is swallowed; any other leaves the reader and the fuzzer
        // reports it. DecryptData stands outside the try because it may not throw at all.
        try {
          (void)P::GetEncryptedValue(EncryptedEntryKey(), stored);
        } catch (const std::invalid_argument&) {
        }
        (void)P::DecryptData(kKey, P::intValuePrefix);
      },
      [](const std::string& text, bool encipher) {
        // Two separate try blocks, so a rejected key in the first does not skip the second.
        try {
          (void)P::DecryptKey(std::string(P::KEY_PREFIX) + (encipher ? SE::EncryptString(text) : text));
        } catch (const std::invalid_argument&) {
        }
        // Here the arbitrary text is the entry key and the stored value is fixed, the reverse of
        // the reader above.
        try {
          (void)P::GetEncryptedValue(text, ":Color32:");
        } catch (const std::invalid_argument&) {
        }
      },
  };
  return readers;
}

}  // namespace

// libFuzzer calls this once before the first input, so the store is open and the cipher key set by
// the time a reader runs.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // mkdtemp writes the final name over the X's, so this must be a writable array. It is static so
  // that the exit handler, which captures nothing, can still read it after this function has
  // returned.
  static char dir[] = "/tmp/rope-prefs-fuzz-XXXXXX";
  if (!mkdtemp(dir)) std::abort();
  // The store is closed before its directory goes. The error_code overload keeps a failed removal
  // from throwing during exit.
  std::atexit([] {
    engine::PlayerPrefs::Close();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  });
  engine::PlayerPrefs::Open(dir);  // never saved: every write stays in memory
  // Needed before any reader runs, since they encipher entry keys as well as values.
  SE::UseKey(SE::kDefaultKey);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // An empty input has no selector byte to read.
  if (size == 0) return 0;
  const auto& readers = Readers();
  bool encipher = (data[0] & 0x80) != 0;
  // The low seven bits wrap around the table: 0x81 enciphers and picks reader 1, GetEncryptedInt,
  // while 0x36 is 54 and wraps to reader 0 without enciphering.
  const Reader& reader = readers[(data[0] & 0x7F) % readers.size()];
  // Built from a pointer and a length, so zero bytes in the middle are kept; a one-byte input
  // gives an empty text.
  std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  engine::LogCapture quiet;  // the readers log every bad value; keep the fuzzer's output readable
  reader(text, encipher);
  return 0;
}
