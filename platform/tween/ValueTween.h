#pragma once
// A tween of one value read through a getter and written through a setter: float, int, int64,
// vectors, quaternion or colour.

#include <cmath>
#include <cstdint>
#include <functional>
#include <type_traits>

#include <glm/ext/quaternion_exponential.hpp>

#include "platform/core/Color.h"
#include "platform/core/Math.h"
#include "platform/tween/TweenCore.h"

namespace engine::tween::detail {

// How a value type adds, subtracts, interpolates and measures. `change` is what Sub(end, start)
// returned; Offset moves the start by `loops` whole changes (incremental loops).
template <class T>
struct ValueMath {
  static T Add(const T& a, const T& b) { return a + b; }
  static T Sub(const T& a, const T& b) { return a - b; }
  static T At(const T& base, const T& change, float e) { return base + change * e; }
  static T Offset(const T& start, const T& change, int64_t loops) {
    return start + change * static_cast<float>(loops);
  }
  static float Length(const T& change) {
    if constexpr (std::is_same_v<T, float>)
      return std::fabs(change);
    else if constexpr (std::is_same_v<T, Color>)
      return glm::length(change.ToVector4());
    else
      return glm::length(change);
  }
};

// Integers interpolate in double and round half-to-even, the engine's rounding rule.
template <class I>
struct IntegerMath {
  static I Add(I a, I b) { return a + b; }
  static I Sub(I a, I b) { return a - b; }
  static I At(I base, I change, float e) {
    return base + static_cast<I>(std::nearbyint(static_cast<double>(change) * static_cast<double>(e)));
  }
  static I Offset(I start, I change, int64_t loops) { return start + static_cast<I>(change * loops); }
  static float Length(I change) { return static_cast<float>(std::fabs(static_cast<double>(change))); }
};
template <>
struct ValueMath<int> : IntegerMath<int> {};
template <>
struct ValueMath<int64_t> : IntegerMath<int64_t> {};

// Rotations compose: the change is the rotation from start to end, taken the short way.
template <>
struct ValueMath<Quaternion> {
  static Quaternion Add(const Quaternion& a, const Quaternion& b) { return a * b; }
  static Quaternion Sub(const Quaternion& end, const Quaternion& start) { return glm::inverse(start) * end; }
  static Quaternion At(const Quaternion& base, const Quaternion& change, float e) {
    return glm::normalize(base * Quat::SlerpUnclamped(Quat::Identity(), change, e));
  }
  static Quaternion Offset(const Quaternion& start, const Quaternion& change, int64_t loops) {
    return glm::normalize(start * glm::pow(change, static_cast<float>(loops)));
  }
  static float Length(const Quaternion& change) { return Quat::Angle(Quat::Identity(), change); }
};

template <class T>
inline constexpr bool kTweenable =
    std::is_same_v<T, float> || std::is_same_v<T, int> || std::is_same_v<T, int64_t> ||
    std::is_same_v<T, Vector2> || std::is_same_v<T, Vector3> || std::is_same_v<T, Vector4> ||
    std::is_same_v<T, Quaternion> || std::is_same_v<T, Color>;

template <class T>
class ValueCore : public Core {
 public:
  using Math = ValueMath<T>;

  std::function<void(const T&)> setter;  // first: it is read on every update, the getter once
  std::function<T()> getter;
  T start{};
  T end{};
  T change{};
  bool hasFrom = false;

  // An explicit start is written at once, so a delayed tween does not show its old value while it
  // waits.
  void SetFrom(const T& from) {
    start = from;
    hasFrom = true;
    if (setter && !TargetGone()) setter(from);
  }

 protected:
  void Startup() override {
    if (!hasFrom && getter) start = getter();
    if (relative) end = Math::Add(start, end);
    change = Math::Sub(end, start);
    if (speedBased) duration = duration > 0.0f ? Math::Length(change) / duration : 0.0f;
  }
  void Release() override {
    Core::Release();
    setter = nullptr;
    getter = nullptr;
  }
  void Render(int64_t loop, float t) override {
    if (!setter) return;
    const T base = loopType == LoopType::Incremental && loop > 0 ? Math::Offset(start, change, loop) : start;
    setter(Math::At(base, change, Progress(loop, t)));
  }
};

}  // namespace engine::tween::detail
