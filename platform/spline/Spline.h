#pragma once
// The curve behind every spline component: control points, the curve types, and evaluation by
// percent. Percent is the fraction of the arc length (not of the curve parameter), so a caller's
// `distance / length` is exactly the percent `Travel` reaches. Out-of-range percents clamp to [0, 1].
//
// A `SplineCurve` works in one space (the computer hands it world-space points) and is plain data:
// no runtime, no GPU, the same result on every run.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Color.h"
#include "platform/core/Fields.h"
#include "platform/core/Math.h"

namespace engine {

// CatmullRom passes through every point with tangent (next - previous) / 2; Bezier runs from point to
// point pulled by each point's handles; BSpline is smoother and passes near the inner points (and
// exactly through the ends of an open one); Linear is straight from point to point.
enum class SplineType { CatmullRom, Bezier, BSpline, Linear };
ENGINE_ENUM_NAMES(SplineType, "CatmullRom", "Bezier", "BSpline", "Linear")

enum class SplineDirection { Forward, Backward };
ENGINE_ENUM_NAMES(SplineDirection, "Forward", "Backward")

// Percents outside [0, 1] clamp; NaN reads as 0, so bad arithmetic upstream cannot poison a lookup.
inline double ClampPercent(double p) {
  return p >= 0.0 ? (p <= 1.0 ? p : 1.0) : 0.0;
}

struct SplinePoint {
  Vector3 position{0.0f};
  // The up the frame leans toward here; kept perpendicular to the curve when sampled.
  Vector3 normal{0.0f, 1.0f, 0.0f};
  float size = 1.0f;
  Color color = Color::White();
  // Bezier handles as offsets from `position` (in: toward the previous point, out: toward the next).
  // Offsets rather than positions, so moving a point moves its handles and a point authored without
  // handles is a plain corner instead of a pull toward the origin.
  Vector3 tangent{0.0f};
  Vector3 tangent2{0.0f};

  SplinePoint() = default;
  explicit SplinePoint(const Vector3& p, const Vector3& n = Vec3::up, float s = 1.0f,
                       Color c = Color::White())
      : position(p), normal(n), size(s), color(c) {}

  static void Describe(Fields<SplinePoint>& f);
};

struct SplineSample {
  Vector3 position{0.0f};
  Vector3 forward{0.0f, 0.0f, 1.0f};  // unit tangent
  Vector3 up{0.0f, 1.0f, 0.0f};       // from the points' normals, perpendicular to forward
  Vector3 right{1.0f, 0.0f, 0.0f};
  Quaternion rotation{1.0f, 0.0f, 0.0f, 0.0f};  // LookRotation(forward, up)
  float size = 1.0f;
  Color color = Color::White();
  double percent = 0.0;
};

class SplineCurve {
 public:
  // Rebuilds the curve and its arc-length table. `fallbackForward` and `fallbackUp` orient a curve
  // that has no direction of its own (one point, or every point in one place).
  void Build(std::vector<SplinePoint> points, SplineType type, bool closed,
             const Vector3& fallbackForward = Vec3::forward, const Vector3& fallbackUp = Vec3::up);

  // Moves the curve by `m`, whose linear part must keep shape (rotation, uniform scale `scale`,
  // mirroring): far cheaper than a Build, as every length just scales.
  void Transform(const Matrix4x4& m, float scale);
  // The uniform scale of `m`'s linear part, or 0 when it distorts (non-uniform scale, skew).
  static float SimilarityScale(const Matrix4x4& m);

  int PointCount() const { return static_cast<int>(points_.size()); }
  const std::vector<SplinePoint>& Points() const { return points_; }
  SplineType Type() const { return type_; }
  bool Closed() const { return closed_; }
  double Length() const { return length_; }

  void Evaluate(double percent, SplineSample& out) const;
  SplineSample Evaluate(double percent) const {
    SplineSample s;
    Evaluate(percent, s);
    return s;
  }
  Vector3 EvaluatePosition(double percent) const;
  // The percent of the point of the curve nearest `point`, searched within [from, to].
  double Project(const Vector3& point, double from = 0.0, double to = 1.0) const;
  // The arc length between two percents (order does not matter).
  double CalculateLength(double from = 0.0, double to = 1.0) const;
  // The percent reached after `distance` units from `from` (clamped at the ends).
  double Travel(double from, double distance, SplineDirection direction = SplineDirection::Forward) const;

  // Whether the two curves read one arc-length table (see ArcTable).
  bool SharesTableWith(const SplineCurve& other) const { return table_ && table_ == other.table_; }
  // The tables the shared-table index holds, the released ones not yet swept out included.
  static size_t IndexedTableCount();

 private:
  // One row of the arc-length table: the length `s` up to curve parameter `t`, and t(s) up to the
  // next row as t + c1 x + c2 x^2 + c3 x^3 with x = (s' - s) * invLength.
  struct Row {
    double s = 0.0;
    double t = 0.0;
    double invLength = 0.0;
    double c1 = 0.0, c2 = 0.0, c3 = 0.0;
  };
  // One segment as a cubic in its own u in [0, 1]: a + b u + c u^2 + d u^3, whatever the type.
  struct Segment {
    Vector3 a, b, c, d;
  };
  struct Box {
    Vector3 lo, hi;
    float SqrDistance(const Vector3& p) const {
      Vector3 d = glm::max(glm::max(lo - p, p - hi), Vector3(0.0f));
      return glm::dot(d, d);
    }
  };
  struct Local {
    int segment;
    float u;
  };
  // The arc-length table, never changed once built, so curves share it. A move that keeps shape
  // scales every length alike, so a copy that is then moved keeps its source's table and only
  // scales what it reads (a figure's limbs are measured in their own space and moved with the body
  // every step: a table of their own would double their memory and be copied on every move). And
  // curves built with the same segments find the table already built: every figure made from one
  // template has the same limbs, and a figure first shown in a later level then adds no table.
  struct ArcTable {
    std::vector<Segment> segments;  // what it measures
    size_t hash = 0;                // of `segments`
    double length = 0.0;
    std::vector<Row> rows;
    // For each of rows equal slices of the length, the row its start falls in: a lookup instead of
    // a binary search, whose unpredictable branches cost more than the curve itself.
    std::vector<uint32_t> rowOfSlice;
  };

  int SegmentCount() const;
  const SplinePoint& PointAt(int index) const;
  Vector3 PositionAt(int index) const;
  Local ToLocal(double t) const;
  Vector3 CurvePosition(Local at) const;
  Vector3 CurveDerivative(Local at) const;  // d position / d u
  double SpeedIntegral(int segment, double u0, double u1) const;
  // The curve parameter at a percent already in [0, 1].
  double ParameterAt(double percent) const;
  double PercentAtParameter(double t) const;
  // The parameter in [lo, hi] of the point of the curve nearest `point`.
  double NearestBetween(const Vector3& point, double lo, double hi) const;
  // The percent Project answers for the nearest parameter it found (`best` its squared distance).
  double ProjectResult(const Vector3& point, double bestT, float best, double from, double to) const;
  Vector3 ForwardAt(double t, Local at) const;
  size_t RowCount() const { return table_ ? table_->rows.size() : 0; }
  // The length up to row boundary `row` in this curve's units.
  double RowLength(size_t row) const { return table_->rows[row].s * tableScale_; }
  void BuildSegments();
  void BuildTable();
  // The coarse samples of Project and their boxes, from the table.
  void BuildSamples();
  void BuildSampleBoxes();
  // The table of a curve with these segments, or null; and one to share from now on.
  static std::shared_ptr<const ArcTable> FindTable(size_t hash, const std::vector<Segment>& segments);
  static void IndexTable(const std::shared_ptr<const ArcTable>& table);

  std::vector<SplinePoint> points_;
  SplineType type_ = SplineType::CatmullRom;
  bool closed_ = false;
  Vector3 fallbackForward_{0.0f, 0.0f, 1.0f};
  Vector3 fallbackUp_{0.0f, 1.0f, 0.0f};

  std::vector<Segment> segments_;
  double length_ = 0.0;
  std::shared_ptr<const ArcTable> table_;
  double tableScale_ = 1.0;              // this curve's lengths per length of table_
  std::vector<Vector3> tablePositions_;  // the coarse pass of Project
  std::vector<Box> sampleBoxes_;         // per segment, around its share of tablePositions_
  float maxSampleReach_ = 0.0f;          // the longest arc between two neighbouring samples
};

}  // namespace engine
