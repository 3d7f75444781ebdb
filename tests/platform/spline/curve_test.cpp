// Evaluation by percent: curve shapes, the arc-length table, Project, frames, degenerate splines.

#include <gtest/gtest.h>

#include <cmath>

#include "platform/spline/SplineComputer.h"
#include "tests/platform/spline/SplineFixtures.h"
#include "tests/support/TestSupport.h"

using namespace engine;
using spline_test::ExpectNear;
using spline_test::MakeSpline;
using spline_test::PolylineLength;

namespace {
class SplineCurveTest : public testing_support::EngineTest {};

// A wiggly 3D curve with uneven spacing, so parameter and arc length disagree a lot.
const std::vector<Vector3> kWiggle = {{0, 0, 0},  {1, 2, 3},   {4, 2, 4}, {5, -1, 9},
                                      {9, 0, 10}, {10, 4, 18}, {6, 5, 20}};
}  // namespace

TEST_F(SplineCurveTest, CatmullRomPassesThroughItsPointsWithHandComputedTangents) {
  SplineComputer* s = MakeSpline({{0, 0, 0}, {1, 2, 0}, {3, 3, 0}, {4, 0, 0}});
  struct Case {
    Vector3 point;
    Vector3 tangent;  // (next - previous) / 2, with the mirrored point past an open end
  };
  const Case cases[] = {
      {{0, 0, 0}, {1, 2, 0}},        // mirrored (-1,-2): ((1,2) - (-1,-2)) / 2
      {{1, 2, 0}, {1.5f, 1.5f, 0}},  // ((3,3) - (0,0)) / 2
      {{3, 3, 0}, {1.5f, -1, 0}},    // ((4,0) - (1,2)) / 2
      {{4, 0, 0}, {1, -3, 0}},       // mirrored (5,-3): ((5,-3) - (3,3)) / 2
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "point " << c.point.x << "," << c.point.y);
    SplineSample at = s->Project(c.point);
    ExpectNear(at.position, c.point, 1e-4f);
    ExpectNear(at.forward, glm::normalize(c.tangent), 1e-3f);
  }
  // Halfway through the middle segment by the Catmull-Rom polynomial:
  // 0.5 * (2 P1 + (P2 - P0)/2 + (2P0 - 5P1 + 4P2 - P3)/4 + (-P0 + 3P1 - 3P2 + P3)/8) = (2, 2.8125).
  EXPECT_LT(Vec3::Distance(s->Project({2, 2.8125f, 0}).position, {2, 2.8125f, 0}), 1e-4f);
  // The curve passes the points in order.
  EXPECT_LT(s->Project({1, 2, 0}).percent, s->Project({3, 3, 0}).percent);
}

TEST_F(SplineCurveTest, PercentIsTheFractionOfArcLengthOnEveryType) {
  // Collinear, unevenly spaced points: the curve is the 10-unit segment along x for every type,
  // yet its parameter runs at different speeds over the two spans.
  struct TypeCase {
    SplineType type;
    const char* name;
  };
  const TypeCase types[] = {{SplineType::CatmullRom, "CatmullRom"},
                            {SplineType::BSpline, "BSpline"},
                            {SplineType::Linear, "Linear"},
                            {SplineType::Bezier, "Bezier"}};
  const std::pair<double, float> percents[] = {{0.0, 0.0f},  {0.25, 2.5f}, {0.5, 5.0f}, {0.9, 9.0f},
                                               {1.0, 10.0f}, {-0.5, 0.0f}, {1.5, 10.0f}};
  for (const TypeCase& t : types) {
    SCOPED_TRACE(t.name);
    SplineComputer* s = MakeSpline({{0, 0, 0}, {4, 0, 0}, {10, 0, 0}}, t.type);
    if (t.type == SplineType::Bezier) {
      // Handles along the line, of different lengths so the parameter speed varies.
      std::vector<SplinePoint> pts = s->GetPoints();
      pts[0].tangent2 = {1, 0, 0};
      pts[1].tangent = {-2, 0, 0};
      pts[1].tangent2 = {0.5f, 0, 0};
      pts[2].tangent = {-3, 0, 0};
      s->SetPoints(pts);
    }
    EXPECT_NEAR(s->CalculateLength(), 10.0, 1e-4);
    for (auto [percent, x] : percents) ExpectNear(s->EvaluatePosition(percent), {x, 0, 0}, 1e-4f);
    EXPECT_DOUBLE_EQ(s->Evaluate(1.5).percent, 1.0);
  }
}

TEST_F(SplineCurveTest, TravelledDistanceIsTheTrueArcLengthOnCurvedSplines) {
  struct Case {
    const char* name;
    SplineType type;
    bool closed;
  };
  const Case cases[] = {{"catmull-rom", SplineType::CatmullRom, false},
                        {"closed catmull-rom", SplineType::CatmullRom, true},
                        {"b-spline", SplineType::BSpline, false},
                        {"bezier", SplineType::Bezier, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SplineComputer* s = MakeSpline(kWiggle, c.type, c.closed);
    if (c.type == SplineType::Bezier) {
      std::vector<SplinePoint> pts = s->GetPoints();
      for (size_t i = 0; i < pts.size(); ++i) {
        Vector3 dir = pts[std::min(i + 1, pts.size() - 1)].position - pts[i > 0 ? i - 1 : 0].position;
        pts[i].tangent = -0.3f * dir;
        pts[i].tangent2 = 0.3f * dir;
      }
      s->SetPoints(pts);
    }
    double total = s->CalculateLength();
    EXPECT_NEAR(PolylineLength(*s, 0.0, 1.0), total, 1e-4 * total);
    for (auto [from, distance] : {std::pair{0.0, 7.5}, {0.31, 12.0}, {0.6, 0.25}}) {
      double reached = s->Travel(from, distance);
      EXPECT_NEAR(s->CalculateLength(from, reached), distance, 1e-4 * total);
      EXPECT_NEAR(PolylineLength(*s, from, reached), distance, 1e-4 * total);
      // Backward undoes forward.
      EXPECT_NEAR(s->Travel(reached, distance, SplineDirection::Backward), from, 1e-9);
    }
    // Travel stops at the ends.
    EXPECT_DOUBLE_EQ(s->Travel(0.9, total), 1.0);
    EXPECT_DOUBLE_EQ(s->Travel(0.1, total, SplineDirection::Backward), 0.0);
  }
}

TEST_F(SplineCurveTest, ProjectFindsTheNearestSample) {
  SplineComputer* s = MakeSpline(kWiggle);
  // On the curve: the same percent comes back.
  for (double p : {0.0, 0.137, 0.5, 0.77, 1.0})
    EXPECT_NEAR(s->Project(s->EvaluatePosition(p)).percent, p, 1e-4);
  // Beside the curve, off to its right and up: the foot of the perpendicular.
  SplineSample at = s->Evaluate(0.42);
  SplineSample beside = s->Project(at.position + at.right * 0.3f + at.up * 0.2f);
  EXPECT_NEAR(beside.percent, 0.42, 1e-3);
  // Beyond the ends: the end samples.
  SplineSample first = s->Evaluate(0.0), last = s->Evaluate(1.0);
  EXPECT_DOUBLE_EQ(s->Project(first.position - first.forward * 5.0f).percent, 0.0);
  EXPECT_DOUBLE_EQ(s->Project(last.position + last.forward * 5.0f).percent, 1.0);
  // Within a range: the nearest sample inside it, even when a nearer one lies outside.
  EXPECT_NEAR(s->Project(s->EvaluatePosition(0.8), 0.0, 0.5).percent, 0.5, 1e-6);
  EXPECT_NEAR(s->Project(s->EvaluatePosition(0.8), 0.6, 0.7).percent, 0.7, 1e-6);
}

TEST_F(SplineCurveTest, FramesStayOrthonormalOnATwistedSpline) {
  // A helix whose normals turn about the path, leaning in and out of it.
  std::vector<SplinePoint> pts;
  for (int i = 0; i < 12; ++i) {
    float a = i * 0.7f;
    SplinePoint p({3 * std::cos(a), i * 0.8f, 3 * std::sin(a)});
    p.normal = {std::cos(a * 2.1f), 1.0f, std::sin(a * 1.3f)};
    pts.push_back(p);
  }
  auto* s = GameObject::Create("Twist")->AddComponent<SplineComputer>();
  s->SetPoints(pts);
  for (int i = 0; i <= 400; ++i) {
    SplineSample x = s->Evaluate(i / 400.0);
    SCOPED_TRACE(testing::Message() << "percent " << x.percent);
    EXPECT_NEAR(glm::length(x.forward), 1.0f, 1e-4f);
    EXPECT_NEAR(glm::length(x.up), 1.0f, 1e-4f);
    EXPECT_NEAR(glm::length(x.right), 1.0f, 1e-4f);
    EXPECT_NEAR(glm::dot(x.forward, x.up), 0.0f, 1e-4f);
    EXPECT_NEAR(glm::dot(x.forward, x.right), 0.0f, 1e-4f);
    EXPECT_NEAR(glm::dot(x.up, x.right), 0.0f, 1e-4f);
    ExpectNear(x.rotation * Vec3::forward, x.forward, 1e-4f);
    ExpectNear(x.rotation * Vec3::up, x.up, 1e-4f);
    ExpectNear(glm::cross(x.up, x.forward), x.right, 1e-4f);  // left-handed: right = up x forward
  }
  // On a straight spline the up at each point is its normal.
  SplineComputer* straight = MakeSpline({{0, 0, 0}, {0, 0, 5}, {0, 0, 10}});
  std::vector<SplinePoint> twisted = straight->GetPoints();
  twisted[1].normal = {1, 1, 0};
  twisted[2].normal = {1, 0, 0};
  straight->SetPoints(twisted);
  ExpectNear(straight->Evaluate(0.0).up, {0, 1, 0});
  ExpectNear(straight->Evaluate(0.5).up, glm::normalize(Vector3(1, 1, 0)));
  ExpectNear(straight->Evaluate(1.0).up, {1, 0, 0});
  ExpectNear(straight->Evaluate(1.0).right, {0, -1, 0});
}

TEST_F(SplineCurveTest, SizeAndColourAreInterpolatedBetweenPoints) {
  SplineComputer* s = MakeSpline({{0, 0, 0}, {0, 0, 10}}, SplineType::Linear);
  std::vector<SplinePoint> pts = s->GetPoints();
  pts[0].size = 1.0f;
  pts[1].size = 3.0f;
  pts[0].color = Color(1, 0, 0, 1);
  pts[1].color = Color(0, 0, 1, 0);
  s->SetPoints(pts);
  SplineSample mid = s->Evaluate(0.25);
  EXPECT_NEAR(mid.size, 1.5f, 1e-5f);
  EXPECT_NEAR(mid.color.r, 0.75f, 1e-5f);
  EXPECT_NEAR(mid.color.b, 0.25f, 1e-5f);
  EXPECT_NEAR(mid.color.a, 0.75f, 1e-5f);
}

TEST_F(SplineCurveTest, SplinesWithTooFewPointsAnswerWithoutCrashing) {
  GameObject* g = GameObject::Create("Few");
  g->GetTransform()->SetPosition({3, 4, 5});
  g->GetTransform()->SetRotation(Quat::Euler(0, 90, 0));
  auto* s = g->AddComponent<SplineComputer>();

  // No points: the object's own position and orientation.
  SplineSample none = s->Evaluate(0.5);
  ExpectNear(none.position, {3, 4, 5});
  ExpectNear(none.forward, {1, 0, 0});
  ExpectNear(s->EvaluatePosition(0.2), {3, 4, 5});
  ExpectNear(s->Project({100, 0, 0}).position, {3, 4, 5});
  EXPECT_EQ(s->CalculateLength(), 0.0);
  EXPECT_EQ(s->Travel(0.3, 5.0), 0.3);
  // Moving the object moves the answer.
  g->GetTransform()->SetPosition({0, 1, 0});
  ExpectNear(s->Evaluate(0.0).position, {0, 1, 0});

  // One point: that point, with its normal as up.
  SplinePoint only({7, 8, 9}, {0, 0, 1});
  s->AddPoint(only);
  for (double p : {0.0, 0.5, 1.0}) ExpectNear(s->Evaluate(p).position, {7, 8, 9});
  ExpectNear(s->Evaluate(0.5).up, {0, 0, 1});
  EXPECT_EQ(s->Project({0, 0, 0}).percent, 0.0);

  // Two points in one place: no length, no NaN.
  s->AddPoint(only);
  SplineSample same = s->Evaluate(0.5);
  EXPECT_EQ(s->CalculateLength(), 0.0);
  ExpectNear(same.position, {7, 8, 9});
  EXPECT_FALSE(std::isnan(same.forward.x) || std::isnan(same.up.y) || std::isnan(same.rotation.w));
  EXPECT_EQ(s->Travel(0.5, 1.0), 0.5);
}

TEST_F(SplineCurveTest, BadNumbersReadAsTheStartOrAreIgnored) {
  SplineComputer* s = MakeSpline(kWiggle);
  const double nan = std::nan("");
  ExpectNear(s->Evaluate(nan).position, s->EvaluatePosition(0.0));
  EXPECT_EQ(s->Evaluate(nan).percent, 0.0);
  EXPECT_EQ(s->Travel(0.4, nan), 0.4);
  EXPECT_EQ(s->Travel(0.4, INFINITY), 0.4);
  EXPECT_EQ(s->Travel(nan, 0.0), 0.0);
  EXPECT_EQ(s->CalculateLength(nan, 1.0), s->CalculateLength());
  double projected = s->Project({nan, 0, 0}).percent;
  EXPECT_TRUE(projected >= 0.0 && projected <= 1.0);
}

TEST_F(SplineCurveTest, ProjectMatchesABruteForceSearchAroundAHairpin) {
  // A hairpin: the two legs pass 1.2 units apart, so the nearest leg is often the far one in order.
  SplineComputer* s =
      MakeSpline({{0, 0, 0}, {0, 0, 20}, {0.6f, 0, 23}, {1.2f, 0, 20}, {1.2f, 0, 0}, {6, 0, -4}});
  std::vector<Vector3> dense;
  for (int i = 0; i <= 20000; ++i) dense.push_back(s->EvaluatePosition(i / 20000.0));
  for (int n = 0; n < 200; ++n) {
    Vector3 p(rt().GetRandom().Range(-3.0f, 8.0f), rt().GetRandom().Range(-1.0f, 1.0f),
              rt().GetRandom().Range(-6.0f, 26.0f));
    float brute = INFINITY;
    for (const Vector3& q : dense) brute = std::min(brute, Vec3::Distance(p, q));
    float found = Vec3::Distance(p, s->Project(p).position);
    EXPECT_LE(found, brute + 1e-3f) << "point " << p.x << "," << p.y << "," << p.z;
  }
}

// Every figure made from one template has the same limbs: their curves are measured once and share
// the table, whatever each figure's pose. A different curve, or an edit that moves a point, gets a
// table of its own; an edit of the colours alone keeps it.
TEST_F(SplineCurveTest, CurvesWithTheSameSegmentsShareOneTableAndAnswerForThemselves) {
  auto limb = [](const Vector3& at, float turn, float scale) {
    GameObject* g = GameObject::Create("Limb");
    g->GetTransform()->SetPosition(at);
    g->GetTransform()->SetRotation(Quat::Euler(0, turn, 0));
    g->GetTransform()->SetLocalScale(Vector3(scale));
    auto* s = g->AddComponent<SplineComputer>();
    s->SetSpace(SplineSpace::Local);
    s->SetPoints(spline_test::PointsAt(kWiggle), SplineSpace::Local);
    return s;
  };
  SplineComputer* a = limb({0, 0, 0}, 0, 1);
  SplineComputer* b = limb({40, 3, -7}, 120, 2.5f);
  EXPECT_TRUE(a->Curve().SharesTableWith(b->Curve()));
  // Each answers as its own curve built afresh in the world.
  for (SplineComputer* s : {a, b}) {
    SplineComputer* world = MakeSpline({});
    world->SetPoints(s->GetPoints(SplineSpace::World));
    EXPECT_NEAR(s->CalculateLength(), world->CalculateLength(), 1e-5 * world->CalculateLength());
    for (double p : {0.1, 0.5, 0.93}) ExpectNear(s->EvaluatePosition(p), world->EvaluatePosition(p), 1e-3f);
    EXPECT_NEAR(s->Project(world->EvaluatePosition(0.3)).percent, 0.3, 1e-4);
  }
  EXPECT_NEAR(b->CalculateLength(), 2.5 * a->CalculateLength(), 1e-4 * b->CalculateLength());

  SplinePoint recoloured = b->GetPoint(2, SplineSpace::Local);
  recoloured.color = Color(1, 0, 0, 1);
  b->SetPoint(2, recoloured, SplineSpace::Local);
  EXPECT_TRUE(a->Curve().SharesTableWith(b->Curve()));
  // The curve reads the new colour all the same.
  SplineSample at = b->Project(b->GetPoint(2).position);
  EXPECT_NEAR(at.color.g, 0.0f, 1e-3f);
  EXPECT_NEAR(at.color.r, 1.0f, 1e-3f);

  double before = a->CalculateLength();
  SplinePoint moved = a->GetPoint(3, SplineSpace::Local);
  moved.position.y += 4.0f;
  a->SetPoint(3, moved, SplineSpace::Local);
  EXPECT_FALSE(a->Curve().SharesTableWith(b->Curve()));
  EXPECT_GT(a->CalculateLength(), before);
  EXPECT_NEAR(a->CalculateLength(), spline_test::PolylineLength(*a, 0.0, 1.0), 1e-3 * before);
  EXPECT_NEAR(b->CalculateLength(), 2.5 * before, 1e-4 * b->CalculateLength());
}

// The index of shared tables holds them weakly: curves built and dropped one after another, as
// levels come and go, must not leave it growing.
TEST_F(SplineCurveTest, TheSharedTableIndexLetsGoOfTablesNoCurveReads) {
  size_t before = SplineCurve::IndexedTableCount();
  for (int i = 0; i < 1000; ++i) {
    SplineCurve curve;
    std::vector<SplinePoint> points = spline_test::PointsAt(kWiggle);
    points[1].position.y += 0.01f * static_cast<float>(i);  // a different curve each time
    curve.Build(points, SplineType::CatmullRom, false);
    ASSERT_GT(curve.Length(), 0.0);
  }
  EXPECT_LE(SplineCurve::IndexedTableCount(), 2 * before + 65);
}
