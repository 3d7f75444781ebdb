/*
 * Describes curves and gradients for data files and evaluates them at a given time. AnimationCurve
 * relies on its keys being in time order, because Evaluate and AddKey use binary search. Gradient
 * accepts keys in any order, since each evaluation sorts a copy, and it works out colour and alpha
 * separately before joining them.
 */
#include "platform/core/Curves.h"

#include <algorithm>

namespace engine {

void Keyframe::Describe(Fields<Keyframe>& f) {
  f.Field("time", &Keyframe::time).Field("value", &Keyframe::value);
  f.Field("inTangent", &Keyframe::inTangent).Field("outTangent", &Keyframe::outTangent);
}

void AnimationCurve::Describe(Fields<AnimationCurve>& f) {
  f.Field("keys", &AnimationCurve::keys);
}

void GradientColorKey::Describe(Fields<GradientColorKey>& f) {
  f.Field("color", &GradientColorKey::color).Field("time", &GradientColorKey::time);
}

void GradientAlphaKey::Describe(Fields<GradientAlphaKey>& f) {
  f.Field("alpha", &GradientAlphaKey::alpha).Field("time", &GradientAlphaKey::time);
}

void Gradient::Describe(Fields<Gradient>& f) {
  f.Field("colorKeys", &Gradient::colorKeys)
      .Field("alphaKeys", &Gradient::alphaKeys)
      .Field("mode", &Gradient::mode);
}

AnimationCurve::AnimationCurve(std::vector<Keyframe> k) : keys(std::move(k)) {
  // Stable, so keys that share a time keep their given order; between other keys, such a pair
  // makes a step to the later one's value.
  std::stable_sort(keys.begin(), keys.end(),
                   [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
  // Equal times would divide by zero, so the slope falls back to 0. From (0, 10) to (2, 20) it is
  // 5, and using it at both ends makes the Hermite segment a straight line.
  float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.0f;
  return AnimationCurve({{t0, v0, 0.0f, slope}, {t1, v1, slope, 0.0f}});
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
  // Zero tangents flatten both ends: a quarter of the way from 0 to 1 the value is 3 * 0.0625 - 2
  // * 0.015625 = 0.15625.
  return AnimationCurve({{t0, v0, 0.0f, 0.0f}, {t1, v1, 0.0f, 0.0f}});
}

AnimationCurve AnimationCurve::Constant(float t0, float t1, float v) {
  return AnimationCurve({{t0, v, 0.0f, 0.0f}, {t1, v, 0.0f, 0.0f}});
}

void AnimationCurve::AddKey(const Keyframe& k) {
  // Finds the first later key, so a new key goes after those with the same time, as in the
  // constructor.
  auto it = std::upper_bound(keys.begin(), keys.end(), k.time,
                             [](float t, const Keyframe& key) { return t < key.time; });
  keys.insert(it, k);
}

float AnimationCurve::Evaluate(float time) const {
  if (keys.empty()) return 0.0f;
  if (keys.size() == 1 || time <= keys.front().time) return keys.front().value;
  if (time >= keys.back().time) return keys.back().value;
  // With sorted keys, time is now strictly between the first and last, so hi is neither begin nor
  // end and hi - 1 is valid.
  auto hi = std::upper_bound(keys.begin(), keys.end(), time,
                             [](float t, const Keyframe& key) { return t < key.time; });
  const Keyframe& b = *hi;
  const Keyframe& a = *(hi - 1);
  float dt = b.time - a.time;
  // Sorted keys give a positive dt here; this protects the division when they are out of order.
  if (dt <= 0.0f) return b.value;
  float t = (time - a.time) / dt;
  float t2 = t * t, t3 = t2 * t;
  // Cubic Hermite with tangents scaled by the segment length.
  float h00 = 2 * t3 - 3 * t2 + 1, h10 = t3 - 2 * t2 + t, h01 = -2 * t3 + 3 * t2, h11 = t3 - t2;
  // Tangents are value per unit of time, hence the factor dt. For keys (0, 0) and (2, 10) with
  // tangents of 5, time 1 gives t = 0.5 and 0 + 1.25 + 5 - 1.25 = 5.
  return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

void Gradient::SetKeys(std::vector<GradientColorKey> colors, std::vector<GradientAlphaKey> alphas) {
  if (colors.size() > 8) colors.resize(8);
  if (alphas.size() > 8) alphas.resize(8);
  colorKeys = std::move(colors);
  alphaKeys = std::move(alphas);
}

namespace {
template <class Key, class Value, class Get>
Value EvaluateKeys(const std::vector<Key>& input, float time, GradientMode mode, Value fallback, Get get) {
  // The first eight keys are taken in their stored order, before sorting, so a ninth key is
  // ignored even if its time is earliest.
  std::vector<Key> keys(input.begin(), input.begin() + static_cast<long>(std::min<size_t>(input.size(), 8)));
  if (keys.empty()) return fallback;
  std::stable_sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) { return a.time < b.time; });
  if (time <= keys.front().time) return get(keys.front());
  if (time >= keys.back().time) return get(keys.back());
  // The first key at or after time closes the segment. With alpha 0 at time 0 and 1 at time 0.5,
  // time 0.125 gives t = 0.25 and alpha 0.25 when blending, but 1 in Fixed mode.
  for (size_t i = 1; i < keys.size(); ++i) {
    if (time <= keys[i].time) {
      // Fixed mode holds each key's value up to and including its time.
      if (mode == GradientMode::Fixed) return get(keys[i]);
      float span = keys[i].time - keys[i - 1].time;
      float t = span > 0.0f ? (time - keys[i - 1].time) / span : 1.0f;
      return get(keys[i - 1]) + (get(keys[i]) - get(keys[i - 1])) * t;
    }
  }
  // Reached when time is NaN, because the comparisons above are then false.
  return get(keys.back());
}
}  // namespace

Color Gradient::Evaluate(float time) const {
  Color rgb =
      EvaluateKeys(colorKeys, time, mode, Color::White(), [](const GradientColorKey& k) { return k.color; });
  float a = EvaluateKeys(alphaKeys, time, mode, 1.0f, [](const GradientAlphaKey& k) { return k.alpha; });
  // The alpha inside the colour keys is dropped; opacity comes from the alpha keys alone.
  return Color(rgb.r, rgb.g, rgb.b, a);
}

}  // namespace engine
