#pragma once
// Typed values over the engine preference store's string entries, plain or encrypted.
//
// Three entry forms:
//   plain      entry key = marker + key             value = the value's text
//   encrypted  entry key = "ENC-" + cipher of key   value = marker + cipher text
//   bare       entry key = key                      value = the text (SetBool, enums, dates, spans)
// A value's text joins its components with "," (a matrix row by row, a box as centre then
// extents); an array writes each element's text followed by "|". Numbers are culture-invariant
// with seven significant digits. An encrypted int or float enciphers the value's four bytes; every
// other encrypted type enciphers its text (an array its whole joined text).
//
// The store is outside input. A reader given text not in its form (no marker, a cipher text that
// does not decode, too few components, a number that does not parse) logs one line naming the
// key and returns its default; an array with one bad element is refused whole, so parallel arrays
// never fall out of step. Nothing here saves: engine::PlayerPrefs::Save does.

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/core/Color.h"
#include "platform/core/Fields.h"
#include "platform/core/Geometry.h"
#include "platform/core/Math.h"
#include "prefs/DateTimeText.h"
#include "prefs/InvariantText.h"

namespace game::PlayerPrefsUtility {

using engine::Bounds;
using engine::Color;
using engine::Color32;
using engine::Matrix4x4;
using engine::Quaternion;
using engine::Rect;
using engine::Vector2;
using engine::Vector3;
using engine::Vector4;

inline constexpr std::string_view KEY_PREFIX = "ENC-";
// In the order a stored value's type is looked for; no marker starts with another one.
inline constexpr std::string_view floatValuePrefix = ":float:";
inline constexpr std::string_view intValuePrefix = ":int:";
inline constexpr std::string_view stringValuePrefix = ":string:";
inline constexpr std::string_view boolValuePrefix = ":bool:";
inline constexpr std::string_view colorValuePrefix = ":Color:";
inline constexpr std::string_view color32ValuePrefix = ":Color32:";
inline constexpr std::string_view vector2ValuePrefix = ":Vector2:";
inline constexpr std::string_view vector3ValuePrefix = ":Vector3:";
inline constexpr std::string_view vector4ValuePrefix = ":Vector4:";
inline constexpr std::string_view quaternionValuePrefix = ":Quaternion:";
inline constexpr std::string_view matrix4x4ValuePrefix = ":Matrix4x4:";
inline constexpr std::string_view rectValuePrefix = ":Rect:";
inline constexpr std::string_view boundsValuePrefix = ":Bounds:";
inline constexpr std::string_view intArrayPrefix = ":int[]:";
inline constexpr std::string_view stringArrayPrefix = ":string[]:";
inline constexpr std::string_view floatArrayPrefix = ":float[]:";
inline constexpr std::string_view boolArrayPrefix = ":bool[]:";
inline constexpr std::string_view colorArrayPrefix = ":Color[]:";
inline constexpr std::string_view color32ArrayPrefix = ":Color32[]:";
inline constexpr std::string_view vector2ArrayPrefix = ":Vector2[]:";
inline constexpr std::string_view vector3ArrayPrefix = ":Vector3[]:";
inline constexpr std::string_view vector4ArrayPrefix = ":Vector4[]:";
inline constexpr std::string_view quaternionArrayPrefix = ":Quaternion[]:";
inline constexpr std::string_view matrix4x4ArrayPrefix = ":Matrix4x4[]:";
inline constexpr std::string_view rectArrayPrefix = ":Rect[]:";
inline constexpr std::string_view boundsArrayPrefix = ":Bounds[]:";

// A value of any stored type; the alternatives follow the marker order above.
using AnyValue =
    std::variant<float, int, std::string, bool, Color, Color32, Vector2, Vector3, Vector4, Quaternion,
                 Matrix4x4, Rect, Bounds, std::vector<int>, std::vector<std::string>, std::vector<float>,
                 std::vector<bool>, std::vector<Color>, std::vector<Color32>, std::vector<Vector2>,
                 std::vector<Vector3>, std::vector<Vector4>, std::vector<Quaternion>, std::vector<Matrix4x4>,
                 std::vector<Rect>, std::vector<Bounds>>;

// --- encrypted scalars: the default when the entry is absent or empty ---
void SetEncryptedFloat(const std::string& key, float value);
float GetEncryptedFloat(const std::string& key, float defaultValue = 0.0f);
void SetEncryptedInt(const std::string& key, int value);
int GetEncryptedInt(const std::string& key, int defaultValue = 0);
void SetEncryptedString(const std::string& key, const std::string& value);
std::string GetEncryptedString(const std::string& key, const std::string& defaultValue = "");
// Also logs "Saved" followed by the cipher text.
void SetEncryptedBool(const std::string& key, bool value);
// True exactly when the decrypted text is "1".
bool GetEncryptedBool(const std::string& key, bool defaultValue = false);

// --- bools under a bare key: "1" or "0"; any text but "0" reads as true ---
void SetBool(const std::string& key, bool value);
bool GetBool(const std::string& key, bool defaultValue = false);

// --- single values: plain, or encrypted when `encrypt` ---
void SetColor(const std::string& key, const Color& value, bool encrypt = false);
void SetColor32(const std::string& key, const Color32& value, bool encrypt = false);
void SetVector2(const std::string& key, const Vector2& value, bool encrypt = false);
void SetVector3(const std::string& key, const Vector3& value, bool encrypt = false);
void SetVector4(const std::string& key, const Vector4& value, bool encrypt = false);
void SetQuaternion(const std::string& key, const Quaternion& value, bool encrypt = false);
void SetMatrix4x4(const std::string& key, const Matrix4x4& value, bool encrypt = false);
void SetRect(const std::string& key, const Rect& value, bool encrypt = false);
void SetBounds(const std::string& key, const Bounds& value, bool encrypt = false);

Color GetColor(const std::string& key, const Color& defaultValue = {});
Color32 GetColor32(const std::string& key, const Color32& defaultValue = {});
Vector2 GetVector2(const std::string& key, const Vector2& defaultValue = {});
Vector3 GetVector3(const std::string& key, const Vector3& defaultValue = {});
Vector4 GetVector4(const std::string& key, const Vector4& defaultValue = {});
Quaternion GetQuaternion(const std::string& key, const Quaternion& defaultValue = {});
Matrix4x4 GetMatrix4x4(const std::string& key, const Matrix4x4& defaultValue = {});
Rect GetRect(const std::string& key, const Rect& defaultValue = {});
Bounds GetBounds(const std::string& key, const Bounds& defaultValue = {});

Color GetEncryptedColor(const std::string& key, const Color& defaultValue = {});
Color32 GetEncryptedColor32(const std::string& key, const Color32& defaultValue = {});
Vector2 GetEncryptedVector2(const std::string& key, const Vector2& defaultValue = {});
Vector3 GetEncryptedVector3(const std::string& key, const Vector3& defaultValue = {});
Vector4 GetEncryptedVector4(const std::string& key, const Vector4& defaultValue = {});
Quaternion GetEncryptedQuaternion(const std::string& key, const Quaternion& defaultValue = {});
Matrix4x4 GetEncryptedMatrix4x4(const std::string& key, const Matrix4x4& defaultValue = {});
Rect GetEncryptedRect(const std::string& key, const Rect& defaultValue = {});
Bounds GetEncryptedBounds(const std::string& key, const Bounds& defaultValue = {});

// --- arrays. Plain readers return an empty array for an absent or empty entry (their default is
// not used); encrypted readers return their default when the entry is absent or its decrypted
// text is empty. Empty elements are skipped on reading, so a text element that is empty or holds
// a separator does not come back as written. ---
void SetIntArray(const std::string& key, const std::vector<int>& values);
void SetStringArray(const std::string& key, const std::vector<std::string>& values);
void SetFloatArray(const std::string& key, const std::vector<float>& values);
void SetBoolArray(const std::string& key, const std::vector<bool>& values);
void SetEncryptedIntArray(const std::string& key, const std::vector<int>& values);
void SetEncryptedStringArray(const std::string& key, const std::vector<std::string>& values);
void SetEncryptedFloatArray(const std::string& key, const std::vector<float>& values);
void SetEncryptedBoolArray(const std::string& key, const std::vector<bool>& values);
void SetColorArray(const std::string& key, const std::vector<Color>& values, bool encrypt = false);
void SetColor32Array(const std::string& key, const std::vector<Color32>& values, bool encrypt = false);
void SetVector2Array(const std::string& key, const std::vector<Vector2>& values, bool encrypted = false);
void SetVector3Array(const std::string& key, const std::vector<Vector3>& values, bool encrypt = false);
void SetVector4Array(const std::string& key, const std::vector<Vector4>& values, bool encrypt = false);
void SetQuaternionArray(const std::string& key, const std::vector<Quaternion>& values, bool encrypt = false);
void SetMatrix4x4Array(const std::string& key, const std::vector<Matrix4x4>& values, bool encrypt = false);
void SetRectArray(const std::string& key, const std::vector<Rect>& values, bool encrypt = false);
void SetBoundsArray(const std::string& key, const std::vector<Bounds>& values, bool encrypt = false);

std::vector<int> GetIntArray(const std::string& key, const std::vector<int>& defaultValue = {});
std::vector<std::string> GetStringArray(const std::string& key,
                                        const std::vector<std::string>& defaultValue = {});
std::vector<float> GetFloatArray(const std::string& key, const std::vector<float>& defaultValue = {});
std::vector<bool> GetBoolArray(const std::string& key, const std::vector<bool>& defaultValue = {});
std::vector<Color> GetColorArray(const std::string& key, const std::vector<Color>& defaultValue = {});
std::vector<Color32> GetColor32Array(const std::string& key, const std::vector<Color32>& defaultValue = {});
std::vector<Vector2> GetVector2Array(const std::string& key, const std::vector<Vector2>& defaultValue = {});
std::vector<Vector3> GetVector3Array(const std::string& key, const std::vector<Vector3>& defaultValue = {});
std::vector<Vector4> GetVector4Array(const std::string& key, const std::vector<Vector4>& defaultValue = {});
std::vector<Quaternion> GetQuaternionArray(const std::string& key,
                                           const std::vector<Quaternion>& defaultValue = {});
std::vector<Matrix4x4> GetMatrix4x4Array(const std::string& key,
                                         const std::vector<Matrix4x4>& defaultValue = {});
std::vector<Rect> GetRectArray(const std::string& key, const std::vector<Rect>& defaultValue = {});
std::vector<Bounds> GetBoundsArray(const std::string& key, const std::vector<Bounds>& defaultValue = {});

// Each element of a plain array entry in stored order, an unreadable one as nothing: for repairing
// arrays kept side by side pair by pair, where the readers above refuse the whole array. Empty for
// an absent entry; logs nothing.
std::vector<std::optional<float>> GetFloatArrayElements(const std::string& key);
std::vector<std::optional<Vector3>> GetVector3ArrayElements(const std::string& key);

std::vector<int> GetEncryptedIntArray(const std::string& key, const std::vector<int>& defaultValue = {});
std::vector<std::string> GetEncryptedStringArray(const std::string& key,
                                                 const std::vector<std::string>& defaultValue = {});
std::vector<float> GetEncryptedFloatArray(const std::string& key,
                                          const std::vector<float>& defaultValue = {});
std::vector<bool> GetEncryptedBoolArray(const std::string& key, const std::vector<bool>& defaultValue = {});
std::vector<Color> GetEncryptedColorArray(const std::string& key,
                                          const std::vector<Color>& defaultValue = {});
std::vector<Color32> GetEncryptedColor32Array(const std::string& key,
                                              const std::vector<Color32>& defaultValue = {});
std::vector<Vector2> GetEncryptedVector2Array(const std::string& key,
                                              const std::vector<Vector2>& defaultValue = {});
std::vector<Vector3> GetEncryptedVector3Array(const std::string& key,
                                              const std::vector<Vector3>& defaultValue = {});
std::vector<Vector4> GetEncryptedVector4Array(const std::string& key,
                                              const std::vector<Vector4>& defaultValue = {});
std::vector<Quaternion> GetEncryptedQuaternionArray(const std::string& key,
                                                    const std::vector<Quaternion>& defaultValue = {});
std::vector<Matrix4x4> GetEncryptedMatrix4x4Array(const std::string& key,
                                                  const std::vector<Matrix4x4>& defaultValue = {});
std::vector<Rect> GetEncryptedRectArray(const std::string& key, const std::vector<Rect>& defaultValue = {});
std::vector<Bounds> GetEncryptedBoundsArray(const std::string& key,
                                            const std::vector<Bounds>& defaultValue = {});

// --- dates and spans under a bare key; the default when absent, empty or unreadable ---
void SetDateTime(const std::string& key, const DateTime& value);
DateTime GetDateTime(const std::string& key, const DateTime& defaultValue = {});
void SetTimeSpan(const std::string& key, TimeSpan value);
TimeSpan GetTimeSpan(const std::string& key, TimeSpan defaultValue = {});

// --- entry tools ---
bool IsEncryptedKey(const std::string& key);
// The plain key of an encrypted entry key; throws std::invalid_argument for any other key.
std::string DecryptKey(const std::string& encryptedKey);
// The decrypted text of the encrypted entry of `key` after its `prefix`-long marker; empty when
// the entry is absent, empty or does not decode.
std::string DecryptData(const std::string& key, std::string_view prefix);
// The value of an encrypted entry as found in the store, by the marker its value starts with,
// read with the type's zero value as default; throws std::invalid_argument when no marker matches
// or the key does not decode.
AnyValue GetEncryptedValue(const std::string& encryptedKey, const std::string& encryptedValue);

// Internals of the enum forms below.
namespace detail {
void SetBareString(const std::string& key, const std::string& text);
std::string GetBareString(const std::string& key);
void LogUnreadable(const std::string& key, std::string_view form, std::string_view why);
}  // namespace detail

// --- enums under a bare key, by the names ENGINE_ENUM_NAMES gives them (else by number) ---
template <class E>
void SetEnum(const std::string& key, E value) {
  detail::SetBareString(key, engine::EnumName(value));
}

template <class E>
E GetEnum(const std::string& key, E defaultValue) {
  std::string text = detail::GetBareString(key);
  if (text.empty()) return defaultValue;
  if (const auto* names = engine::EnumNamesOf<E>())
    for (size_t i = 0; i < names->size(); ++i)
      if ((*names)[i] == text) return static_cast<E>(i);
  // A value without a name was written as its number.
  if (auto number = InvariantText::ParseInt(text)) return static_cast<E>(*number);
  detail::LogUnreadable(key, "enum", "no value has that name");
  return defaultValue;
}

}  // namespace game::PlayerPrefsUtility
