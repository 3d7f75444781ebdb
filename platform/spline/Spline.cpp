#include "platform/spline/Spline.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <mutex>
#include <string_view>
#include <unordered_map>

namespace engine {

void SplinePoint::Describe(Fields<SplinePoint>& f) {
  f.Field("position", &SplinePoint::position)
      .Field("normal", &SplinePoint::normal)
      .Field("size", &SplinePoint::size)
      .Field("color", &SplinePoint::color)
      .Field("tangent", &SplinePoint::tangent)
      .Field("tangent2", &SplinePoint::tangent2);
}

namespace {

// Table rows per curve segment. Between rows t(s) is a cubic Hermite with the exact dt/ds at both
// ends, so 16 rows keep percent within ~1e-7 of the true arc-length fraction on track-like curves.
constexpr int kStepsPerSegment = 16;
// Project scans every second row before refining near the best one, skipping the segments whose
// box of samples lies farther than the best sample found.
constexpr int kProjectStride = 2;
// Slices of the length per table row in the lookup: most lookups then land on their row at once.
constexpr int kSlicesPerRow = 4;
constexpr size_t kSamplesPerBox = kStepsPerSegment / kProjectStride;

// Five-point Gauss-Legendre on [-1, 1]: exact for polynomials up to degree 9, and the speed of a
// cubic is smooth enough between two rows that this is the arc length to float precision.
constexpr double kGaussNodes[5] = {0.0, -0.5384693101056831, 0.5384693101056831, -0.9061798459386640,
                                   0.9061798459386640};
constexpr double kGaussWeights[5] = {0.5688888888888889, 0.4786286704993665, 0.4786286704993665,
                                     0.2369268850561891, 0.2369268850561891};

const double kNaN = std::numeric_limits<double>::quiet_NaN();

// The built tables by the hash of their segments, held weakly: a table goes with the last curve
// reading it. Released entries are swept out whenever the index has doubled since the last sweep,
// so it holds at most about twice the live tables.
template <class Table>
struct TableIndex {
  std::mutex mutex;
  std::unordered_multimap<size_t, std::weak_ptr<const Table>> tables;
  size_t sweepAt = 64;
};

template <class Table>
TableIndex<Table>& Index() {
  static TableIndex<Table> index;
  return index;
}

// The orthonormal frame of a sample, built the way LookRotation builds its axes so the rotation
// and the right/up vectors always agree.
void SetFrame(const Vector3& forward, const Vector3& normal, SplineSample& out) {
  Vector3 z = forward;
  Vector3 x = glm::cross(normal, z);
  if (glm::dot(x, x) < 1e-12f) x = glm::cross(std::fabs(z.y) < 0.99f ? Vec3::up : Vec3::forward, z);
  x = glm::normalize(x);
  Vector3 y = glm::cross(z, x);
  out.forward = z;
  out.right = x;
  out.up = y;
  // The axes are orthonormal to float precision, so the quaternion comes out unit length as it is.
  out.rotation = glm::quat_cast(glm::mat3(x, y, z));
}

Vector3 Direction(const Vector3& v, const Vector3& fallback) {
  float len2 = glm::dot(v, v);
  return len2 > 1e-14f ? v / std::sqrt(len2) : fallback;
}

}  // namespace

void SplineCurve::Build(std::vector<SplinePoint> points, SplineType type, bool closed,
                        const Vector3& fallbackForward, const Vector3& fallbackUp) {
  points_ = std::move(points);
  type_ = type;
  closed_ = closed;
  fallbackForward_ = Direction(fallbackForward, Vec3::forward);
  fallbackUp_ = Direction(fallbackUp, Vec3::up);
  BuildTable();
}

float SplineCurve::SimilarityScale(const Matrix4x4& m) {
  glm::mat3 l(m);
  float k2 = glm::dot(l[0], l[0]);
  if (k2 < 1e-12f) return 0.0f;
  auto near = [k2](float v, float target) { return std::fabs(v - target) <= 1e-5f * k2; };
  bool similar = near(glm::dot(l[1], l[1]), k2) && near(glm::dot(l[2], l[2]), k2) &&
                 near(glm::dot(l[0], l[1]), 0) && near(glm::dot(l[0], l[2]), 0) &&
                 near(glm::dot(l[1], l[2]), 0);
  return similar ? std::sqrt(k2) : 0.0f;
}

void SplineCurve::Transform(const Matrix4x4& m, float scale) {
  glm::mat3 l(m);
  for (SplinePoint& p : points_) {
    p.position = MultiplyPoint(m, p.position);
    p.normal = l * p.normal;
    p.tangent = l * p.tangent;
    p.tangent2 = l * p.tangent2;
  }
  for (Segment& g : segments_) g = {MultiplyPoint(m, g.a), l * g.b, l * g.c, l * g.d};
  for (Vector3& p : tablePositions_) p = MultiplyPoint(m, p);
  fallbackForward_ = Direction(l * fallbackForward_, Vec3::forward);
  fallbackUp_ = Direction(l * fallbackUp_, Vec3::up);
  // t(s) within a row is written in the row's own fraction, so only the lengths change, all alike.
  tableScale_ *= scale;
  length_ *= scale;
  BuildSampleBoxes();
}

int SplineCurve::SegmentCount() const {
  int n = PointCount();
  if (n < 2) return 0;
  return closed_ ? n : n - 1;
}

const SplinePoint& SplineCurve::PointAt(int index) const {
  int n = PointCount();
  if (closed_) return points_[static_cast<size_t>(((index % n) + n) % n)];
  return points_[static_cast<size_t>(std::clamp(index, 0, n - 1))];
}

// Past the ends of an open spline the curve types that need four points see a point mirrored
// through the end point: a Catmull-Rom then leaves its end toward its neighbour, and a B-spline
// starts and ends exactly on its end points.
Vector3 SplineCurve::PositionAt(int index) const {
  int n = PointCount();
  if (!closed_) {
    if (index < 0) return 2.0f * points_[0].position - points_[1].position;
    if (index >= n)
      return 2.0f * points_[static_cast<size_t>(n - 1)].position -
             points_[static_cast<size_t>(n - 2)].position;
  }
  return PointAt(index).position;
}

SplineCurve::Local SplineCurve::ToLocal(double t) const {
  int segs = SegmentCount();
  double x = ClampPercent(t) * segs;
  int seg = std::min(static_cast<int>(x), segs - 1);
  return {seg, static_cast<float>(x - seg)};
}

void SplineCurve::BuildSegments() {
  int segs = SegmentCount();
  segments_.resize(static_cast<size_t>(segs));
  for (int i = 0; i < segs; ++i) {
    Segment& out = segments_[static_cast<size_t>(i)];
    switch (type_) {
      case SplineType::Linear: {
        Vector3 p0 = PositionAt(i), p1 = PositionAt(i + 1);
        out = {p0, p1 - p0, Vector3(0.0f), Vector3(0.0f)};
        break;
      }
      case SplineType::Bezier: {
        const SplinePoint& a = PointAt(i);
        const SplinePoint& b = PointAt(i + 1);
        Vector3 b0 = a.position, b1 = a.position + a.tangent2, b2 = b.position + b.tangent, b3 = b.position;
        out = {b0, 3.0f * (b1 - b0), 3.0f * (b0 - 2.0f * b1 + b2), -b0 + 3.0f * b1 - 3.0f * b2 + b3};
        break;
      }
      case SplineType::BSpline: {
        Vector3 p0 = PositionAt(i - 1), p1 = PositionAt(i), p2 = PositionAt(i + 1), p3 = PositionAt(i + 2);
        out = {(p0 + 4.0f * p1 + p2) / 6.0f, 0.5f * (p2 - p0), 0.5f * (p0 - 2.0f * p1 + p2),
               (-p0 + 3.0f * p1 - 3.0f * p2 + p3) / 6.0f};
        break;
      }
      case SplineType::CatmullRom:
      default: {
        Vector3 p0 = PositionAt(i - 1), p1 = PositionAt(i), p2 = PositionAt(i + 1), p3 = PositionAt(i + 2);
        out = {p1, 0.5f * (p2 - p0), 0.5f * (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3),
               0.5f * (-p0 + 3.0f * p1 - 3.0f * p2 + p3)};
        break;
      }
    }
  }
}

Vector3 SplineCurve::CurvePosition(Local at) const {
  const Segment& g = segments_[static_cast<size_t>(at.segment)];
  float u = at.u;
  return g.a + u * (g.b + u * (g.c + u * g.d));
}

Vector3 SplineCurve::CurveDerivative(Local at) const {
  const Segment& g = segments_[static_cast<size_t>(at.segment)];
  float u = at.u;
  return g.b + u * (2.0f * g.c + 3.0f * u * g.d);
}

double SplineCurve::SpeedIntegral(int segment, double u0, double u1) const {
  double half = 0.5 * (u1 - u0), mid = 0.5 * (u0 + u1), sum = 0.0;
  for (int k = 0; k < 5; ++k) {
    Vector3 d = CurveDerivative({segment, static_cast<float>(mid + half * kGaussNodes[k])});
    sum += kGaussWeights[k] * std::sqrt(static_cast<double>(glm::dot(d, d)));
  }
  return sum * half;
}

std::shared_ptr<const SplineCurve::ArcTable> SplineCurve::FindTable(size_t hash,
                                                                    const std::vector<Segment>& segments) {
  TableIndex<ArcTable>& index = Index<ArcTable>();
  std::lock_guard lock(index.mutex);
  auto [from, to] = index.tables.equal_range(hash);
  for (auto it = from; it != to; ++it) {
    std::shared_ptr<const ArcTable> table = it->second.lock();
    if (table && table->segments.size() == segments.size() &&
        std::memcmp(table->segments.data(), segments.data(), segments.size() * sizeof(Segment)) == 0)
      return table;
  }
  return nullptr;
}

void SplineCurve::IndexTable(const std::shared_ptr<const ArcTable>& table) {
  TableIndex<ArcTable>& index = Index<ArcTable>();
  std::lock_guard lock(index.mutex);
  if (index.tables.size() >= index.sweepAt) {
    for (auto it = index.tables.begin(); it != index.tables.end();)
      it = it->second.expired() ? index.tables.erase(it) : std::next(it);
    index.sweepAt = std::max<size_t>(64, 2 * index.tables.size());
  }
  index.tables.emplace(table->hash, table);
}

size_t SplineCurve::IndexedTableCount() {
  TableIndex<ArcTable>& index = Index<ArcTable>();
  std::lock_guard lock(index.mutex);
  return index.tables.size();
}

void SplineCurve::BuildTable() {
  BuildSegments();
  // A new table: copies made before keep the one they share. The one read so far stays alive until
  // the look-up, so a rebuild that left the segments alone (new colours) keeps it.
  std::shared_ptr<const ArcTable> previous = std::move(table_);
  tableScale_ = 1.0;
  tablePositions_.clear();
  length_ = 0.0;
  int segs = SegmentCount();
  if (segs == 0) return;
  // The table depends on the segments alone, which are plain floats (Segment has no padding).
  static_assert(sizeof(Segment) == 12 * sizeof(float));
  size_t hash = std::hash<std::string_view>()(
      std::string_view(reinterpret_cast<const char*>(segments_.data()), segments_.size() * sizeof(Segment)));
  if (std::shared_ptr<const ArcTable> found = FindTable(hash, segments_)) {
    table_ = std::move(found);
    length_ = table_->length;
    BuildSamples();
    return;
  }
  auto table = std::make_shared<ArcTable>();
  table->segments = segments_;
  table->hash = hash;
  std::vector<Row>& rows = table->rows;

  // Lengths at the row boundaries, and dt/ds on either side of each (they differ at a linear
  // spline's corners; NaN where the curve stands still).
  int count = segs * kStepsPerSegment;
  std::vector<double> lengths(static_cast<size_t>(count) + 1), left(lengths.size()), right(lengths.size());
  auto dtds = [segs](const Vector3& d) {
    double speed = std::sqrt(static_cast<double>(glm::dot(d, d))) * segs;  // |dP/dt|, t spans all segments
    return speed > 1e-9 ? 1.0 / speed : kNaN;
  };
  double s = 0.0;
  for (int seg = 0; seg < segs; ++seg) {
    for (int k = 0; k < kStepsPerSegment; ++k) {
      auto row = static_cast<size_t>(seg * kStepsPerSegment + k);
      double u0 = static_cast<double>(k) / kStepsPerSegment,
             u1 = static_cast<double>(k + 1) / kStepsPerSegment;
      right[row] = dtds(CurveDerivative({seg, static_cast<float>(u0)}));
      left[row + 1] = dtds(CurveDerivative({seg, static_cast<float>(u1)}));
      lengths[row] = s;
      s += SpeedIntegral(seg, u0, u1);
    }
  }
  lengths.back() = s;
  length_ = table->length = s;

  // Between two rows t(s) is the cubic Hermite through both ends with their dt/ds, or the straight
  // line where that would not rise monotonically (Fritsch-Carlson) or the curve stands still.
  rows.resize(lengths.size());
  for (size_t k = 0; k < rows.size(); ++k) {
    Row& r = rows[k];
    r.s = lengths[k];
    r.t = static_cast<double>(k) / count;
    if (k + 1 == rows.size()) break;
    double h = lengths[k + 1] - lengths[k];
    double dt = 1.0 / count;
    r.invLength = h > 0.0 ? 1.0 / h : 0.0;
    double m0 = h * right[k] / dt, m1 = h * left[k + 1] / dt;  // slopes relative to the straight line
    bool monotone = !std::isnan(m0) && !std::isnan(m1) && m0 * m0 + m1 * m1 <= 9.0;
    if (!monotone) m0 = m1 = 1.0;
    r.c1 = m0 * dt;
    r.c2 = (3.0 - 2.0 * m0 - m1) * dt;
    r.c3 = (m0 + m1 - 2.0) * dt;
  }
  rows.back().t = 1.0;

  int slices = count * kSlicesPerRow;
  table->rowOfSlice.resize(static_cast<size_t>(slices));
  size_t found = 0;
  for (int slice = 0; slice < slices; ++slice) {
    double start = length_ * slice / slices;
    while (found + 2 < rows.size() && rows[found + 1].s <= start) ++found;
    table->rowOfSlice[static_cast<size_t>(slice)] = static_cast<uint32_t>(found);
  }

  table_ = table;
  IndexTable(table);
  BuildSamples();
}

void SplineCurve::BuildSamples() {
  const std::vector<Row>& rows = table_->rows;
  tablePositions_.reserve((rows.size() + kProjectStride - 1) / kProjectStride);
  for (size_t row = 0; row < rows.size(); row += kProjectStride)
    tablePositions_.push_back(CurvePosition(ToLocal(rows[row].t)));
  BuildSampleBoxes();
}

void SplineCurve::BuildSampleBoxes() {
  sampleBoxes_.clear();
  maxSampleReach_ = 0.0f;
  for (size_t row = kProjectStride; row < RowCount(); row += kProjectStride)
    maxSampleReach_ =
        std::max(maxSampleReach_, static_cast<float>(RowLength(row) - RowLength(row - kProjectStride)));
  // Each box holds one segment's samples and the first of the next, so boxes cover every sample.
  for (size_t start = 0; start + 1 < tablePositions_.size(); start += kSamplesPerBox) {
    Box box{tablePositions_[start], tablePositions_[start]};
    size_t end = std::min(start + kSamplesPerBox, tablePositions_.size() - 1);
    for (size_t i = start + 1; i <= end; ++i) {
      box.lo = glm::min(box.lo, tablePositions_[i]);
      box.hi = glm::max(box.hi, tablePositions_[i]);
    }
    sampleBoxes_.push_back(box);
  }
}

double SplineCurve::ParameterAt(double percent) const {
  if (!table_) return 0.0;
  if (length_ <= 0.0) return percent;
  // Read in the table's own lengths.
  const std::vector<Row>& rows = table_->rows;
  const std::vector<uint32_t>& rowOfSlice = table_->rowOfSlice;
  size_t slices = rowOfSlice.size();
  size_t k = rowOfSlice[std::min(static_cast<size_t>(percent * static_cast<double>(slices)), slices - 1)];
  double s = percent * table_->length;
  while (k + 2 < rows.size() && rows[k + 1].s <= s) ++k;
  const Row& r = rows[k];
  double x = (s - r.s) * r.invLength;
  return r.t + x * (r.c1 + x * (r.c2 + x * r.c3));
}

double SplineCurve::PercentAtParameter(double t) const {
  if (!table_ || length_ <= 0.0) return ClampPercent(t);
  int rows = static_cast<int>(RowCount()) - 1;
  t = ClampPercent(t);
  int row = std::min(static_cast<int>(t * rows), rows - 1);
  int seg = row / kStepsPerSegment;
  double u0 = static_cast<double>(row % kStepsPerSegment) / kStepsPerSegment;
  double u = t * SegmentCount() - seg;
  double s = RowLength(static_cast<size_t>(row)) + SpeedIntegral(seg, u0, u);
  return std::clamp(s / length_, 0.0, 1.0);
}

Vector3 SplineCurve::ForwardAt(double t, Local at) const {
  Vector3 d = CurveDerivative(at);
  if (glm::dot(d, d) > 1e-12f) return glm::normalize(d);
  // The curve stands still here (a Bezier end without handles, a cusp): look at where it goes.
  Vector3 ahead =
      CurvePosition(ToLocal(std::min(1.0, t + 1e-4))) - CurvePosition(ToLocal(std::max(0.0, t - 1e-4)));
  if (glm::dot(ahead, ahead) > 1e-14f) return glm::normalize(ahead);
  return Direction(PositionAt(at.segment + 1) - PositionAt(at.segment), fallbackForward_);
}

void SplineCurve::Evaluate(double percent, SplineSample& out) const {
  percent = ClampPercent(percent);
  out.percent = percent;
  if (points_.empty()) {
    out.position = Vector3(0.0f);
    out.size = 1.0f;
    out.color = Color::White();
    SetFrame(fallbackForward_, fallbackUp_, out);
    return;
  }
  if (points_.size() == 1) {
    const SplinePoint& p = points_[0];
    out.position = p.position;
    out.size = p.size;
    out.color = p.color;
    SetFrame(fallbackForward_, p.normal, out);
    return;
  }
  double t = ParameterAt(percent);
  Local at = ToLocal(t);
  auto i = static_cast<size_t>(at.segment);
  const SplinePoint& a = points_[i];
  const SplinePoint& b = points_[i + 1 == points_.size() ? 0 : i + 1];  // a closed spline's last segment
  out.position = CurvePosition(at);
  out.size = a.size + (b.size - a.size) * at.u;
  out.color = Color::LerpUnclamped(a.color, b.color, at.u);
  SetFrame(ForwardAt(t, at), glm::mix(a.normal, b.normal, at.u), out);
}

Vector3 SplineCurve::EvaluatePosition(double percent) const {
  if (points_.empty()) return Vector3(0.0f);
  if (points_.size() == 1) return points_[0].position;
  return CurvePosition(ToLocal(ParameterAt(ClampPercent(percent))));
}

double SplineCurve::Project(const Vector3& point, double from, double to) const {
  from = ClampPercent(from);
  to = ClampPercent(to);
  if (from > to) std::swap(from, to);
  if (SegmentCount() == 0) return from;

  double t0 = ParameterAt(from), t1 = ParameterAt(to);
  auto distance2 = [&](double t) {
    Vector3 d = CurvePosition(ToLocal(t)) - point;
    return glm::dot(d, d);
  };
  // The ends are candidates of their own.
  double bestT = t0;
  float best = distance2(t0);
  if (float d = distance2(t1); d < best) {
    best = d;
    bestT = t1;
  }
  int rows = static_cast<int>(RowCount()) - 1;
  auto first = static_cast<size_t>(std::ceil(t0 * rows / kProjectStride));
  auto last = std::min(static_cast<size_t>(t1 * rows / kProjectStride), tablePositions_.size() - 1);
  if (first > last) return ProjectResult(point, bestT, best, from, to);

  auto sampleDistance = [&](size_t i) { return Vec3::Distance(tablePositions_[i], point); };
  auto sampleT = [rows](size_t i) { return static_cast<double>(i * kProjectStride) / rows; };
  // The nearest point between a sample's neighbours.
  auto refine = [&](size_t sample) {
    double step = static_cast<double>(kProjectStride) / rows;
    double t =
        NearestBetween(point, std::max(t0, sampleT(sample) - step), std::min(t1, sampleT(sample) + step));
    if (float d = distance2(t); d < best) {
      best = d;
      bestT = t;
    }
  };
  size_t firstBox = first / kSamplesPerBox,
         lastBox = std::min(last / kSamplesPerBox, sampleBoxes_.size() - 1);
  auto boxSamples = [&](size_t box) {
    return std::pair{std::max(first, box * kSamplesPerBox), std::min(last, (box + 1) * kSamplesPerBox)};
  };

  // 1. The nearest sample: its box first, for a tight bound, then only the boxes that could beat it.
  size_t nearestBox = firstBox, nearestSample = first;
  float nearestBound = INFINITY, nearest = INFINITY;
  std::vector<float> bounds(lastBox - firstBox + 1);  // squared distance to each box, read thrice
  for (size_t b = firstBox; b <= lastBox; ++b) {
    float bound = bounds[b - firstBox] = sampleBoxes_[b].SqrDistance(point);
    if (bound < nearestBound) {
      nearestBound = bound;
      nearestBox = b;
    }
  }
  auto scan = [&](size_t box) {
    auto [lo, hi] = boxSamples(box);
    for (size_t i = lo; i <= hi; ++i) {
      Vector3 d = tablePositions_[i] - point;
      if (float d2 = glm::dot(d, d); d2 < nearest) {
        nearest = d2;
        nearestSample = i;
      }
    }
  };
  scan(nearestBox);
  for (size_t b = firstBox; b <= lastBox; ++b)
    if (b != nearestBox && bounds[b - firstBox] < nearest) scan(b);
  refine(nearestSample);

  // 2. Another stretch of the curve (the far leg of a hairpin) can pass nearer between its samples
  // than any sample shows. Within a sample's neighbours the curve stays within their arc length of
  // it, so only the local minima among the samples that this bound cannot rule out are refined.
  float bestDistance = std::sqrt(best);
  float reach = bestDistance + maxSampleReach_;
  for (size_t b = firstBox; b <= lastBox; ++b) {
    if (bounds[b - firstBox] >= reach * reach) continue;
    auto [lo, hi] = boxSamples(b);
    for (size_t i = lo; i <= hi; ++i) {
      if (i == nearestSample) continue;
      size_t row = i * kProjectStride;
      double before = i > 0 ? RowLength(row) - RowLength(row - kProjectStride) : 0.0;
      double after =
          row + kProjectStride < RowCount() ? RowLength(row + kProjectStride) - RowLength(row) : 0.0;
      float di = sampleDistance(i);
      if (di - static_cast<float>(std::max(before, after)) >= bestDistance) continue;
      if ((i > first && sampleDistance(i - 1) < di) || (i < last && sampleDistance(i + 1) < di)) continue;
      refine(i);
      bestDistance = std::sqrt(best);
    }
  }
  return ProjectResult(point, bestT, best, from, to);
}

double SplineCurve::NearestBetween(const Vector3& point, double lo, double hi) const {
  auto distance2 = [&](double t) {
    Vector3 d = CurvePosition(ToLocal(t)) - point;
    return glm::dot(d, d);
  };
  // Golden-section search: the distance has one minimum this close to a sample.
  constexpr double kGolden = 0.6180339887498949;
  double a = hi - kGolden * (hi - lo), b = lo + kGolden * (hi - lo);
  float da = distance2(a), db = distance2(b);
  for (int i = 0; i < 40 && hi - lo > 1e-12; ++i) {
    if (da < db) {
      hi = b;
      b = a;
      db = da;
      a = hi - kGolden * (hi - lo);
      da = distance2(a);
    } else {
      lo = a;
      a = b;
      da = db;
      b = lo + kGolden * (hi - lo);
      db = distance2(b);
    }
  }
  return 0.5 * (lo + hi);
}

double SplineCurve::ProjectResult(const Vector3& point, double bestT, float best, double from,
                                  double to) const {
  // An end that is as near as the search result is the answer itself, exactly (a follower placed
  // there then counts as arrived).
  auto endNearest = [&](double percent) {
    Vector3 d = EvaluatePosition(percent) - point;
    return glm::dot(d, d) <= best;
  };
  if (endNearest(to)) return to;
  if (endNearest(from)) return from;
  return std::clamp(PercentAtParameter(bestT), from, to);
}

double SplineCurve::CalculateLength(double from, double to) const {
  return std::fabs(ClampPercent(to) - ClampPercent(from)) * length_;
}

double SplineCurve::Travel(double from, double distance, SplineDirection direction) const {
  from = ClampPercent(from);
  if (length_ <= 0.0 || !std::isfinite(distance)) return from;
  double delta = distance / length_;
  return std::clamp(direction == SplineDirection::Forward ? from + delta : from - delta, 0.0, 1.0);
}

}  // namespace engine
