/*
 * Blends colours, parses colour text and packs float channels into bytes. Parsing takes either hex
 * digits after a # or a name from a fixed table, and writes the result only on success, so a
 * caller's default survives unknown text.
 */
#include "platform/core/Color.h"

#include <cctype>
#include <string>

namespace engine {

Color Color::Lerp(const Color& a, const Color& b, float t) {
  return LerpUnclamped(a, b, Mathf::Clamp01(t));
}

Color Color::LerpUnclamped(const Color& a, const Color& b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

namespace {
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  // The cast to unsigned char matters because std::tolower is undefined for negative values other
  // than EOF.
  c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}
}  // namespace

bool Color::TryParse(std::string_view text, Color& out) {
  if (!text.empty() && text[0] == '#') {
    std::string_view hex = text.substr(1);
    if (hex.size() != 6 && hex.size() != 8) return false;
    // Alpha starts at 1, so six digits give an opaque colour.
    float channels[4] = {0, 0, 0, 1};
    for (size_t i = 0; i < hex.size(); i += 2) {
      int hi = HexDigit(hex[i]), lo = HexDigit(hex[i + 1]);
      if (hi < 0 || lo < 0) return false;
      // Each pair of digits is one channel: "80" gives 8 * 16 + 0 = 128, and 128 / 255 is about
      // 0.502.
      channels[i / 2] = (hi * 16 + lo) / 255.0f;
    }
    out = {channels[0], channels[1], channels[2], channels[3]};
    return true;
  }
  struct Named {
    const char* name;
    Color color;
  };
  // These values do not all match the Color constants: "green" is half as bright as
  // Color::Green(), which is called "lime" here, and "yellow" has a full green channel.
  static const Named names[] = {
      {"white", White()},
      {"black", Black()},
      {"red", Red()},
      {"green", Color(0, 0.5f, 0)},
      {"blue", Blue()},
      {"yellow", Color(1, 1, 0)},
      {"grey", Gray()},
      {"gray", Gray()},
      {"orange", Color(1, 0.647f, 0)},
      {"purple", Color(0.5f, 0, 0.5f)},
      {"cyan", Color(0, 1, 1)},
      {"magenta", Color(1, 0, 1)},
      {"lime", Color(0, 1, 0)},
      {"brown", Color(0.647f, 0.165f, 0.165f)},
      {"clear", Clear()},
  };
  std::string lower(text);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const auto& n : names) {
    if (lower == n.name) {
      out = n.color;
      return true;
    }
  }
  return false;
}

Color32 Color32::From(const Color& c) {
  // Clamping before scaling keeps the result within a byte: 1.5 becomes 1 and then 255 instead of
  // wrapping.
  auto byte = [](float v) { return static_cast<uint8_t>(Mathf::RoundToInt(Mathf::Clamp01(v) * 255.0f)); };
  return {byte(c.r), byte(c.g), byte(c.b), byte(c.a)};
}

}  // namespace engine
