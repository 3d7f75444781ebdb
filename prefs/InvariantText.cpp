/*
 * Writes and reads floats and ints as text through to_chars and from_chars, which ignore the
 * locale. The readers share one path: trim, split off the sign, parse the rest as a magnitude,
 * demand that nothing is left over, then apply the sign. Split and Trim return views into the
 * caller's text, so that text must outlive them.
 */
#include "prefs/InvariantText.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <system_error>

namespace game::InvariantText {
namespace {

bool IsWhiteSpace(char c) {
  // The range covers tab, line feed, vertical tab, form feed and carriage return.
  return c == ' ' || (c >= '\t' && c <= '\r');
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    // Folds ASCII letters by hand, so the locale plays no part.
    char x = a[i] >= 'A' && a[i] <= 'Z' ? static_cast<char>(a[i] - 'A' + 'a') : a[i];
    char y = b[i] >= 'A' && b[i] <= 'Z' ? static_cast<char>(b[i] - 'A' + 'a') : b[i];
    if (x != y) return false;
  }
  return true;
}

// from_chars takes a '-' but no '+'; returns the digits with the sign noted, or false.
bool SplitSign(std::string_view& text, bool& negative) {
  negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  // Refuses a second sign ("+-5") and a sign standing alone. After success the text is not empty,
  // so callers may look at its front.
  return !text.empty() && text.front() != '+' && text.front() != '-';
}

}  // namespace

std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsWhiteSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsWhiteSpace(text.back())) text.remove_suffix(1);
  return text;
}

std::string FloatText(float value) {
  // Named here because to_chars would write "nan" and "inf".
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
  char buf[32];
  // %g rules with seven digits: the exponent form exactly where the stored format wants it.
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 7);
  std::string text(buf, ec == std::errc() ? end : buf);
  for (char& c : text)
    if (c == 'e') c = 'E';
  return text;
}

std::optional<float> ParseFloat(std::string_view text) {
  text = Trim(text);
  bool negative = false;
  if (!SplitSign(text, negative)) return std::nullopt;
  if (EqualsIgnoringCase(text, "Infinity")) return negative ? -INFINITY : INFINITY;
  if (EqualsIgnoringCase(text, "NaN")) return NAN;
  // Only digits or a point may start the number: from_chars would also take "inf" and "nan(...)".
  if (!(text.front() == '.' || (text.front() >= '0' && text.front() <= '9'))) return std::nullopt;
  float value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
  // A number out of float range, such as "1E+99", sets ec; trailing characters, as in "1.5x",
  // leave end short.
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return negative ? -value : value;
}

std::string IntText(int value) {
  char buf[16];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
  return std::string(buf, ec == std::errc() ? end : buf);
}

std::optional<int> ParseInt(std::string_view text) {
  text = Trim(text);
  bool negative = false;
  if (!SplitSign(text, negative)) return std::nullopt;
  uint32_t magnitude = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), magnitude);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  // The most negative value has no positive counterpart, hence the unsigned magnitude.
  if (magnitude > (negative ? uint32_t{1} << 31 : uint32_t{INT32_MAX})) return std::nullopt;
  // Unsigned wrap-around turns a magnitude of 2^31 into the lowest int.
  return negative ? static_cast<int>(0u - magnitude) : static_cast<int>(magnitude);
}

std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  for (;;) {
    // Without a separator left, the rest becomes the last part. An empty text therefore gives one
    // empty part, and "1|2|" gives "1", "2" and "".
    size_t at = text.find(separator);
    parts.push_back(text.substr(0, at));
    if (at == std::string_view::npos) return parts;
    text.remove_prefix(at + 1);
  }
}

}  // namespace game::InvariantText
