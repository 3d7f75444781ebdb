/*
 * Maps a progress t from 0 to 1 onto an eased value that starts at 0 and ends at 1, though Back
 * and Elastic swing outside that range on the way. Evaluate() picks the formula; the helpers above
 * it hold the shapes that several cases share. Out curves are the In curves flipped in both axes,
 * and InOut curves join a half-size In to a half-size Out at 0.5.
 */
#include "platform/tween/Ease.h"

#include <cmath>

namespace engine::tween {
namespace {

constexpr float kPi = 3.14159265358979323846f;

// Expects n of at least 1.
float Power(float t, int n) {
  float r = t;
  for (int i = 1; i < n; ++i) r *= t;
  return r;
}
float InPow(float t, int n) {
  return Power(t, n);
}
float OutPow(float t, int n) {
  return 1.0f - Power(1.0f - t, n);
}
float InOutPow(float t, int n) {
  // The factors make the halves meet at 0.5: with n = 2, t = 0.25 gives 2 * 0.0625 = 0.125 and t =
  // 0.75 gives 1 - 0.25 * 0.5 = 0.875.
  return t < 0.5f ? Power(2.0f, n - 1) * Power(t, n) : 1.0f - Power(-2.0f * t + 2.0f, n) * 0.5f;
}

float OutBounce(float t) {
  // n is d squared, so the first arc reaches 1 at t = 1/d. Each later arc is centred between two
  // hits and lifted to touch 1 at both: the second spans 0.5/d either side, adding 0.25 to 0.75.
  // Changing one constant breaks the joins.
  constexpr float n = 7.5625f, d = 2.75f;
  if (t < 1.0f / d) return n * t * t;
  if (t < 2.0f / d) {
    t -= 1.5f / d;
    return n * t * t + 0.75f;
  }
  if (t < 2.5f / d) {
    t -= 2.25f / d;
    return n * t * t + 0.9375f;
  }
  t -= 2.625f / d;
  return n * t * t + 0.984375f;
}

// With amplitude a >= 1 the swing's phase shifts so the curve still passes through its ends.
float InElastic(float t, float amplitude, float period) {
  // The formula leaves a small remainder at 0, so the ends are returned exactly.
  if (t <= 0.0f) return 0.0f;
  if (t >= 1.0f) return 1.0f;
  // asin takes nothing above 1, so the amplitude is raised to at least 1. At 1 the shift s is a
  // quarter period.
  float a = amplitude < 1.0f ? 1.0f : amplitude;
  float s = period / (2.0f * kPi) * std::asin(1.0f / a);
  return -(a * std::exp2(10.0f * (t - 1.0f)) * std::sin((t - 1.0f - s) * (2.0f * kPi) / period));
}

}  // namespace

float Evaluate(Ease ease, float t, float param, float period) {
  // NaN means no parameter was given, which leaves 0 usable as a value. The same parameter is the
  // overshoot for Back and the amplitude for Elastic.
  const bool given = !std::isnan(param);
  const float c1 = given ? param : kDefaultOvershoot;
  const float amplitude = given ? param : kDefaultAmplitude;
  // One more than c1, so that InBack ends at c3 - c1 = 1.
  const float c3 = c1 + 1.0f;
  switch (ease) {
    case Ease::Linear:
    case Ease::Custom:
      return t;
    case Ease::InSine:
      return 1.0f - std::cos(t * kPi * 0.5f);
    case Ease::OutSine:
      return std::sin(t * kPi * 0.5f);
    case Ease::InOutSine:
      return -(std::cos(kPi * t) - 1.0f) * 0.5f;
    case Ease::InQuad:
      return InPow(t, 2);
    case Ease::OutQuad:
      return OutPow(t, 2);
    case Ease::InOutQuad:
      return InOutPow(t, 2);
    case Ease::InCubic:
      return InPow(t, 3);
    case Ease::OutCubic:
      return OutPow(t, 3);
    case Ease::InOutCubic:
      return InOutPow(t, 3);
    case Ease::InQuart:
      return InPow(t, 4);
    case Ease::OutQuart:
      return OutPow(t, 4);
    case Ease::InOutQuart:
      return InOutPow(t, 4);
    case Ease::InQuint:
      return InPow(t, 5);
    case Ease::OutQuint:
      return OutPow(t, 5);
    case Ease::InOutQuint:
      return InOutPow(t, 5);
    case Ease::InExpo:
      return t <= 0.0f ? 0.0f : std::exp2(10.0f * t - 10.0f);
    case Ease::OutExpo:
      return t >= 1.0f ? 1.0f : 1.0f - std::exp2(-10.0f * t);
    case Ease::InOutExpo:
      if (t <= 0.0f) return 0.0f;
      if (t >= 1.0f) return 1.0f;
      return t < 0.5f ? std::exp2(20.0f * t - 10.0f) * 0.5f : (2.0f - std::exp2(-20.0f * t + 10.0f)) * 0.5f;
    case Ease::InCirc:
      // The fmax keeps a t slightly past 1 from taking the root of a negative number, which would
      // give NaN.
      return 1.0f - std::sqrt(std::fmax(0.0f, 1.0f - t * t));
    case Ease::OutCirc:
      return std::sqrt(std::fmax(0.0f, 1.0f - (t - 1.0f) * (t - 1.0f)));
    case Ease::InOutCirc:
      return t < 0.5f ? (1.0f - std::sqrt(std::fmax(0.0f, 1.0f - 4.0f * t * t))) * 0.5f
                      : (std::sqrt(std::fmax(0.0f, 1.0f - Power(-2.0f * t + 2.0f, 2))) + 1.0f) * 0.5f;
    case Ease::InElastic:
      return InElastic(t, amplitude, period);
    case Ease::OutElastic:
      return 1.0f - InElastic(1.0f - t, amplitude, period);
    case Ease::InOutElastic: {
      // Each half is an elastic of its own; the longer swing keeps the two halves from ringing.
      const float p = period * 1.5f;
      return t < 0.5f ? InElastic(2.0f * t, amplitude, p) * 0.5f
                      : 1.0f - InElastic(2.0f - 2.0f * t, amplitude, p) * 0.5f;
    }
    case Ease::InBack:
      return c3 * t * t * t - c1 * t * t;
    case Ease::OutBack: {
      float u = t - 1.0f;
      return 1.0f + c3 * u * u * u + c1 * u * u;
    }
    case Ease::InOutBack: {
      const float c2 = c1 * 1.525f;
      // At t = 0.5 the c2 terms cancel and both halves give 0.5, whatever the overshoot.
      return t < 0.5f ? (Power(2.0f * t, 2) * ((c2 + 1.0f) * 2.0f * t - c2)) * 0.5f
                      : (Power(2.0f * t - 2.0f, 2) * ((c2 + 1.0f) * (t * 2.0f - 2.0f) + c2) + 2.0f) * 0.5f;
    }
    case Ease::InBounce:
      return 1.0f - OutBounce(1.0f - t);
    case Ease::OutBounce:
      return OutBounce(t);
    case Ease::InOutBounce:
      return t < 0.5f ? (1.0f - OutBounce(1.0f - 2.0f * t)) * 0.5f
                      : (1.0f + OutBounce(2.0f * t - 1.0f)) * 0.5f;
  }
  // Reached only by a value outside the enum, which is treated as linear.
  return t;
}

}  // namespace engine::tween
