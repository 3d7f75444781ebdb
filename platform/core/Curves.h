#pragma once
// Authored curves: `AnimationCurve` (Hermite keys with tangents) and `Gradient` (colour and alpha
// keys, blended or fixed).

#include <vector>

#include "platform/core/Color.h"
#include "platform/core/Fields.h"

namespace engine {

struct Keyframe {
  float time = 0.0f;
  float value = 0.0f;
  float inTangent = 0.0f;
  float outTangent = 0.0f;
  static void Describe(Fields<Keyframe>& f);
};

class AnimationCurve {
 public:
  std::vector<Keyframe> keys;  // sorted by time

  AnimationCurve() = default;
  explicit AnimationCurve(std::vector<Keyframe> k);
  static AnimationCurve Linear(float t0, float v0, float t1, float v1);
  static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);
  static AnimationCurve Constant(float t0, float t1, float v);

  // Clamps outside the first and last key; 0 for a curve without keys.
  float Evaluate(float time) const;
  void AddKey(const Keyframe& k);
  int Length() const { return static_cast<int>(keys.size()); }

  static void Describe(Fields<AnimationCurve>& f);
};

struct GradientColorKey {
  Color color;
  float time = 0.0f;
  static void Describe(Fields<GradientColorKey>& f);
};

struct GradientAlphaKey {
  float alpha = 1.0f;
  float time = 0.0f;
  static void Describe(Fields<GradientAlphaKey>& f);
};

enum class GradientMode { Blend, Fixed };
ENGINE_ENUM_NAMES(GradientMode, "Blend", "Fixed")

class Gradient {
 public:
  // At most 8 of each, as authored data allows; more are ignored past the eighth.
  std::vector<GradientColorKey> colorKeys{{Color::White(), 0.0f}, {Color::White(), 1.0f}};
  std::vector<GradientAlphaKey> alphaKeys{{1.0f, 0.0f}, {1.0f, 1.0f}};
  GradientMode mode = GradientMode::Blend;

  void SetKeys(std::vector<GradientColorKey> colors, std::vector<GradientAlphaKey> alphas);
  Color Evaluate(float time) const;

  static void Describe(Fields<Gradient>& f);
};

}  // namespace engine
