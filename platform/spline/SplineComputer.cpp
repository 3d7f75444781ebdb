#include "platform/spline/SplineComputer.h"

#include "platform/core/GameObject.h"
#include "platform/spline/SplineUpdater.h"

namespace engine {

void SplineComputer::Describe(Fields<SplineComputer>& f) {
  // "type" names the component in scene data, so the curve type goes by "splineType".
  f.Field("splineType", &SplineComputer::type_)
      .Field("closed", &SplineComputer::closed_)
      .Field("space", &SplineComputer::space_)
      .Field("points", &SplineComputer::points_)
      .Method("Rebuild", &SplineComputer::Rebuild)
      .Method("RebuildImmediate", &SplineComputer::RebuildImmediate);
}

void SplineComputer::SetType(SplineType type) {
  type_ = type;
  Rebuild();
}

void SplineComputer::SetClosed(bool closed) {
  closed_ = closed;
  Rebuild();
}

void SplineComputer::SetSpace(SplineSpace space) {
  if (space == space_) return;
  std::vector<SplinePoint> world = GetPoints(SplineSpace::World);
  space_ = space;
  SetPoints(std::move(world), SplineSpace::World);
}

SplinePoint SplineComputer::Convert(const SplinePoint& p, SplineSpace from, SplineSpace to) const {
  // Points of a world-space spline are the same in both spaces: "local" only means something
  // for a spline stored relative to its transform.
  if (from == to || space_ == SplineSpace::World || !GetTransform()) return p;
  const Transform& t = *GetTransform();
  SplinePoint out = p;
  if (to == SplineSpace::World) {
    out.position = t.TransformPoint(p.position);
    out.normal = t.TransformDirection(p.normal);
    out.tangent = t.TransformVector(p.tangent);
    out.tangent2 = t.TransformVector(p.tangent2);
  } else {
    out.position = t.InverseTransformPoint(p.position);
    out.normal = t.InverseTransformDirection(p.normal);
    out.tangent = t.InverseTransformVector(p.tangent);
    out.tangent2 = t.InverseTransformVector(p.tangent2);
  }
  return out;
}

SplinePoint SplineComputer::GetPoint(int index, SplineSpace in) const {
  if (index < 0 || index >= PointCount()) return SplinePoint();
  return Convert(points_[static_cast<size_t>(index)], space_, in);
}

std::vector<SplinePoint> SplineComputer::GetPoints(SplineSpace in) const {
  std::vector<SplinePoint> out;
  out.reserve(points_.size());
  for (const SplinePoint& p : points_) out.push_back(Convert(p, space_, in));
  return out;
}

void SplineComputer::SetPoint(int index, const SplinePoint& point, SplineSpace in) {
  if (index < 0 || index >= PointCount()) return;
  points_[static_cast<size_t>(index)] = Convert(point, in, space_);
  Rebuild();
}

void SplineComputer::SetPoints(std::vector<SplinePoint> points, SplineSpace in) {
  for (SplinePoint& p : points) p = Convert(p, in, space_);
  points_ = std::move(points);
  Rebuild();
}

void SplineComputer::AddPoint(const SplinePoint& point, SplineSpace in) {
  points_.push_back(Convert(point, in, space_));
  Rebuild();
}

void SplineComputer::Rebuild() {
  curveDirty_ = true;
  if (SplineUpdater* updater = SplineUpdater::Get()) updater->ScheduleRebuild(this);
}

void SplineComputer::RebuildImmediate() {
  curveDirty_ = true;
  Curve();
  ++version_;
  if (SplineUpdater* updater = SplineUpdater::Get()) updater->NotifyUsers(this);
}

const SplineCurve& SplineComputer::Curve() const {
  const Transform* t = GetTransform();
  // The transform matters to a local-space spline, and to a world-space one only while it has too
  // few points to have an orientation of its own (it then answers with the object's).
  bool followsTransform = t && (space_ == SplineSpace::Local || points_.size() < 2);
  uint64_t transformVersion = followsTransform ? t->WorldVersion() : 0;
  if (!curveDirty_ && transformVersion == builtTransformVersion_) return curve_;
  if (curveDirty_) distortedCurveValid_ = localCurveValid_ = false;

  if (space_ == SplineSpace::Local && t) {
    // Measured once per edit in local space; moving, turning or uniformly scaling the object only
    // moves that curve. A distorting transform changes the lengths unevenly: measure anew.
    const Matrix4x4& m = t->LocalToWorldMatrix();
    if (float k = SplineCurve::SimilarityScale(m); k > 0.0f) {
      if (!localCurveValid_) {
        localCurve_.Build(points_, type_, closed_);
        localCurveValid_ = true;
      }
      curve_ = localCurve_;
      curve_.Transform(m, k);
    } else {
      // A distorting transform is measured in the world, but only when the distortion itself
      // changed: a limb's widening holds for many steps while the limb moves and turns, and what
      // separates its transform from the one measured is then again shape-keeping. Fewer than two
      // points orient by the object's own axes, which that shortcut would bend.
      float shift = 0.0f;  // the scale of the move since the measure, 0 when it is not one
      Matrix4x4 relative(1.0f);
      if (distortedCurveValid_ && points_.size() >= 2) {
        relative = m * glm::inverse(distortedMatrix_);
        shift = SplineCurve::SimilarityScale(relative);
      }
      if (shift <= 0.0f) {
        distortedCurve_.Build(GetPoints(SplineSpace::World), type_, closed_, t->Forward(), t->Up());
        distortedMatrix_ = m;
        distortedCurveValid_ = true;
        curve_ = distortedCurve_;
      } else {
        curve_ = distortedCurve_;
        curve_.Transform(relative, shift);
      }
    }
  } else {
    curve_.Build(points_, type_, closed_, t ? t->Forward() : Vec3::forward, t ? t->Up() : Vec3::up);
  }
  curveDirty_ = false;
  builtTransformVersion_ = transformVersion;
  return curve_;
}

void SplineComputer::Evaluate(double percent, SplineSample& out) const {
  Curve().Evaluate(percent, out);
  if (points_.empty() && GetTransform()) out.position = GetTransform()->Position();
}

SplineSample SplineComputer::Evaluate(double percent) const {
  SplineSample s;
  Evaluate(percent, s);
  return s;
}

Vector3 SplineComputer::EvaluatePosition(double percent) const {
  if (points_.empty() && GetTransform()) return GetTransform()->Position();
  return Curve().EvaluatePosition(percent);
}

SplineSample SplineComputer::Project(const Vector3& point, double from, double to) const {
  return Evaluate(Curve().Project(point, from, to));
}

double SplineComputer::CalculateLength(double from, double to) const {
  return Curve().CalculateLength(from, to);
}

double SplineComputer::Travel(double from, double distance, SplineDirection direction) const {
  return Curve().Travel(from, distance, direction);
}

}  // namespace engine
