#pragma once
// SplineComputer: a spline as a component. Its control points live in world space or in the space
// of its own transform (local: moving the object moves the spline). Every query answers in world
// space, by percent of the arc length (see Spline.h). Moving, turning or uniformly scaling a
// local-space spline's object is cheap; a change of its non-uniform scale (or skew) makes the next
// query measure it anew, and moving or turning it under an unchanged one is cheap again.
// Queries build lazily, so call them from the main thread (or once there before handing the
// spline to worker threads).
//
// Editing points (SetPoint, SetPoints, AddPoint, SetType, ...) is seen by queries at once; the users
// of the spline (followers, meshes) hear of it at the end of the frame, or at once through
// RebuildImmediate().

#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/spline/Spline.h"

namespace engine {

enum class SplineSpace { World, Local };
ENGINE_ENUM_NAMES(SplineSpace, "World", "Local")

class SplineComputer : public Behaviour {
 public:
  static void Describe(Fields<SplineComputer>& f);

  SplineType Type() const { return type_; }
  void SetType(SplineType type);
  bool IsClosed() const { return closed_; }
  void SetClosed(bool closed);
  SplineSpace GetSpace() const { return space_; }
  // Keeps the spline where it is in the world and stores its points in the new space.
  void SetSpace(SplineSpace space);

  int PointCount() const { return static_cast<int>(points_.size()); }
  // Points read and written in either space (the default is world space).
  SplinePoint GetPoint(int index, SplineSpace in = SplineSpace::World) const;
  std::vector<SplinePoint> GetPoints(SplineSpace in = SplineSpace::World) const;
  // An index out of range is ignored.
  void SetPoint(int index, const SplinePoint& point, SplineSpace in = SplineSpace::World);
  void SetPoints(std::vector<SplinePoint> points, SplineSpace in = SplineSpace::World);
  void AddPoint(const SplinePoint& point, SplineSpace in = SplineSpace::World);

  // Tells the users at the end of this frame that the spline changed.
  void Rebuild();
  // Rebuilds now and tells the users now.
  void RebuildImmediate();
  // Grows each time the users are told of a change.
  uint64_t Version() const { return version_; }

  // Queries, in world space. A spline without points answers with the object's own position and
  // orientation; one point answers with that point.
  void Evaluate(double percent, SplineSample& out) const;
  SplineSample Evaluate(double percent) const;
  Vector3 EvaluatePosition(double percent) const;
  // The sample nearest `point` between two percents.
  SplineSample Project(const Vector3& point, double from = 0.0, double to = 1.0) const;
  double CalculateLength(double from = 0.0, double to = 1.0) const;
  double Travel(double from, double distance, SplineDirection direction = SplineDirection::Forward) const;
  // The curve itself, current with the points and the transform.
  const SplineCurve& Curve() const;

 private:
  SplinePoint Convert(const SplinePoint& p, SplineSpace from, SplineSpace to) const;

  SplineType type_ = SplineType::CatmullRom;
  bool closed_ = false;
  SplineSpace space_ = SplineSpace::World;
  std::vector<SplinePoint> points_;

  mutable SplineCurve curve_;  // in world space: what every query reads
  // Local-space splines: measured per edit (when first asked for after it, as a spline that stays
  // distorted never reads it), moved with the object.
  mutable SplineCurve localCurve_;
  mutable bool localCurveValid_ = false;
  // Local-space splines under a distorting transform: measured in the world at distortedMatrix_.
  mutable SplineCurve distortedCurve_;
  mutable Matrix4x4 distortedMatrix_{1.0f};
  mutable bool distortedCurveValid_ = false;
  mutable bool curveDirty_ = true;
  mutable uint64_t builtTransformVersion_ = 0;
  uint64_t version_ = 0;
};

}  // namespace engine
