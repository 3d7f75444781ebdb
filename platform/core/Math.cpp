/*
 * Implements the angle, easing, vector and quaternion maths, with angles in degrees at the
 * interface and radians inside. The scalar angle functions rest on DeltaAngle, which picks the
 * shorter way round, and RotateTowards rests on Angle and SlerpUnclamped. Several functions answer
 * a zero-length vector or axis with a fixed value instead of dividing by it. Nothing is stored
 * here: the velocity that SmoothDamp updates belongs to the caller, who passes it back on the next
 * step.
 */
#include "platform/core/Math.h"

#include <algorithm>

namespace engine {

namespace Mathf {
// Repeat brings the difference into 0..360 and the upper half is shifted down: 350 to 10 gives
// -340, then 20, while 10 to 350 gives 340, then -20. Exactly half a turn stays +180.
float DeltaAngle(float current, float target) {
  float delta = Repeat(target - current, 360.0f);
  if (delta > 180.0f) delta -= 360.0f;
  return delta;
}
// The result is not wrapped: halfway from 350 to 10 is 360, not 0.
float LerpAngle(float a, float b, float t) {
  return a + DeltaAngle(a, b) * Clamp01(t);
}
float MoveTowardsAngle(float current, float target, float maxDelta) {
  float delta = DeltaAngle(current, target);
  // Within reach the target is returned as given; otherwise the step aims at current + delta, so
  // 350 towards 10 by 5 gives 355 instead of turning back through 180.
  if (-maxDelta < delta && delta < maxDelta) return target;
  return MoveTowards(current, current + delta, maxDelta);
}
float SmoothStep(float from, float to, float t) {
  t = Clamp01(t);
  t = -2.0f * t * t * t + 3.0f * t * t;
  return to * t + from * (1.0f - t);
}
// Critically damped spring (the game-programming-gems form).
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                 float deltaTime) {
  // Keeps omega finite when smoothTime is zero or negative.
  smoothTime = std::max(0.0001f, smoothTime);
  float omega = 2.0f / smoothTime;
  float x = omega * deltaTime;
  // A rational approximation of e^-x: for x = 1 it gives 1 / 2.715, about 0.368.
  float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  float change = current - target;
  float originalTo = target;
  float maxChange = maxSpeed * smoothTime;
  // Capping the distance caps the speed. The working target moves to match, so originalTo keeps
  // the real one for the overshoot test.
  change = Clamp(change, -maxChange, maxChange);
  target = current - change;
  float temp = (velocity + omega * change) * deltaTime;
  velocity = (velocity - omega * temp) * exp;
  float output = target + (change + temp) * exp;
  // True when output has reached or passed the target coming from current's side; it then lands
  // exactly there and the velocity becomes zero.
  if ((originalTo - current > 0.0f) == (output > originalTo)) {
    output = originalTo;
    velocity = deltaTime > 0.0f ? (output - originalTo) / deltaTime : 0.0f;
  }
  return output;
}
}  // namespace Mathf

namespace Vec3 {
Vector3 Normalized(const Vector3& v) {
  float m = glm::length(v);
  return m > 1e-5f ? v / m : Vector3(0.0f);
}
Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDistance) {
  Vector3 d = target - current;
  float dist = glm::length(d);
  // The zero test matters for a negative maxDistance, where the first test fails and the division
  // below would yield NaN.
  if (dist <= maxDistance || dist == 0.0f) return target;
  return current + d / dist * maxDistance;
}
Vector3 SmoothDamp(const Vector3& current, const Vector3& target, Vector3& velocity, float smoothTime,
                   float maxSpeed, float deltaTime) {
  smoothTime = std::max(0.0001f, smoothTime);
  float omega = 2.0f / smoothTime;
  float x = omega * deltaTime;
  float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  Vector3 change = current - target;
  Vector3 originalTo = target;
  // Limits the length of the whole vector, not each axis, so the direction of travel is kept.
  change = ClampMagnitude(change, maxSpeed * smoothTime);
  Vector3 to = current - change;
  Vector3 temp = (velocity + omega * change) * deltaTime;
  velocity = (velocity - omega * temp) * exp;
  Vector3 output = to + (change + temp) * exp;
  // A positive dot product means output lies beyond the target along the line of approach.
  if (glm::dot(originalTo - current, output - originalTo) > 0.0f) {
    output = originalTo;
    velocity = deltaTime > 0.0f ? (output - originalTo) / deltaTime : Vector3(0.0f);
  }
  return output;
}
Vector3 ClampMagnitude(const Vector3& v, float maxLength) {
  float sq = glm::dot(v, v);
  if (sq > maxLength * maxLength && sq > 0.0f) return v / std::sqrt(sq) * maxLength;
  return v;
}
Vector3 Project(const Vector3& v, const Vector3& onNormal) {
  // Dividing by the squared length lets onNormal have any length. A zero normal gives zero, so
  // ProjectOnPlane then returns v unchanged.
  float sq = glm::dot(onNormal, onNormal);
  return sq < Mathf::Epsilon ? Vector3(0.0f) : onNormal * glm::dot(v, onNormal) / sq;
}
Vector3 ProjectOnPlane(const Vector3& v, const Vector3& planeNormal) {
  return v - Project(v, planeNormal);
}
// The normal must have unit length, as its length enters the result squared.
Vector3 Reflect(const Vector3& direction, const Vector3& normal) {
  return direction - 2.0f * glm::dot(normal, direction) * normal;
}
float Angle(const Vector3& from, const Vector3& to) {
  float denom = std::sqrt(glm::dot(from, from) * glm::dot(to, to));
  if (denom < 1e-15f) return 0.0f;
  // Rounding can push the cosine slightly past 1, where acos returns NaN.
  float c = Mathf::Clamp(glm::dot(from, to) / denom, -1.0f, 1.0f);
  return std::acos(c) * Mathf::Rad2Deg;
}
float SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis) {
  float a = Angle(from, to);
  float s = glm::dot(axis, glm::cross(from, to));
  return s < 0.0f ? -a : a;
}
// Turns the direction at a constant rate while the length is interpolated separately, so lengths 1
// and 3 give 2 at the midpoint.
Vector3 Slerp(const Vector3& a, const Vector3& b, float t) {
  t = Mathf::Clamp01(t);
  float la = glm::length(a), lb = glm::length(b);
  if (la < 1e-6f || lb < 1e-6f) return LerpUnclamped(a, b, t);
  Vector3 na = a / la, nb = b / lb;
  float dot = Mathf::Clamp(glm::dot(na, nb), -1.0f, 1.0f);
  float theta = std::acos(dot) * t;
  // The part of nb perpendicular to na; together they span the plane of the turn. It vanishes for
  // parallel or opposite vectors, and the direction of a is then kept.
  Vector3 rel = nb - na * dot;
  float rl = glm::length(rel);
  Vector3 dir = rl > 1e-6f ? na * std::cos(theta) + rel / rl * std::sin(theta) : na;
  return dir * Mathf::LerpUnclamped(la, lb, t);
}
}  // namespace Vec3

namespace Vec2 {
float Angle(const Vector2& from, const Vector2& to) {
  float denom = std::sqrt(glm::dot(from, from) * glm::dot(to, to));
  if (denom < 1e-15f) return 0.0f;
  return std::acos(Mathf::Clamp(glm::dot(from, to) / denom, -1.0f, 1.0f)) * Mathf::Rad2Deg;
}
// Positive from +x towards +y: (1, 0) to (0, 1) gives +90. Sign(0) is 1, so opposite vectors give
// +180.
float SignedAngle(const Vector2& from, const Vector2& to) {
  float s = Mathf::Sign(from.x * to.y - from.y * to.x);
  return Angle(from, to) * s;
}
Vector2 Normalized(const Vector2& v) {
  float m = glm::length(v);
  return m > 1e-5f ? v / m : Vector2(0.0f);
}
Vector2 MoveTowards(const Vector2& current, const Vector2& target, float maxDistance) {
  Vector2 d = target - current;
  float dist = glm::length(d);
  if (dist <= maxDistance || dist == 0.0f) return target;
  return current + d / dist * maxDistance;
}
}  // namespace Vec2

namespace Quat {
Quaternion Euler(const Vector3& degrees) {
  Vector3 r = degrees * Mathf::Deg2Rad;
  Quaternion qx = glm::angleAxis(r.x, Vector3(1, 0, 0));
  Quaternion qy = glm::angleAxis(r.y, Vector3(0, 1, 0));
  Quaternion qz = glm::angleAxis(r.z, Vector3(0, 0, 1));
  return qy * qx * qz;
}

static float Wrap360(float deg) {
  float w = std::fmod(deg, 360.0f);
  if (w < 0.0f) w += 360.0f;
  // A tiny negative angle plus 360 rounds to exactly 360 in float, which must become 0 to stay
  // below the upper limit.
  if (w >= 360.0f) w -= 360.0f;
  return w;
}

// R = Ry * Rx * Rz; m[col][row] in GLM.
Vector3 ToEuler(const Quaternion& q) {
  glm::mat3 m = glm::mat3_cast(glm::normalize(q));
  float r12 = m[2][1];  // row 1, column 2
  // In this rotation order the element is -sin(x); clamping keeps rounding from taking asin out of
  // its domain.
  float sx = Mathf::Clamp(-r12, -1.0f, 1.0f);
  float x = std::asin(sx);
  float y, z;
  // Beyond about 89.2 degrees of pitch cos(x) nears zero, and with it both arguments of each atan2
  // here.
  if (std::fabs(sx) < 0.9999f) {
    y = std::atan2(m[2][0], m[2][2]);  // r02, r22
    z = std::atan2(m[0][1], m[1][1]);  // r10, r11
  } else {
    // Gimbal lock: fold the roll into yaw.
    y = std::atan2(-m[0][2], m[0][0]);  // -r20, r00
    z = 0.0f;
  }
  return Vector3(Wrap360(x * Mathf::Rad2Deg), Wrap360(y * Mathf::Rad2Deg), Wrap360(z * Mathf::Rad2Deg));
}

Quaternion AngleAxis(float degrees, const Vector3& axis) {
  Vector3 n = Vec3::Normalized(axis);
  if (n == Vector3(0.0f)) return Identity();
  return glm::angleAxis(degrees * Mathf::Deg2Rad, n);
}

Quaternion LookRotation(const Vector3& forward, const Vector3& up) {
  Vector3 z = Vec3::Normalized(forward);
  if (z == Vector3(0.0f)) return Identity();
  Vector3 x = glm::cross(up, z);
  if (glm::length(x) < 1e-6f) {
    // forward is parallel to up: any perpendicular right will do.
    x = glm::cross(std::fabs(z.y) < 0.99f ? Vec3::up : Vec3::forward, z);
  }
  x = glm::normalize(x);
  // Rebuilt from z and x to make the axes perpendicular, so up is only a hint while forward is
  // kept exactly.
  Vector3 y = glm::cross(z, x);
  glm::mat3 m(x, y, z);
  return glm::normalize(glm::quat_cast(m));
}

Quaternion FromToRotation(const Vector3& from, const Vector3& to) {
  Vector3 a = Vec3::Normalized(from), b = Vec3::Normalized(to);
  if (a == Vector3(0.0f) || b == Vector3(0.0f)) return Identity();
  float d = glm::dot(a, b);
  if (d > 0.999999f) return Identity();
  // Opposite directions have no unique axis and would make the quaternion below vanish, so this
  // makes a half turn about some perpendicular to a, trying another base axis if a lies along
  // right.
  if (d < -0.999999f) {
    Vector3 axis = glm::cross(Vec3::right, a);
    if (glm::length(axis) < 1e-6f) axis = glm::cross(Vec3::up, a);
    return glm::angleAxis(Mathf::PI, glm::normalize(axis));
  }
  Vector3 c = glm::cross(a, b);
  // 1 + cos and sin of the angle are in the ratio of cos and sin of its half, so normalising gives
  // the half-angle quaternion without trigonometry: at 90 degrees w becomes 0.707, the cosine of
  // 45.
  return glm::normalize(Quaternion(1.0f + d, c.x, c.y, c.z));
}

Quaternion SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t) {
  return glm::normalize(glm::slerp(a, b, t));
}
Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t) {
  return SlerpUnclamped(a, b, Mathf::Clamp01(t));
}
Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t) {
  t = Mathf::Clamp01(t);
  // q and -q are the same rotation; flipping the sign blends along the shorter arc.
  Quaternion bb = glm::dot(a, b) < 0.0f ? -b : b;
  return glm::normalize(Quaternion(a.w + (bb.w - a.w) * t, a.x + (bb.x - a.x) * t, a.y + (bb.y - a.y) * t,
                                   a.z + (bb.z - a.z) * t));
}
float Dot(const Quaternion& a, const Quaternion& b) {
  return glm::dot(a, b);
}
float Angle(const Quaternion& a, const Quaternion& b) {
  // The absolute value treats q and -q as equal, so the angle is at most 180.
  float d = std::min(std::fabs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.0f);
  // Nearly equal rotations give exactly 0, which RotateTowards tests for before it divides.
  return d > 1.0f - 1e-6f ? 0.0f : std::acos(d) * 2.0f * Mathf::Rad2Deg;
}
Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees) {
  float angle = Angle(from, to);
  if (angle == 0.0f) return to;
  // Turns the allowed share of the way: 25 of 100 degrees is t = 0.25, and the cap at 1 prevents
  // overshoot.
  return SlerpUnclamped(from, to, std::min(1.0f, maxDegrees / angle));
}
Quaternion Inverse(const Quaternion& q) {
  return glm::inverse(q);
}
}  // namespace Quat

Matrix4x4 TRS(const Vector3& position, const Quaternion& rotation, const Vector3& scale) {
  // Scaling the rotation's columns applies scale first, then rotation, then translation.
  glm::mat3 r = glm::mat3_cast(rotation);
  Matrix4x4 m(1.0f);
  m[0] = Vector4(r[0] * scale.x, 0.0f);
  m[1] = Vector4(r[1] * scale.y, 0.0f);
  m[2] = Vector4(r[2] * scale.z, 0.0f);
  m[3] = Vector4(position, 1.0f);
  return m;
}

}  // namespace engine
