#pragma once
// Math conventions of the engine: left-handed, y up (+x right, +y up, +z forward). Euler angles
// are degrees applied z first, then x, then y; reading them back gives 0..360.

// GLM_ENABLE_EXPERIMENTAL and GLM_FORCE_CTOR_INIT (zero vectors, identity quaternions) are set
// for every target by the build, so all translation units see GLM alike.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cmath>

namespace engine {

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Quaternion = glm::quat;
using Matrix4x4 = glm::mat4;
using Vector2Int = glm::ivec2;
using Vector3Int = glm::ivec3;

namespace Mathf {
inline constexpr float PI = 3.14159265358979323846f;
inline constexpr float Deg2Rad = PI / 180.0f;
inline constexpr float Rad2Deg = 180.0f / PI;
inline constexpr float Epsilon = 1.17549435e-38f;
inline constexpr float Infinity = INFINITY;

inline float Clamp(float v, float lo, float hi) {
  return v < lo ? lo : (v > hi ? hi : v);
}
inline int Clamp(int v, int lo, int hi) {
  return v < lo ? lo : (v > hi ? hi : v);
}
inline float Clamp01(float v) {
  return Clamp(v, 0.0f, 1.0f);
}
inline float Lerp(float a, float b, float t) {
  return a + (b - a) * Clamp01(t);
}
inline float LerpUnclamped(float a, float b, float t) {
  return a + (b - a) * t;
}
// 0 when a == b instead of a division by zero.
inline float InverseLerp(float a, float b, float v) {
  return a != b ? Clamp01((v - a) / (b - a)) : 0.0f;
}
// Half-to-even, as the game's rounding rule asks (2.5 -> 2, 3.5 -> 4).
inline float Round(float v) {
  return std::nearbyint(v);
}
inline int RoundToInt(float v) {
  return static_cast<int>(std::nearbyint(v));
}
inline int FloorToInt(float v) {
  return static_cast<int>(std::floor(v));
}
inline int CeilToInt(float v) {
  return static_cast<int>(std::ceil(v));
}
inline float Sign(float v) {
  return v >= 0.0f ? 1.0f : -1.0f;
}
inline float Repeat(float t, float length) {
  return Clamp(t - std::floor(t / length) * length, 0.0f, length);
}
inline float PingPong(float t, float length) {
  t = Repeat(t, length * 2.0f);
  return length - std::fabs(t - length);
}
inline float MoveTowards(float current, float target, float maxDelta) {
  if (std::fabs(target - current) <= maxDelta) return target;
  return current + Sign(target - current) * maxDelta;
}
inline bool Approximately(float a, float b) {
  return std::fabs(b - a) < std::fmax(1e-6f * std::fmax(std::fabs(a), std::fabs(b)), Epsilon * 8.0f);
}
float DeltaAngle(float current, float target);
float LerpAngle(float a, float b, float t);
float MoveTowardsAngle(float current, float target, float maxDelta);
float SmoothStep(float from, float to, float t);
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                 float deltaTime);
}  // namespace Mathf

// Vector helpers with the engine's semantics.
namespace Vec3 {
inline const Vector3 zero{0, 0, 0};
inline const Vector3 one{1, 1, 1};
inline const Vector3 up{0, 1, 0};
inline const Vector3 down{0, -1, 0};
inline const Vector3 right{1, 0, 0};
inline const Vector3 left{-1, 0, 0};
inline const Vector3 forward{0, 0, 1};
inline const Vector3 back{0, 0, -1};

inline float Magnitude(const Vector3& v) {
  return glm::length(v);
}
inline float SqrMagnitude(const Vector3& v) {
  return glm::dot(v, v);
}
inline float Distance(const Vector3& a, const Vector3& b) {
  return glm::length(a - b);
}
// Zero for vectors too small to normalise, instead of NaN.
Vector3 Normalized(const Vector3& v);
inline Vector3 Lerp(const Vector3& a, const Vector3& b, float t) {
  return a + (b - a) * Mathf::Clamp01(t);
}
inline Vector3 LerpUnclamped(const Vector3& a, const Vector3& b, float t) {
  return a + (b - a) * t;
}
Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDistance);
Vector3 SmoothDamp(const Vector3& current, const Vector3& target, Vector3& velocity, float smoothTime,
                   float maxSpeed, float deltaTime);
Vector3 ClampMagnitude(const Vector3& v, float maxLength);
Vector3 Project(const Vector3& v, const Vector3& onNormal);
Vector3 ProjectOnPlane(const Vector3& v, const Vector3& planeNormal);
Vector3 Reflect(const Vector3& direction, const Vector3& normal);
// Unsigned angle in degrees.
float Angle(const Vector3& from, const Vector3& to);
// Angle in degrees, signed by the rotation about `axis` (left-handed: clockwise seen from +axis).
float SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis);
Vector3 Slerp(const Vector3& a, const Vector3& b, float t);
}  // namespace Vec3

namespace Vec2 {
float Angle(const Vector2& from, const Vector2& to);
float SignedAngle(const Vector2& from, const Vector2& to);
Vector2 Normalized(const Vector2& v);
inline Vector2 Lerp(const Vector2& a, const Vector2& b, float t) {
  return a + (b - a) * Mathf::Clamp01(t);
}
Vector2 MoveTowards(const Vector2& current, const Vector2& target, float maxDistance);
}  // namespace Vec2

namespace Quat {
inline Quaternion Identity() {
  return Quaternion(1, 0, 0, 0);
}
// Rotation by euler degrees, applied z, then x, then y.
Quaternion Euler(const Vector3& degrees);
inline Quaternion Euler(float x, float y, float z) {
  return Euler(Vector3(x, y, z));
}
// The euler degrees of a rotation, each in [0, 360).
Vector3 ToEuler(const Quaternion& q);
Quaternion AngleAxis(float degrees, const Vector3& axis);
// The rotation whose +z is `forward` and whose +y is as close to `up` as it can be.
Quaternion LookRotation(const Vector3& forward, const Vector3& up = Vec3::up);
Quaternion FromToRotation(const Vector3& from, const Vector3& to);
Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);
Quaternion SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t);
Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees);
Quaternion Inverse(const Quaternion& q);
float Angle(const Quaternion& a, const Quaternion& b);
float Dot(const Quaternion& a, const Quaternion& b);
}  // namespace Quat

// Matrix from translation, rotation, scale (column vectors, M * p).
Matrix4x4 TRS(const Vector3& position, const Quaternion& rotation, const Vector3& scale);
inline Vector3 MultiplyPoint(const Matrix4x4& m, const Vector3& p) {
  return Vector3(m * Vector4(p, 1.0f));
}
inline Vector3 MultiplyVector(const Matrix4x4& m, const Vector3& v) {
  return Vector3(m * Vector4(v, 0.0f));
}

}  // namespace engine
