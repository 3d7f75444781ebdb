/*
 * Stores typed values as strings in the engine's PlayerPrefs. An entry takes one of three forms: a
 * bare key; a type marker joined to the key; or a key prefix with the encrypted key, whose value
 * is the marker followed by cipher text. Setters run a value through TextOf, and getters run it
 * back through ReadValue, with MarkerOf and Floats supplying what differs by type. A getter looks
 * for one form only, so it must match the setter used. Typed getters log text they cannot read and
 * return a fallback, while the tools at the end that take an encrypted key throw.
 */
#include "prefs/PlayerPrefsUtility.h"

#include <array>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>

#include "platform/core/Log.h"
#include "platform/core/PlayerPrefs.h"
#include "prefs/SimpleEncryption.h"

namespace game::PlayerPrefsUtility {
namespace {

namespace Store = engine::PlayerPrefs;
using InvariantText::FloatText;
using InvariantText::ParseFloat;
using InvariantText::ParseInt;
using InvariantText::Split;

// Used when a key lacks the key prefix or a value starts with no known marker.
constexpr const char* kNoMatch = "Could not decrypt item, no match found in known encrypted key prefixes";

// Lets the readers treat arrays apart from single values at compile time.
template <class T>
struct IsVector : std::false_type {};
template <class T>
struct IsVector<std::vector<T>> : std::true_type {};

// --- the marker of each stored type ---
template <class T>
struct MarkerOf;
// Ties a type to its two markers, one for a single value and one for an array. MarkerOf has no
// general definition, so storing a type without a line below fails to compile. The alternatives of
// AnyValue need one too.
#define PREFS_MARKERS(T, scalar, array)               \
  template <>                                         \
  struct MarkerOf<T> {                                \
    static constexpr std::string_view value = scalar; \
  };                                                  \
  template <>                                         \
  struct MarkerOf<std::vector<T>> {                   \
    static constexpr std::string_view value = array;  \
  };
PREFS_MARKERS(float, floatValuePrefix, floatArrayPrefix)
PREFS_MARKERS(int, intValuePrefix, intArrayPrefix)
PREFS_MARKERS(std::string, stringValuePrefix, stringArrayPrefix)
PREFS_MARKERS(bool, boolValuePrefix, boolArrayPrefix)
PREFS_MARKERS(Color, colorValuePrefix, colorArrayPrefix)
PREFS_MARKERS(Color32, color32ValuePrefix, color32ArrayPrefix)
PREFS_MARKERS(Vector2, vector2ValuePrefix, vector2ArrayPrefix)
PREFS_MARKERS(Vector3, vector3ValuePrefix, vector3ArrayPrefix)
PREFS_MARKERS(Vector4, vector4ValuePrefix, vector4ArrayPrefix)
PREFS_MARKERS(Quaternion, quaternionValuePrefix, quaternionArrayPrefix)
PREFS_MARKERS(Matrix4x4, matrix4x4ValuePrefix, matrix4x4ArrayPrefix)
PREFS_MARKERS(Rect, rectValuePrefix, rectArrayPrefix)
PREFS_MARKERS(Bounds, boundsValuePrefix, boundsArrayPrefix)
#undef PREFS_MARKERS

template <class T>
constexpr std::string_view kMarker = MarkerOf<T>::value;

// --- values made of floats, as their components in stored order ---
template <class T>
struct Floats;
// Get and Make must keep the same order of components, because the text holds bare numbers without
// names. Changing the order or N would make entries already stored read wrongly.
template <>
struct Floats<Color> {
  static constexpr size_t N = 4;
  static std::array<float, N> Get(const Color& c) { return {c.r, c.g, c.b, c.a}; }
  static Color Make(const std::array<float, N>& f) { return {f[0], f[1], f[2], f[3]}; }
};
template <>
struct Floats<Vector2> {
  static constexpr size_t N = 2;
  static std::array<float, N> Get(const Vector2& v) { return {v.x, v.y}; }
  static Vector2 Make(const std::array<float, N>& f) { return {f[0], f[1]}; }
};
template <>
struct Floats<Vector3> {
  static constexpr size_t N = 3;
  static std::array<float, N> Get(const Vector3& v) { return {v.x, v.y, v.z}; }
  static Vector3 Make(const std::array<float, N>& f) { return {f[0], f[1], f[2]}; }
};
template <>
struct Floats<Vector4> {
  static constexpr size_t N = 4;
  static std::array<float, N> Get(const Vector4& v) { return {v.x, v.y, v.z, v.w}; }
  static Vector4 Make(const std::array<float, N>& f) { return {f[0], f[1], f[2], f[3]}; }
};
template <>
struct Floats<Quaternion> {
  static constexpr size_t N = 4;
  static std::array<float, N> Get(const Quaternion& q) { return {q.x, q.y, q.z, q.w}; }
  // The constructor takes w first while the text keeps it last: "0,0,0,1" puts f[3] = 1 into w and
  // gives the identity rotation.
  static Quaternion Make(const std::array<float, N>& f) { return Quaternion(f[3], f[0], f[1], f[2]); }
};
template <>
struct Floats<Matrix4x4> {
  // Row by row; glm keeps columns, so m[column][row].
  static constexpr size_t N = 16;
  static std::array<float, N> Get(const Matrix4x4& m) {
    std::array<float, N> f{};
    // The index r * 4 + c walks along a row, so the x translation, m[3][0] in glm, lands at f[3].
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 4; ++c) f[static_cast<size_t>(r * 4 + c)] = m[c][r];
    return f;
  }
  static Matrix4x4 Make(const std::array<float, N>& f) {
    Matrix4x4 m(0.0f);
    // The same index as in Get, so the two undo each other.
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 4; ++c) m[c][r] = f[static_cast<size_t>(r * 4 + c)];
    return m;
  }
};
template <>
struct Floats<Rect> {
  static constexpr size_t N = 4;
  static std::array<float, N> Get(const Rect& r) { return {r.x, r.y, r.width, r.height}; }
  // Position first, then size, not two corners.
  static Rect Make(const std::array<float, N>& f) { return {f[0], f[1], f[2], f[3]}; }
};
template <>
struct Floats<Bounds> {
  // The centre, then the extents (half sizes), kept as stored.
  static constexpr size_t N = 6;
  static std::array<float, N> Get(const Bounds& b) {
    return {b.center.x, b.center.y, b.center.z, b.extents.x, b.extents.y, b.extents.z};
  }
  static Bounds Make(const std::array<float, N>& f) {
    Bounds b;
    b.center = {f[0], f[1], f[2]};
    b.extents = {f[3], f[4], f[5]};
    return b;
  }
};

// --- the text of one value or element ---
std::string TextOf(float v) {
  return FloatText(v);
}
std::string TextOf(int v) {
  return InvariantText::IntText(v);
}
std::string TextOf(const std::string& v) {
  return v;
}
std::string TextOf(bool v) {
  // The readers depend on these two texts: ReadScalar looks for "1" and GetBool for "0".
  return v ? "1" : "0";
}
std::string TextOf(const Color32& c) {
  // Channels are written as whole numbers, as in "255,128,0,255", unlike the float components of
  // Color.
  return TextOf(int{c.r}) + "," + TextOf(int{c.g}) + "," + TextOf(int{c.b}) + "," + TextOf(int{c.a});
}
// The unnamed size_t parameter limits this overload to types that have a Floats specialization;
// for others it drops out of the choice. Vector2(1.5, 2) gives "1.5,2".
template <class T, size_t = Floats<T>::N>
std::string TextOf(const T& value) {
  std::string text;
  for (float f : Floats<T>::Get(value)) {
    if (!text.empty()) text += ',';
    text += FloatText(f);
  }
  return text;
}
template <class T>
std::string TextOf(const std::vector<T>& values) {
  std::string text;
  // The separator follows every element, the last included: {1, 2} gives "1|2|", and an empty
  // array gives an empty text. T(v) makes a real T, so the element's own type picks the overload.
  for (const T& v : values) text += TextOf(T(v)) + "|";
  return text;
}

// --- reading one value or element back; nothing when the text is not in its form ---
template <class T>
std::optional<T> ReadValue(std::string_view text);

// Chooses the parser by type at compile time. A type not named here falls to the last branch and
// needs a Floats specialization.
template <class T>
std::optional<T> ReadScalar(std::string_view text) {
  if constexpr (std::is_same_v<T, float>) {
    return ParseFloat(text);
  } else if constexpr (std::is_same_v<T, int>) {
    return ParseInt(text);
  } else if constexpr (std::is_same_v<T, std::string>) {
    return std::string(text);
  } else if constexpr (std::is_same_v<T, bool>) {
    // Only the exact text "1" is true. Other text reads as false and is never reported as
    // unreadable.
    return text == "1";
  } else if constexpr (std::is_same_v<T, Color32>) {
    auto parts = Split(text, ',');
    // Too few parts refuse the value; parts beyond the fourth are ignored.
    if (parts.size() < 4) return std::nullopt;
    uint8_t c[4];
    for (size_t i = 0; i < 4; ++i) {
      auto v = ParseInt(parts[i]);
      // Checked before narrowing, as 256 would otherwise wrap to 0.
      if (!v || *v < 0 || *v > 255) return std::nullopt;
      c[i] = static_cast<uint8_t>(*v);
    }
    return Color32(c[0], c[1], c[2], c[3]);
  } else {
    auto parts = Split(text, ',');
    std::array<float, Floats<T>::N> f{};
    // As with Color32, surplus parts are ignored: "1,2,3" still reads as a Vector2 of 1 and 2.
    if (parts.size() < f.size()) return std::nullopt;
    for (size_t i = 0; i < f.size(); ++i) {
      auto v = ParseFloat(parts[i]);
      if (!v) return std::nullopt;
      f[i] = *v;
    }
    return Floats<T>::Make(f);
  }
}

template <class T>
std::optional<T> ReadValue(std::string_view text) {
  if constexpr (IsVector<T>::value) {
    // One bad element refuses the whole array, so arrays kept side by side stay in step.
    T values;
    for (std::string_view item : Split(text, '|')) {
      // Writing leaves a '|' after the last element, so Split yields an empty final piece: "1|2|"
      // becomes "1", "2" and "". Skipping empty pieces keeps that from counting as a bad element.
      if (item.empty()) continue;
      auto v = ReadScalar<typename T::value_type>(item);
      if (!v) return std::nullopt;
      values.push_back(*v);
    }
    return values;
  } else {
    return ReadScalar<T>(text);
  }
}

// The zero value of a type: all components 0, no elements.
template <class T>
T ZeroOf() {
  // The zeros are spelled out for these types instead of resting on their default constructors.
  // ReadByMarker uses the result as its fallback.
  if constexpr (std::is_same_v<T, Color>)
    return Color(0, 0, 0, 0);
  else if constexpr (std::is_same_v<T, Color32>)
    return Color32(0, 0, 0, 0);
  else if constexpr (std::is_same_v<T, Quaternion>)
    return Quaternion(0, 0, 0, 0);
  else if constexpr (std::is_same_v<T, Matrix4x4>)
    return Matrix4x4(0.0f);
  else
    return T{};
}

void LogUnreadable(const std::string& key, std::string_view marker, std::string_view why) {
  // Drops the first and last character of the marker for the log message, so a marker must have at
  // least two characters.
  std::string_view form = marker.substr(1, marker.size() - 2);
  detail::LogUnreadable(key, form, why);
}

// --- the three entry forms ---
std::string EncryptedEntryKey(const std::string& key) {
  // The key is encrypted again at each lookup, so EncryptString must give the same cipher text for
  // the same key every time; otherwise stored entries could not be found.
  return std::string(KEY_PREFIX) + SimpleEncryption::EncryptString(key);
}

template <class T>
void WritePlain(const std::string& key, const T& value) {
  // The marker is part of the key here, so an int array and a Vector3 saved under one name are two
  // separate entries. In the encrypted form the marker sits in the value, and the second would
  // replace the first.
  Store::SetString(std::string(kMarker<T>) + key, TextOf(value));
}

template <class T>
void WriteEncrypted(const std::string& key, const T& value) {
  std::string cipher;
  // float and int have ciphers of their own; all other types, arrays of numbers included, are
  // encrypted as text. Decrypt makes the same distinction, and the two must change together.
  if constexpr (std::is_same_v<T, float>)
    cipher = SimpleEncryption::EncryptFloat(value);
  else if constexpr (std::is_same_v<T, int>)
    cipher = SimpleEncryption::EncryptInt(value);
  else
    cipher = SimpleEncryption::EncryptString(TextOf(value));
  Store::SetString(EncryptedEntryKey(key), std::string(kMarker<T>) + cipher);
}

template <class T>
void Write(const std::string& key, const T& value, bool encrypt) {
  // The choice decides the key as well as the value. Saving the same name once plain and once
  // encrypted leaves two entries, and neither write removes the other.
  if (encrypt)
    WriteEncrypted(key, value);
  else
    WritePlain(key, value);
}

template <class T>
T ReadPlain(const std::string& key, const T& fallback) {
  std::string text = Store::GetString(std::string(kMarker<T>) + key);
  // An empty text counts as no entry, and nothing is logged. An empty array is stored as an empty
  // text, so it too reads back as the fallback.
  if (text.empty()) return fallback;
  if (auto v = ReadValue<T>(text)) return *v;
  LogUnreadable(key, kMarker<T>, "does not read as one");
  return fallback;
}

// The decrypted text (or, for an int or float, value) of an encrypted entry; nothing when absent
// or empty, and `bad` set when the stored value is not in its form.
template <class T>
auto Decrypt(const std::string& key, bool& bad) {
  using Out = std::conditional_t<std::is_same_v<T, float> || std::is_same_v<T, int>, T, std::string>;
  bad = false;
  std::string stored = Store::GetString(EncryptedEntryKey(key));
  if (stored.empty()) return std::optional<Out>();
  // One encrypted key can hold any type, so the marker shows whether the last write was of type T.
  // Reading as an int what was saved as a string ends here, before any decryption.
  if (!stored.starts_with(kMarker<T>)) {
    LogUnreadable(key, kMarker<T>, "has no marker of its type");
    bad = true;
    return std::optional<Out>();
  }
  std::string cipher = stored.substr(kMarker<T>.size());
  std::optional<Out> out;
  // Mirrors the branches of WriteEncrypted: a number comes out as a value, anything else as text
  // still to be parsed.
  if constexpr (std::is_same_v<T, float>)
    out = SimpleEncryption::DecryptFloat(cipher);
  else if constexpr (std::is_same_v<T, int>)
    out = SimpleEncryption::DecryptInt(cipher);
  else
    out = SimpleEncryption::DecryptString(cipher);
  if (!out) {
    LogUnreadable(key, kMarker<T>, "is not a cipher text of this store");
    bad = true;
  }
  return out;
}

template <class T>
T ReadEncrypted(const std::string& key, const T& fallback) {
  bool bad = false;
  auto decrypted = Decrypt<T>(key, bad);
  // Covers an absent entry and an unreadable one alike; Decrypt has already logged the second
  // case.
  if (!decrypted) return fallback;
  if constexpr (std::is_same_v<T, float> || std::is_same_v<T, int>) {
    return *decrypted;
  } else {
    // An array written empty decrypts to an empty text and gives the fallback. An empty string is
    // a value in its own right and is returned as such.
    if (IsVector<T>::value && decrypted->empty()) return fallback;
    if (auto v = ReadValue<T>(*decrypted)) return *v;
    LogUnreadable(key, kMarker<T>, "does not read as one");
    return fallback;
  }
}

template <size_t... I>
AnyValue ReadByMarker(const std::string& plainKey, const std::string& value, std::index_sequence<I...>) {
  // The value passed in only selects the type. The data itself is read from the store again under
  // plainKey, and if that entry is missing or unreadable the result is the zero value of the type.
  std::optional<AnyValue> out;
  auto tryMarker = [&]<size_t Index>() {
    using T = std::variant_alternative_t<Index, AnyValue>;
    // The fold below tries the alternatives in the order of AnyValue, and testing out makes the
    // first match win. If one marker were the beginning of another, that order would decide.
    if (!out && value.starts_with(kMarker<T>))
      out.emplace(std::in_place_index<Index>, ReadEncrypted<T>(plainKey, ZeroOf<T>()));
  };
  (tryMarker.template operator()<I>(), ...);
  // GetEncryptedValue tests the markers before it calls this, so the throw guards against other
  // callers.
  if (!out) throw std::invalid_argument(kNoMatch);
  return std::move(*out);
}

}  // namespace

namespace detail {
// Bare entries use the caller's key unchanged and carry no marker. Bools, dates and time spans
// saved this way share one set of names, and a later write under the same name replaces the
// earlier one.
void SetBareString(const std::string& key, const std::string& text) {
  Store::SetString(key, text);
}
std::string GetBareString(const std::string& key) {
  return Store::GetString(key);
}
// Only writes the message; returning the default is left to the caller.
void LogUnreadable(const std::string& key, std::string_view form, std::string_view why) {
  engine::LogF("PlayerPrefsUtility: the stored ", form, " of '", key, "' ", why, "; using the default");
}
}  // namespace detail

// --- encrypted scalars and bools ---
void SetEncryptedFloat(const std::string& key, float value) {
  // The template type comes from the argument, so the declared type of value picks both the marker
  // and the cipher. Changing a parameter type here changes the stored form.
  WriteEncrypted(key, value);
}
float GetEncryptedFloat(const std::string& key, float defaultValue) {
  return ReadEncrypted(key, defaultValue);
}
void SetEncryptedInt(const std::string& key, int value) {
  WriteEncrypted(key, value);
}
int GetEncryptedInt(const std::string& key, int defaultValue) {
  return ReadEncrypted(key, defaultValue);
}
void SetEncryptedString(const std::string& key, const std::string& value) {
  WriteEncrypted(key, value);
}
std::string GetEncryptedString(const std::string& key, const std::string& defaultValue) {
  return ReadEncrypted(key, defaultValue);
}

void SetEncryptedBool(const std::string& key, bool value) {
  std::string cipher = SimpleEncryption::EncryptString(TextOf(value));
  // The same entry WriteEncrypted would make for a bool. It must stay that way, since
  // GetEncryptedBool reads it through the common path.
  Store::SetString(EncryptedEntryKey(key), std::string(boolValuePrefix) + cipher);
  engine::Log("Saved" + cipher);
}
bool GetEncryptedBool(const std::string& key, bool defaultValue) {
  return ReadEncrypted(key, defaultValue);
}

// Uses the bare key, although bool has a marker; the marker serves the encrypted form.
void SetBool(const std::string& key, bool value) {
  Store::SetString(key, TextOf(value));
}
bool GetBool(const std::string& key, bool defaultValue) {
  // Asks for the key itself instead of testing for an empty text, so any entry that exists counts.
  // Everything but "0" is true, whereas GetEncryptedBool takes only "1" as true.
  if (!Store::HasKey(key)) return defaultValue;
  return Store::GetString(key) != "0";
}

// --- single values ---
void SetColor(const std::string& key, const Color& value, bool encrypt) {
  // With encrypt set, the value is found by GetEncryptedColor and not by GetColor. The same
  // pairing holds for the setters that follow.
  Write(key, value, encrypt);
}
void SetColor32(const std::string& key, const Color32& value, bool encrypt) {
  Write(key, value, encrypt);
}
void SetVector2(const std::string& key, const Vector2& value, bool encrypt) {
  Write(key, value, encrypt);
}
void SetVector3(const std::string& key, const Vector3& value, bool encrypt) {
  Write(key, value, encrypt);
}
void SetVector4(const std::string& key, const Vector4& value, bool encrypt) {
  Write(key, value, encrypt);
}
void SetQuaternion(const std::string& key, const Quaternion& value, bool encrypt) {
  // Stored as x, y, z, w.
  Write(key, value, encrypt);
}
void SetMatrix4x4(const std::string& key, const Matrix4x4& value, bool encrypt) {
  // Sixteen numbers, row by row.
  Write(key, value, encrypt);
}
void SetRect(const std::string& key, const Rect& value, bool encrypt) {
  Write(key, value, encrypt);
}
void SetBounds(const std::string& key, const Bounds& value, bool encrypt) {
  Write(key, value, encrypt);
}

Color GetColor(const std::string& key, const Color& defaultValue) {
  // The default is returned for a missing entry and, after a log message, for one that does not
  // parse. No partly read value gets out: one bad component refuses the whole colour.
  return ReadPlain(key, defaultValue);
}
Color32 GetColor32(const std::string& key, const Color32& defaultValue) {
  // A channel outside 0 to 255 makes the entry unreadable, so the default comes back instead of a
  // clamped colour.
  return ReadPlain(key, defaultValue);
}
Vector2 GetVector2(const std::string& key, const Vector2& defaultValue) {
  return ReadPlain(key, defaultValue);
}
Vector3 GetVector3(const std::string& key, const Vector3& defaultValue) {
  return ReadPlain(key, defaultValue);
}
Vector4 GetVector4(const std::string& key, const Vector4& defaultValue) {
  return ReadPlain(key, defaultValue);
}
Quaternion GetQuaternion(const std::string& key, const Quaternion& defaultValue) {
  return ReadPlain(key, defaultValue);
}
Matrix4x4 GetMatrix4x4(const std::string& key, const Matrix4x4& defaultValue) {
  return ReadPlain(key, defaultValue);
}
Rect GetRect(const std::string& key, const Rect& defaultValue) {
  return ReadPlain(key, defaultValue);
}
Bounds GetBounds(const std::string& key, const Bounds& defaultValue) {
  return ReadPlain(key, defaultValue);
}

Color GetEncryptedColor(const std::string& key, const Color& defaultValue) {
  // Besides text that does not parse, a marker of another type or a failed decryption also leads
  // to the default, with a log message for each case.
  return ReadEncrypted(key, defaultValue);
}
Color32 GetEncryptedColor32(const std::string& key, const Color32& defaultValue) {
  return ReadEncrypted(key, defaultValue);
}
Vector2 GetEncryptedVector2(const std::string& key, const Vector2& defaultValue) {
  return ReadEncrypted(key, defaultValue);
}
Vector3 GetEncryptedVector3(const std::string& key, const Vector3& defaultValue) {
  return ReadEncrypted(key, defaultValue);
}
Vector4 GetEncryptedVector4(const std::string& key, const Vector4& defaultValue) {
  return ReadEncrypted(key, defaultValue);
}
Quaternion GetEncryptedQuaternion(const std::string& key, const Quaternion& defaultValue) {
  return ReadEncrypted(key, defaultValue);
}
Matrix4x4 GetEncryptedMatrix4x4(const std::string& key, const Matrix4x4& defaultValue) {
  return ReadEncrypted(key, defaultValue);
}
Rect GetEncryptedRect(const std::string& key, const Rect& defaultValue) {
  return ReadEncrypted(key, defaultValue);
}
Bounds GetEncryptedBounds(const std::string& key, const Bounds& defaultValue) {
  return ReadEncrypted(key, defaultValue);
}

// --- arrays ---
void SetIntArray(const std::string& key, const std::vector<int>& values) {
  // The array has its own marker, so it does not collide with a plain entry of another type under
  // the same key.
  WritePlain(key, values);
}
void SetStringArray(const std::string& key, const std::vector<std::string>& values) {
  WritePlain(key, values);
}
void SetFloatArray(const std::string& key, const std::vector<float>& values) {
  WritePlain(key, values);
}
void SetBoolArray(const std::string& key, const std::vector<bool>& values) {
  // {true, false} is stored as "1|0|".
  WritePlain(key, values);
}
void SetEncryptedIntArray(const std::string& key, const std::vector<int>& values) {
  // The joined text is encrypted in one piece, not element by element, so damaged cipher text
  // costs the whole array.
  WriteEncrypted(key, values);
}
void SetEncryptedStringArray(const std::string& key, const std::vector<std::string>& values) {
  WriteEncrypted(key, values);
}
void SetEncryptedFloatArray(const std::string& key, const std::vector<float>& values) {
  WriteEncrypted(key, values);
}
void SetEncryptedBoolArray(const std::string& key, const std::vector<bool>& values) {
  WriteEncrypted(key, values);
}
void SetColorArray(const std::string& key, const std::vector<Color>& values, bool encrypt) {
  // Commas part the components and '|' the elements: the Vector2 array {(1, 2), (3, 4)} is stored
  // as "1,2|3,4|".
  Write(key, values, encrypt);
}
void SetColor32Array(const std::string& key, const std::vector<Color32>& values, bool encrypt) {
  Write(key, values, encrypt);
}
void SetVector2Array(const std::string& key, const std::vector<Vector2>& values, bool encrypted) {
  Write(key, values, encrypted);
}
void SetVector3Array(const std::string& key, const std::vector<Vector3>& values, bool encrypt) {
  Write(key, values, encrypt);
}
void SetVector4Array(const std::string& key, const std::vector<Vector4>& values, bool encrypt) {
  Write(key, values, encrypt);
}
void SetQuaternionArray(const std::string& key, const std::vector<Quaternion>& values, bool encrypt) {
  Write(key, values, encrypt);
}
void SetMatrix4x4Array(const std::string& key, const std::vector<Matrix4x4>& values, bool encrypt) {
  Write(key, values, encrypt);
}
void SetRectArray(const std::string& key, const std::vector<Rect>& values, bool encrypt) {
  Write(key, values, encrypt);
}
void SetBoundsArray(const std::string& key, const std::vector<Bounds>& values, bool encrypt) {
  Write(key, values, encrypt);
}

// The plain readers' default is not used: callers rely on always getting an array.
#define PREFS_PLAIN_ARRAY_READER(Name, T)                              \
  std::vector<T> Name(const std::string& key, const std::vector<T>&) { \
    return ReadPlain(key, std::vector<T>{});                           \
  }
// An entry with a bad element gives an empty array and a log message, never a shortened one.
// Callers who need to know which element failed have the Elements readers below for floats and
// Vector3.
PREFS_PLAIN_ARRAY_READER(GetIntArray, int)
PREFS_PLAIN_ARRAY_READER(GetStringArray, std::string)
PREFS_PLAIN_ARRAY_READER(GetFloatArray, float)
PREFS_PLAIN_ARRAY_READER(GetBoolArray, bool)
PREFS_PLAIN_ARRAY_READER(GetColorArray, Color)
PREFS_PLAIN_ARRAY_READER(GetColor32Array, Color32)
PREFS_PLAIN_ARRAY_READER(GetVector2Array, Vector2)
PREFS_PLAIN_ARRAY_READER(GetVector3Array, Vector3)
PREFS_PLAIN_ARRAY_READER(GetVector4Array, Vector4)
PREFS_PLAIN_ARRAY_READER(GetQuaternionArray, Quaternion)
PREFS_PLAIN_ARRAY_READER(GetMatrix4x4Array, Matrix4x4)
PREFS_PLAIN_ARRAY_READER(GetRectArray, Rect)
PREFS_PLAIN_ARRAY_READER(GetBoundsArray, Bounds)
#undef PREFS_PLAIN_ARRAY_READER

template <class T>
std::vector<std::optional<T>> ReadPlainElements(const std::string& key) {
  // A bad element keeps its place as an empty optional, where ReadValue would refuse the whole
  // array: "1|x|3|" read as floats gives 1, nothing, 3. Nothing is logged.
  std::vector<std::optional<T>> out;
  // The text needs a name of its own because the parts from Split point into it and must stay
  // valid through the loop.
  const std::string text = Store::GetString(std::string(kMarker<std::vector<T>>) + key);
  for (std::string_view item : Split(text, '|'))
    if (!item.empty()) out.push_back(ReadScalar<T>(item));
  return out;
}
std::vector<std::optional<float>> GetFloatArrayElements(const std::string& key) {
  return ReadPlainElements<float>(key);
}
std::vector<std::optional<Vector3>> GetVector3ArrayElements(const std::string& key) {
  return ReadPlainElements<Vector3>(key);
}

// Unlike the plain array readers, these pass the caller's default on. It is returned for a missing
// or unreadable entry and also for an array that was saved empty.
#define PREFS_ENCRYPTED_ARRAY_READER(Name, T)                                       \
  std::vector<T> Name(const std::string& key, const std::vector<T>& defaultValue) { \
    return ReadEncrypted(key, defaultValue);                                        \
  }
PREFS_ENCRYPTED_ARRAY_READER(GetEncryptedIntArray, int)
PREFS_ENCRYPTED_ARRAY_READER(GetEncryptedStringArray, std::string)
PREFS_ENCRYPTED_ARRAY_READER(GetEncryptedFloatArray, float)
PREFS_ENCRYPTED_ARRAY_READER(GetEncryptedBoolArray, bool)
PREFS_ENCRYPTED_ARRAY_READER(GetEncryptedColorArray, Color)
PREFS_ENCRYPTED_ARRAY_READER(GetEncryptedColor32Array, Color32)
PREFS_ENCRYPTED_ARRAY_READER(GetEncryptedVector2Array, Vector2)
PREFS_ENCRYPTED_ARRAY_READER(GetEncryptedVector3Array, Vector3)
PREFS_ENCRYPTED_ARRAY_READER(GetEncryptedVector4Array, Vector4)
PREFS_ENCRYPTED_ARRAY_READER(GetEncryptedQuaternionArray, Quaternion)
PREFS_ENCRYPTED_ARRAY_READER(GetEncryptedMatrix4x4Array, Matrix4x4)
PREFS_ENCRYPTED_ARRAY_READER(GetEncryptedRectArray, Rect)
PREFS_ENCRYPTED_ARRAY_READER(GetEncryptedBoundsArray, Bounds)
#undef PREFS_ENCRYPTED_ARRAY_READER

// --- dates and spans ---
void SetDateTime(const std::string& key, const DateTime& value) {
  // For a local date the text includes this machine's offset at that time, so it still names the
  // same moment when read in another zone.
  Store::SetString(key, DateTimeText::RoundTrip(value));
}
DateTime GetDateTime(const std::string& key, const DateTime& defaultValue) {
  std::string text = Store::GetString(key);
  if (text.empty()) return defaultValue;
  // A date stored with an offset comes back on the wall clock of the zone the process runs in now,
  // so its ticks can differ from those saved.
  if (auto v = DateTimeText::ParseRoundTrip(text)) return *v;
  // Bare entries have no marker to take a type name from, so the form is given in words.
  detail::LogUnreadable(key, "date", "does not read as one");
  return defaultValue;
}
void SetTimeSpan(const std::string& key, TimeSpan value) {
  // A zero span is written as "00:00:00" and not as an empty text, so the reader can tell it from
  // a missing entry.
  Store::SetString(key, DateTimeText::Constant(value));
}
TimeSpan GetTimeSpan(const std::string& key, TimeSpan defaultValue) {
  std::string text = Store::GetString(key);
  if (text.empty()) return defaultValue;
  if (auto v = DateTimeText::ParseConstant(text)) return *v;
  detail::LogUnreadable(key, "time span", "does not read as one");
  return defaultValue;
}

// --- entry tools ---
bool IsEncryptedKey(const std::string& key) {
  // Tests the prefix alone; whether the rest decrypts is found out in DecryptKey.
  return key.starts_with(KEY_PREFIX);
}

std::string DecryptKey(const std::string& encryptedKey) {
  if (!IsEncryptedKey(encryptedKey)) throw std::invalid_argument(kNoMatch);
  // Undoes EncryptedEntryKey: cuts the prefix off and decrypts what remains.
  auto plain = SimpleEncryption::DecryptString(encryptedKey.substr(KEY_PREFIX.size()));
  if (!plain)
    throw std::invalid_argument("Could not decrypt item, the key is not a cipher text of this store");
  return *plain;
}

std::string DecryptData(const std::string& key, std::string_view prefix) {
  std::string stored = Store::GetString(EncryptedEntryKey(key));
  // An absent entry and an unreadable one both give an empty text, but only the second is logged.
  if (stored.empty()) return "";
  // The length of prefix says how much to skip; its characters are not compared with the stored
  // ones. The size test keeps substr from throwing on a value shorter than the prefix.
  auto text = stored.size() >= prefix.size() ? SimpleEncryption::DecryptString(stored.substr(prefix.size()))
                                             : std::nullopt;
  if (!text) {
    detail::LogUnreadable(key, "encrypted value", "is not a cipher text of this store");
    return "";
  }
  return *text;
}

AnyValue GetEncryptedValue(const std::string& encryptedKey, const std::string& encryptedValue) {
  // Folds over the alternatives of AnyValue and is true as soon as one marker fits.
  auto isKnown = [&]<size_t... I>(std::index_sequence<I...>) {
    return (encryptedValue.starts_with(kMarker<std::variant_alternative_t<I, AnyValue>>) || ...);
  };
  constexpr auto kAll = std::make_index_sequence<std::variant_size_v<AnyValue>>();
  // The value is checked before the key, so an unknown marker is reported even when the key could
  // not be decrypted either.
  if (!isKnown(kAll)) throw std::invalid_argument(kNoMatch);
  // The first four characters are the key prefix.
  auto plainKey = encryptedKey.size() >= KEY_PREFIX.size()
                      ? SimpleEncryption::DecryptString(encryptedKey.substr(KEY_PREFIX.size()))
                      : std::nullopt;
  // Reached when the key is shorter than the prefix or does not decrypt. The prefix characters
  // themselves are not tested here, as DecryptKey does.
  if (!plainKey)
    throw std::invalid_argument("Could not decrypt item, the key is not a cipher text of this store");
  // Goes on with the plain key, which ReadEncrypted encrypts again to find the entry. The result
  // therefore reflects what the store holds now, not the encryptedValue passed in.
  return ReadByMarker(*plainKey, encryptedValue, kAll);
}

}  // namespace game::PlayerPrefsUtility
