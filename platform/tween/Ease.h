#pragma once
// Easing curves: map a tween's linear progress t in [0,1] to the fraction of the change applied.
// Every curve starts at 0 and ends at 1; Back and Elastic overshoot in between.

#include <functional>
#include <limits>

namespace engine::tween {

enum class Ease {
  Linear,
  InSine,
  OutSine,
  InOutSine,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InQuart,
  OutQuart,
  InOutQuart,
  InQuint,
  OutQuint,
  InOutQuint,
  InExpo,
  OutExpo,
  InOutExpo,
  InCirc,
  OutCirc,
  InOutCirc,
  InElastic,
  OutElastic,
  InOutElastic,
  InBack,
  OutBack,
  InOutBack,
  InBounce,
  OutBounce,
  InOutBounce,
  Custom,  // set by SetEase(curve)
};

// The ease every tween starts with.
inline constexpr Ease kDefaultEase = Ease::OutQuad;
inline constexpr float kDefaultOvershoot = 1.70158f;  // Back: about 10% past the end
inline constexpr float kDefaultAmplitude = 1.0f;      // Elastic: swings as wide as the change
inline constexpr float kDefaultElasticPeriod = 0.3f;  // Elastic: fraction of the duration per swing
// Stands for "the ease's own default" where a shape parameter is optional.
inline constexpr float kEaseDefault = std::numeric_limits<float>::quiet_NaN();

// A custom curve: progress in, fraction out (an animation curve's Evaluate fits here).
using EaseCurve = std::function<float(float)>;

// `param` is Back's overshoot (default 1.70158) or Elastic's amplitude (default 1; values below 1
// count as 1); `period` the length of one elastic swing. Custom returns t: its curve lives on the
// tween.
float Evaluate(Ease ease, float t, float param = kEaseDefault, float period = kDefaultElasticPeriod);

}  // namespace engine::tween
