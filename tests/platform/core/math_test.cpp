/*
 * Pins down the conventions of the math helpers against hand-computed numbers: axis directions,
 * Euler order, angle ranges, rounding, clamping and which range ends are included. Vectors are
 * compared within a tolerance by ExpectVec and rotations by ExpectSameRotation. The tests share no
 * state and need no fixture.
 */
#include <gtest/gtest.h>

#include "platform/core/Curves.h"
#include "platform/core/Geometry.h"
#include "platform/core/Math.h"
#include "platform/core/Random.h"

using namespace engine;

namespace {
void ExpectVec(const Vector3& a, const Vector3& b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}
// q and -q describe the same rotation, so the size of the dot product is compared and its sign
// ignored. Unit quaternions for one rotation give 1 or -1.
void ExpectSameRotation(const Quaternion& a, const Quaternion& b) {
  EXPECT_NEAR(std::fabs(glm::dot(a, b)), 1.0f, 1e-5f) << "quaternions differ";
}
}  // namespace

TEST(MathTest, EulerAppliesZThenXThenY) {
  // Rolling 90 about z takes +x to +y; pitching 90 about x then takes +y to +z; yawing 90 about y
  // takes +z to +x. Applied in any other order the result differs.
  Quaternion q = Quat::Euler(90, 90, 90);
  ExpectVec(q * Vector3(1, 0, 0), Vector3(1, 0, 0));
  ExpectVec(Quat::Euler(0, 90, 0) * Vec3::forward, Vec3::right);
  ExpectVec(Quat::Euler(90, 0, 0) * Vec3::forward, Vec3::down);
  ExpectVec(Quat::Euler(0, 0, 90) * Vec3::right, Vec3::up);
}

TEST(MathTest, EulerReadBackIsInZeroTo360AndRoundTrips) {
  const Vector3 cases[] = {{10, 20, 30}, {-10, -20, -30}, {350, 5, 180}, {80, 270, 45}, {0, 0, 0}};
  for (const Vector3& e : cases) {
    Vector3 back = Quat::ToEuler(Quat::Euler(e));
    for (int i = 0; i < 3; ++i) {
      EXPECT_GE(back[i], 0.0f);
      EXPECT_LT(back[i], 360.0f);
    }
    // Different angle triples can describe one rotation, so the rotations are compared and not the
    // angles.
    ExpectSameRotation(Quat::Euler(back), Quat::Euler(e));
  }
  ExpectVec(Quat::ToEuler(Quat::Euler(-10, -20, -30)), {350, 340, 330}, 1e-3f);
}

TEST(MathTest, LookRotationMatchesHandComputedQuaternions) {
  // A turn by t has w = cos(t/2) and its axis scaled by sin(t/2). At 90 degrees both are
  // sqrt(0.5), about 0.7071; at 180 they are 0 and 1. The last row has a negative z because taking
  // +y to +x is a turn of -90 about z.
  const float h = std::sqrt(0.5f);
  struct Case {
    Vector3 forward, up;
    Quaternion expected;  // (w, x, y, z)
  } cases[] = {
      {{0, 0, 1}, {0, 1, 0}, Quaternion(1, 0, 0, 0)},
      {{1, 0, 0}, {0, 1, 0}, Quaternion(h, 0, h, 0)},   // yaw +90
      {{0, 0, -1}, {0, 1, 0}, Quaternion(0, 0, 1, 0)},  // yaw 180
      {{0, -1, 0}, {0, 0, 1}, Quaternion(h, h, 0, 0)},  // pitch down 90
      {{0, 0, 1}, {1, 0, 0}, Quaternion(h, 0, 0, -h)},  // roll so up points +x
  };
  for (const auto& c : cases) {
    Quaternion q = Quat::LookRotation(c.forward, c.up);
    ExpectSameRotation(q, c.expected);
    ExpectVec(q * Vec3::forward, glm::normalize(c.forward));
  }
  // A zero forward gives the identity; forward parallel to up still gives a valid rotation.
  ExpectSameRotation(Quat::LookRotation(Vector3(0), Vec3::up), Quat::Identity());
  // Here up says nothing about the roll, so only the forward direction is checked.
  ExpectVec(Quat::LookRotation(Vec3::up, Vec3::up) * Vec3::forward, Vec3::up);
}

TEST(MathTest, ScalarHelpers) {
  // Halves go to the even neighbour: 2.5 to 2, 3.5 to 4.
  EXPECT_EQ(Mathf::Round(2.5f), 2.0f);
  EXPECT_EQ(Mathf::Round(3.5f), 4.0f);
  EXPECT_EQ(Mathf::Round(-2.5f), -2.0f);
  // Equal ends give 0 and avoid a division by zero.
  EXPECT_EQ(Mathf::InverseLerp(3, 3, 10), 0.0f);
  EXPECT_FLOAT_EQ(Mathf::InverseLerp(0, 10, 2.5f), 0.25f);
  EXPECT_FLOAT_EQ(Mathf::Lerp(0, 10, 2.0f), 10.0f);
  EXPECT_FLOAT_EQ(Mathf::LerpUnclamped(0, 10, 2.0f), 20.0f);
  EXPECT_FLOAT_EQ(Mathf::Repeat(-1.0f, 3.0f), 2.0f);
  // 4 is 1 past the length of 3, so the value has come back to 3 - 1 = 2.
  EXPECT_FLOAT_EQ(Mathf::PingPong(4.0f, 3.0f), 2.0f);
  EXPECT_FLOAT_EQ(Mathf::MoveTowards(0, 10, 3), 3.0f);
  // The plain difference is -340; the short way round is +20.
  EXPECT_FLOAT_EQ(Mathf::DeltaAngle(350, 10), 20.0f);
  EXPECT_FLOAT_EQ(Vec3::SignedAngle(Vec3::forward, Vec3::right, Vec3::up), 90.0f);
  EXPECT_FLOAT_EQ(Vec3::SignedAngle(Vec3::forward, Vec3::left, Vec3::up), -90.0f);
  EXPECT_EQ(Vec3::Normalized(Vector3(0)), Vector3(0));
}

TEST(MathTest, SmoothDampReachesTargetWithoutOvershoot) {
  float v = 0, x = 0;
  for (int i = 0; i < 600; ++i) {
    // v carries the velocity from one call to the next, so it must not be reset inside the loop.
    // 600 steps of 1/60 s make 10 s, over 30 times the smoothing time of 0.3.
    x = Mathf::SmoothDamp(x, 10.0f, v, 0.3f, Mathf::Infinity, 1.0f / 60.0f);
    ASSERT_LE(x, 10.0f + 1e-4f);
  }
  EXPECT_NEAR(x, 10.0f, 1e-3f);
}

TEST(MathTest, BoundsPlaneAndRect) {
  // The second argument is the full size, so the box runs from -1 to 1. Adding (3, 0, 0) moves
  // only the maximum x.
  Bounds b({0, 0, 0}, {2, 2, 2});
  b.Encapsulate(Vector3(3, 0, 0));
  ExpectVec(b.Min(), {-1, -1, -1});
  ExpectVec(b.Max(), {3, 1, 1});
  EXPECT_TRUE(b.Contains({2.5f, 0, 0}));
  ExpectVec(b.ClosestPoint({10, 10, 0}), {3, 1, 0});
  Bounds rotated = Bounds({0, 0, 0}, {2, 0, 0}).Transformed(TRS({0, 0, 0}, Quat::Euler(0, 90, 0), {1, 1, 1}));
  ExpectVec(rotated.Size(), {0, 0, 2});

  Plane p(Vec3::up, Vector3(0, 2, 0));
  EXPECT_FLOAT_EQ(p.GetDistanceToPoint({0, 5, 0}), 3.0f);
  float enter = 0;
  EXPECT_TRUE(p.Raycast(Ray({0, 10, 0}, {0, -1, 0}), enter));
  EXPECT_FLOAT_EQ(enter, 8.0f);
  // A ray parallel to the plane never meets it.
  EXPECT_FALSE(p.Raycast(Ray({0, 10, 0}, {1, 0, 0}), enter));

  // The arguments are position and size, so the rectangle spans 10 to 30. Its minimum corner
  // counts as inside and its maximum corner as outside.
  Rect r(10, 10, 20, 20);
  EXPECT_TRUE(r.Contains({10, 10}));
  EXPECT_FALSE(r.Contains({30, 30}));
}

TEST(MathTest, CurvesAndGradients) {
  // Runs from value 0 at time 0 to value 4 at time 2. Times outside that span give the nearer end
  // value.
  AnimationCurve lin = AnimationCurve::Linear(0, 0, 2, 4);
  EXPECT_NEAR(lin.Evaluate(1.0f), 2.0f, 1e-5f);
  EXPECT_NEAR(lin.Evaluate(-1.0f), 0.0f, 1e-5f);
  EXPECT_NEAR(lin.Evaluate(5.0f), 4.0f, 1e-5f);
  AnimationCurve ease = AnimationCurve::EaseInOut(0, 0, 1, 1);
  EXPECT_NEAR(ease.Evaluate(0.5f), 0.5f, 1e-5f);
  EXPECT_LT(ease.Evaluate(0.1f), 0.1f);
  EXPECT_EQ(AnimationCurve().Evaluate(0.3f), 0.0f);

  Gradient g;
  // Colour and alpha have separate key lists, each key a value followed by its time, so alpha
  // falls from 1 to 0 while red turns to blue.
  g.SetKeys({{Color(1, 0, 0), 0}, {Color(0, 0, 1), 1}}, {{1, 0}, {0, 1}});
  Color mid = g.Evaluate(0.5f);
  EXPECT_NEAR(mid.r, 0.5f, 1e-5f);
  EXPECT_NEAR(mid.b, 0.5f, 1e-5f);
  EXPECT_NEAR(mid.a, 0.5f, 1e-5f);
  g.mode = GradientMode::Fixed;
  // Fixed mode does not blend: between the keys it already gives the later one, full blue.
  EXPECT_NEAR(g.Evaluate(0.5f).b, 1.0f, 1e-5f);
}

TEST(MathTest, RandomRangesAndSeeding) {
  Random a(42), b(42);
  bool sawMax = false;
  for (int i = 0; i < 20000; ++i) {
    int v = a.Range(0, 3);
    ASSERT_GE(v, 0);
    ASSERT_LT(v, 3);
    float f = a.Value();
    ASSERT_GE(f, 0.0f);
    ASSERT_LE(f, 1.0f);
    EXPECT_EQ(b.Range(0, 3), v);
    // Drawn only to keep b in step with a. The same seed gives the same numbers only if both make
    // the same calls in the same order.
    b.Value();
    sawMax = sawMax || v == 2;
  }
  EXPECT_TRUE(sawMax);
  // An empty or reversed range returns its first argument.
  EXPECT_EQ(a.Range(5, 5), 5);
  EXPECT_EQ(a.Range(5, 2), 5);
}
