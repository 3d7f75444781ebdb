#include "rope/RopeRenderer.h"

#include <array>
#include <cmath>

#include "platform/jobs/JobSystem.h"

using namespace engine;

namespace game {

namespace {

constexpr int kRing = RopeRenderer::SIDES + 1;

// Normalising a zero vector would give NaN and poison the whole tube; fall back to a fixed axis.
Vector3 SafeNormalize(const Vector3& v, const Vector3& fallback) {
  float len = glm::length(v);
  return len > 1e-12f ? v / len : fallback;
}

Vector3 CatmullRom(float u, const Vector3& p0, const Vector3& p1, const Vector3& p2, const Vector3& p3) {
  float u2 = u * u;
  float u3 = u2 * u;
  return 0.5f * (2.0f * p1 + (p2 - p0) * u + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * u2 +
                 (-p0 + 3.0f * p1 - 3.0f * p2 + p3) * u3);
}

Vector3 CalculateTangent(const NativeArray<Vector3>& points, float t) {
  Vector3 ahead = EvaluateRopeSpline(points, Mathf::Clamp01(t + 0.001f));
  Vector3 behind = EvaluateRopeSpline(points, Mathf::Clamp01(t - 0.001f));
  return SafeNormalize(ahead - behind, Vec3::forward);
}

}  // namespace

Vector3 EvaluateRopeSpline(const NativeArray<Vector3>& points, float t) {
  int n = points.Length();
  t = Mathf::Clamp01(t);
  float x = t * static_cast<float>(n - 1);
  int k = static_cast<int>(std::floor(x));
  float u = x - static_cast<float>(k);
  const Vector3* c = points.data();
  auto at = [&](int j) { return c[Mathf::Clamp(j, 0, n - 1)]; };
  return CatmullRom(u, at(k - 1), at(k), at(k + 1), at(k + 2));
}

Vector4 EvaluateRopeColor(const NativeArray<Vector4>& colors, float q) {
  int m = colors.Length();
  if (m == 0) return Vector4(1.0f);
  if (m == 1) return colors[0];
  q = Mathf::Clamp01(q);
  float x = q * static_cast<float>(m - 1);
  int k = std::min(static_cast<int>(std::floor(x)), m - 2);
  return colors[k] + (colors[k + 1] - colors[k]) * (x - static_cast<float>(k));
}

void RopeRenderer::Awake() {
  _meshFilter = GetComponent<MeshFilter>();
  targetMesh = std::make_shared<Mesh>();
  targetMesh->name = "Rope";
  if (_meshFilter) _meshFilter->SetMesh(targetMesh);
  AllocateArrays();
}

void RopeRenderer::AllocateArrays() {
  int s = SAMPLE_COUNT;
  vertexBuffer = NativeArray<Vector3>(kRing * s, Allocator::Persistent);
  normals = NativeArray<Vector3>(kRing * s, Allocator::Persistent);
  UVs = NativeArray<Vector2>(kRing * s, Allocator::Persistent);
  triangles = NativeArray<int>(SIDES * 6 * (s - 1), Allocator::Persistent);
  vertexColors = NativeArray<Vector4>(kRing * s, Allocator::Persistent);
}

void RopeRenderer::Dispose() {
  if (targetMesh) targetMesh->Clear();
  vertexBuffer.Dispose();
  normals.Dispose();
  UVs.Dispose();
  triangles.Dispose();
  vertexColors.Dispose();
}

void RopeRenderer::UpdateMesh(NativeArray<Vector3>& controlPoints, NativeArray<Vector4>& controlColors) {
  if (controlPoints.Length() < 2) return;
  Dispose();
  AllocateArrays();
  GenerateMesh(controlPoints, controlColors);
  controlColors.Dispose();

  if (!targetMesh) targetMesh = std::make_shared<Mesh>();
  Mesh& mesh = *targetMesh;
  mesh.vertices.assign(vertexBuffer.begin(), vertexBuffer.end());
  mesh.normals.assign(normals.begin(), normals.end());
  mesh.uv.assign(UVs.begin(), UVs.end());
  mesh.colors.clear();
  mesh.colors.reserve(static_cast<size_t>(vertexColors.Length()));
  for (const Vector4& c : vertexColors) mesh.colors.push_back(Color::FromVector4(c));
  mesh.SetSubMeshCount(1);
  mesh.SetTriangles(std::vector<uint32_t>(triangles.begin(), triangles.end()), 0, true);
  mesh.MarkModified();
  if (_meshFilter) _meshFilter->SetMesh(targetMesh);
}

void RopeRenderer::GenerateMesh(NativeArray<Vector3>& controlPoints,
                                const NativeArray<Vector4>& controlColors) {
  const int s = SAMPLE_COUNT;
  const float last = static_cast<float>(s - 1);
  NativeArray<Vector3> splinePoints(s, Allocator::TempJob);
  NativeArray<Vector3> splineTangents(s, Allocator::TempJob);
  NativeArray<Vector3> splineNormals(s, Allocator::TempJob);

  Vector3* samplePoints = splinePoints.data();
  Vector3* sampleTangents = splineTangents.data();
  Vector3* sampleNormals = splineNormals.data();
  JobHandle sampling = Jobs::ParallelFor(s, 2, [&](int i) {
    float t = static_cast<float>(i) / last;
    samplePoints[i] = EvaluateRopeSpline(controlPoints, t);
    Vector3 tangent = CalculateTangent(controlPoints, t);
    sampleTangents[i] = tangent;
    Vector3 side(-tangent.z, 0.0f, tangent.x);  // cross(T, up)
    // A vertical tangent has no sideways direction against up; take it against forward instead.
    if (glm::dot(side, side) < 0.0001f) side = Vector3(tangent.y, -tangent.x, 0.0f);
    sampleNormals[i] = SafeNormalize(side, Vec3::right);
  });
  sampling.Complete();

  const float tube = _radius();
  // Every ring turns through the same angles: take their cosines and sines once per rebuild.
  std::array<float, kRing> cosines{};
  std::array<float, kRing> sines{};
  for (int j = 0; j < kRing; ++j) {
    float a = (static_cast<float>(j) / SIDES) * 3.14159265358979f * 2.0f;
    cosines[static_cast<size_t>(j)] = static_cast<float>(std::cos(static_cast<double>(a)));
    sines[static_cast<size_t>(j)] = static_cast<float>(std::sin(static_cast<double>(a)));
  }
  Vector3* outVertices = vertexBuffer.data();
  Vector3* outNormals = normals.data();
  Vector2* outUVs = UVs.data();
  Vector4* outColors = vertexColors.data();
  int* outTriangles = triangles.data();
  JobHandle rings = Jobs::ParallelFor(
      s, 2,
      [&](int i) {
        Vector3 p = samplePoints[i];
        Vector3 t = sampleTangents[i];
        Vector3 n = sampleNormals[i];
        Vector3 b = glm::cross(t, n);
        float q = static_cast<float>(i) / last;
        Vector4 colour = EvaluateRopeColor(controlColors, q);
        for (int j = 0; j < kRing; ++j) {
          Vector3 offset = (b * cosines[static_cast<size_t>(j)] + n * sines[static_cast<size_t>(j)]) * tube;
          int v = i * kRing + j;
          outVertices[v] = p + offset;
          outNormals[v] = SafeNormalize(offset, n);
          outUVs[v] = Vector2(static_cast<float>(j) / SIDES, q);
          outColors[v] = colour;
        }
        if (i < s - 1) {
          for (int k = 0; k < SIDES; ++k) {
            int base = i * kRing + k;
            int next = base + kRing;
            int* at = outTriangles + 36 * i + 6 * k;
            at[0] = base;
            at[1] = next;
            at[2] = base + 1;
            at[3] = base + 1;
            at[4] = next;
            at[5] = next + 1;
          }
        }
      },
      sampling);
  rings.Complete();

  controlPoints.Dispose();
  splinePoints.Dispose();
  splineTangents.Dispose();
  splineNormals.Dispose();
}

void RopeRenderer::Describe(engine::Fields<RopeRenderer>& f) {
  f.Field("radius", &RopeRenderer::radius);
}

}  // namespace game
