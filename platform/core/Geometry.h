/*
 * Small value types for spatial tests: a box kept as centre and half size, a ray, a plane and a
 * rectangle. Box corners are worked out on demand from centre and extents, so there is no second
 * copy to keep in step. The ray and plane constructors normalise their vectors, and distances come
 * out in world units only while those stay unit length; the fields are public, so direct writes
 * must keep that. Box tests count touching faces as inside, while rectangles leave out their max
 * edges.
 */
#pragma once
// Axis-aligned bounds, rays, planes and screen rectangles.

#include <algorithm>
#include <optional>

#include "platform/core/Math.h"

namespace engine {

struct Bounds {
  Vector3 center{0.0f};
  Vector3 extents{0.0f};

  Bounds() = default;
  Bounds(const Vector3& c, const Vector3& size) : center(c), extents(size * 0.5f) {}

  Vector3 Size() const { return extents * 2.0f; }
  void SetSize(const Vector3& s) { extents = s * 0.5f; }
  Vector3 Min() const { return center - extents; }
  Vector3 Max() const { return center + extents; }
  void SetMinMax(const Vector3& mn, const Vector3& mx) {
    center = (mn + mx) * 0.5f;
    extents = (mx - mn) * 0.5f;
  }
  // The current box is always kept, so a default one holds the origin: adding (5, 5, 5) to it
  // gives 0 to 5 on each axis, not a single point.
  void Encapsulate(const Vector3& p) { SetMinMax(glm::min(Min(), p), glm::max(Max(), p)); }
  void Encapsulate(const Bounds& b) {
    Encapsulate(b.Min());
    Encapsulate(b.Max());
  }
  // The amount is added to the full size, half on each side: size 4 expanded by 2 becomes 6.
  void Expand(float amount) { extents += Vector3(amount * 0.5f); }
  bool Contains(const Vector3& p) const {
    Vector3 mn = Min(), mx = Max();
    return p.x >= mn.x && p.x <= mx.x && p.y >= mn.y && p.y <= mx.y && p.z >= mn.z && p.z <= mx.z;
  }
  bool Intersects(const Bounds& o) const {
    Vector3 a0 = Min(), a1 = Max(), b0 = o.Min(), b1 = o.Max();
    return a0.x <= b1.x && a1.x >= b0.x && a0.y <= b1.y && a1.y >= b0.y && a0.z <= b1.z && a1.z >= b0.z;
  }
  Vector3 ClosestPoint(const Vector3& p) const { return glm::clamp(p, Min(), Max()); }
  // Zero for a point inside, because the clamp returns the point itself.
  float SqrDistance(const Vector3& p) const {
    Vector3 d = p - ClosestPoint(p);
    return glm::dot(d, d);
  }
  // The world bounds of these local bounds under a matrix (the box of the eight moved corners).
  Bounds Transformed(const Matrix4x4& m) const;
  bool operator==(const Bounds& o) const = default;
};

struct Ray {
  Vector3 origin{0.0f};
  Vector3 direction{0, 0, 1};
  Ray() = default;
  // A zero direction is kept as it is, since normalising it would divide by zero.
  Ray(const Vector3& o, const Vector3& d)
      : origin(o), direction(glm::length(d) > 0 ? glm::normalize(d) : d) {}
  Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

// The points p with dot(normal, p) + distance == 0.
struct Plane {
  Vector3 normal{0, 1, 0};
  float distance = 0.0f;
  Plane() = default;
  Plane(const Vector3& n, float d) : normal(glm::normalize(n)), distance(d) {}
  // Reads the normal member, already unit length because it is declared before distance; swapping
  // the fields would break this. Normal (0, 2, 0) through (0, 5, 0) gives distance -5.
  Plane(const Vector3& n, const Vector3& point)
      : normal(glm::normalize(n)), distance(-glm::dot(normal, point)) {}
  // The order of the points picks the side the normal faces; swapping b and c flips it. Points on
  // one line have no normal.
  Plane(const Vector3& a, const Vector3& b, const Vector3& c)
      : normal(glm::normalize(glm::cross(b - a, c - a))), distance(-glm::dot(normal, a)) {}
  float GetDistanceToPoint(const Vector3& p) const { return glm::dot(normal, p) + distance; }
  bool GetSide(const Vector3& p) const { return GetDistanceToPoint(p) > 0.0f; }
  Vector3 ClosestPointOnPlane(const Vector3& p) const { return p - normal * GetDistanceToPoint(p); }
  // Distance along the ray to the plane; false when parallel or behind (enter is still set).
  bool Raycast(const Ray& ray, float& enter) const {
    float vdot = glm::dot(ray.direction, normal);
    // Solves the plane equation for the ray: from (0, 5, 0) straight down to y = 0, vdot is -1 and
    // ndot is -5, so enter is 5.
    float ndot = -glm::dot(ray.origin, normal) - distance;
    if (std::fabs(vdot) < 1e-7f) {
      enter = 0.0f;
      return false;
    }
    enter = ndot / vdot;
    return enter > 0.0f;
  }
};

struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
  Rect() = default;
  Rect(float x_, float y_, float w, float h) : x(x_), y(y_), width(w), height(h) {}
  static Rect MinMax(float xmin, float ymin, float xmax, float ymax) {
    return {xmin, ymin, xmax - xmin, ymax - ymin};
  }
  // Width may be negative: x 5 with width -3 spans 2 to 5.
  float XMin() const { return std::min(x, x + width); }
  float YMin() const { return std::min(y, y + height); }
  float XMax() const { return std::max(x, x + width); }
  float YMax() const { return std::max(y, y + height); }
  Vector2 Position() const { return {x, y}; }
  Vector2 Size() const { return {width, height}; }
  Vector2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  bool Contains(const Vector2& p) const {
    // Leaving out the max edge means a point on the border of two adjoining rectangles belongs to
    // just one.
    return p.x >= XMin() && p.x < XMax() && p.y >= YMin() && p.y < YMax();
  }
  bool Overlaps(const Rect& o) const {
    return o.XMax() > XMin() && o.XMin() < XMax() && o.YMax() > YMin() && o.YMin() < YMax();
  }
  bool operator==(const Rect& o) const = default;
};

}  // namespace engine
