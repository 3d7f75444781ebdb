/*
 * Float channels carry the arithmetic and may leave the 0 to 1 range, for instance after adding or
 * scaling. Color32 is the compact form: From clamps each channel before packing it, and ToColor
 * divides by 255 to get back.
 */
#pragma once
// Float RGBA colour and its 8-bit form.

#include <cstdint>
#include <string_view>

#include "platform/core/Math.h"

namespace engine {

struct Color {
  // The default is opaque black, not transparent; use Clear() for zero alpha.
  float r = 0, g = 0, b = 0, a = 1;

  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}

  static constexpr Color White() { return {1, 1, 1, 1}; }
  static constexpr Color Black() { return {0, 0, 0, 1}; }
  static constexpr Color Clear() { return {0, 0, 0, 0}; }
  static constexpr Color Red() { return {1, 0, 0, 1}; }
  static constexpr Color Green() { return {0, 1, 0, 1}; }
  static constexpr Color Blue() { return {0, 0, 1, 1}; }
  // Slightly orange, so it does not equal the (1, 1, 0) that TryParse returns for "yellow".
  static constexpr Color Yellow() { return {1, 0.92156863f, 0.015686275f, 1}; }
  static constexpr Color Gray() { return {0.5f, 0.5f, 0.5f, 1}; }

  // Limits t to 0..1, so the result stays between a and b; LerpUnclamped extrapolates instead.
  static Color Lerp(const Color& a, const Color& b, float t);
  static Color LerpUnclamped(const Color& a, const Color& b, float t);
  // "#RRGGBB", "#RRGGBBAA" or a rich-text colour name ("red", "white", ...); false when unknown.
  static bool TryParse(std::string_view text, Color& out);

  Vector4 ToVector4() const { return {r, g, b, a}; }
  static Color FromVector4(const Vector4& v) { return {v.x, v.y, v.z, v.w}; }

  Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
  // Alpha is scaled along with the colour, as in the other operators: opaque white times 0.5 is
  // half-transparent grey.
  Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
  Color operator+(const Color& o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
  Color operator-(const Color& o) const { return {r - o.r, g - o.g, b - o.b, a - o.a}; }
  // Compares floats exactly, so results of different calculations may differ by rounding alone.
  bool operator==(const Color& o) const = default;
};

struct Color32 {
  uint8_t r = 0, g = 0, b = 0, a = 255;
  constexpr Color32() = default;
  constexpr Color32(uint8_t r_, uint8_t g_, uint8_t b_, uint8_t a_ = 255) : r(r_), g(g_), b(b_), a(a_) {}
  static Color32 From(const Color& c);
  Color ToColor() const { return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f}; }
  bool operator==(const Color32& o) const = default;
};

}  // namespace engine
