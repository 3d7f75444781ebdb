#pragma once
// Small builders shared by the spline tests.

#include <gtest/gtest.h>

#include <vector>

#include "platform/core/GameObject.h"
#include "platform/spline/SplineComputer.h"

namespace spline_test {

inline void ExpectNear(const engine::Vector3& a, const engine::Vector3& b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

inline std::vector<engine::SplinePoint> PointsAt(const std::vector<engine::Vector3>& positions) {
  std::vector<engine::SplinePoint> points;
  for (const auto& p : positions) points.emplace_back(p);
  return points;
}

// A spline component on a new object, its points given in world space.
inline engine::SplineComputer* MakeSpline(const std::vector<engine::Vector3>& positions,
                                          engine::SplineType type = engine::SplineType::CatmullRom,
                                          bool closed = false) {
  auto* s = engine::GameObject::Create("Spline")->AddComponent<engine::SplineComputer>();
  s->SetType(type);
  s->SetClosed(closed);
  s->SetPoints(PointsAt(positions));
  return s;
}

// The length of the curve between two percents, measured as a fine polyline of its positions:
// independent of how percent maps to the curve, so it checks the arc-length table.
inline double PolylineLength(const engine::SplineComputer& s, double from, double to, int steps = 20000) {
  double length = 0.0;
  engine::Vector3 prev = s.EvaluatePosition(from);
  for (int i = 1; i <= steps; ++i) {
    engine::Vector3 p = s.EvaluatePosition(from + (to - from) * i / steps);
    length += engine::Vec3::Distance(prev, p);
    prev = p;
  }
  return length;
}

}  // namespace spline_test
