#include "platform/core/Geometry.h"

namespace engine {

Bounds Bounds::Transformed(const Matrix4x4& m) const {
  // Arvo's method: the new extents are |M| * extents.
  Vector3 c = MultiplyPoint(m, center);
  Vector3 e(0.0f);
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 3; ++col) e[row] += std::fabs(m[col][row]) * extents[col];
  Bounds b;
  b.center = c;
  b.extents = e;
  return b;
}

}  // namespace engine
