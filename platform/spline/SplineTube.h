#pragma once
// SplineTube: the limb tube, a ring of `sides` vertices at each of `segments + 1` stations along a
// clip range of the spline, radius = sample size x `size`, facing outward. Like SplineMesh, every
// vertex carries its spline percent in uv2 for the rope shader's clip, and the result goes to the
// object's mesh receivers.

#include "platform/spline/MeshGenerator.h"

namespace engine {

class SplineTube : public MeshGenerator {
 public:
  int sides = 8;
  int segments = 32;
  float size = 1.0f;
  double clipFrom = 0.0;
  double clipTo = 1.0;

  static void Describe(Fields<SplineTube>& f);

 protected:
  void Generate(const SplineComputer& s, MeshBuilder& out) override;
};

}  // namespace engine
