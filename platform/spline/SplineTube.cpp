#include "platform/spline/SplineTube.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/spline/MeshBuilder.h"

namespace engine {

void SplineTube::Describe(Fields<SplineTube>& f) {
  f.Field("spline", &SplineTube::spline)
      .Field("sides", &SplineTube::sides)
      .Field("segments", &SplineTube::segments)
      .Field("size", &SplineTube::size)
      .Field("clipFrom", &SplineTube::clipFrom)
      .Field("clipTo", &SplineTube::clipTo)
      .Method("Rebuild", &SplineTube::Rebuild)
      .Method("RebuildImmediate", &SplineTube::RebuildImmediate);
}

void SplineTube::Generate(const SplineComputer& s, MeshBuilder& out) {
  auto [from, to] = ClipRange(clipFrom, clipTo);
  // Bounded so a bad value in the data cannot ask for millions of vertices.
  int ringSides = std::clamp(sides, 3, 256);
  int stations = std::clamp(segments, 1, 4096) + 1;
  if (to > from) {
    const Transform* own = GetTransform();
    SplineSample sample;
    for (int k = 0; k < stations; ++k) {
      double along = static_cast<double>(k) / (stations - 1);
      double percent = from + (to - from) * along;
      s.Evaluate(percent, sample);
      float radius = sample.size * size;
      // One extra vertex closes the ring, so the texture's seam has a u of 0 and of 1.
      for (int j = 0; j <= ringSides; ++j) {
        float angle = 2.0f * Mathf::PI * static_cast<float>(j) / ringSides;
        Vector3 dir = sample.right * std::cos(angle) + sample.up * std::sin(angle);
        Vector3 world = sample.position + dir * radius;
        Vector3 position = own ? own->InverseTransformPoint(world) : world;
        Vector3 normal = own ? own->InverseTransformDirection(dir) : dir;
        out.Add(position, normal, Vector2(static_cast<float>(j) / ringSides, static_cast<float>(along)),
                percent, sample.color);
      }
    }
    // Going round from right to up while the stations go forward, (a, c, b) faces outward.
    std::vector<uint32_t>& tris = out.Triangles(0);
    auto ring = static_cast<uint32_t>(ringSides + 1);
    for (int k = 0; k + 1 < stations; ++k)
      for (int j = 0; j < ringSides; ++j) {
        uint32_t a = static_cast<uint32_t>(k) * ring + static_cast<uint32_t>(j);
        uint32_t b = a + ring, c = a + 1, d = b + 1;
        tris.insert(tris.end(), {a, c, b, c, d, b});
      }
  }
}

}  // namespace engine
