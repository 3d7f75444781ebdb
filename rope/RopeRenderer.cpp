#include "rope/RopeRenderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <type_traits>

#include "platform/core/Runtime.h"
#include "platform/jobs/JobSystem.h"
#include "rope/TubeQueue.h"

using namespace engine;

namespace game {

namespace {

constexpr int kRing = RopeRenderer::SIDES + 1;

// Normalising a zero vector would give NaN and poison the whole tube; fall back to a fixed axis.
Vector3 SafeNormalize(const Vector3& v, const Vector3& fallback) {
  float len = glm::length(v);
  return len > 1e-12f ? v / len : fallback;
}

// The four points of the segment of the curve at t in [0, 1], and t's place u in it.
struct RopeSegment {
  Vector3 p0, p1, p2, p3;
  float u;
};

RopeSegment SegmentAt(const NativeArray<Vector3>& points, float t) {
  int n = points.Length();
  t = Mathf::Clamp01(t);
  float x = t * static_cast<float>(n - 1);
  int k = static_cast<int>(std::floor(x));
  const Vector3* c = points.data();
  auto at = [&](int j) { return c[Mathf::Clamp(j, 0, n - 1)]; };
  return {at(k - 1), at(k), at(k + 1), at(k + 2), x - static_cast<float>(k)};
}

Vector3 CatmullRom(const RopeSegment& g) {
  float u = g.u, u2 = u * u, u3 = u2 * u;
  return 0.5f * (2.0f * g.p1 + (g.p2 - g.p0) * u + (2.0f * g.p0 - 5.0f * g.p1 + 4.0f * g.p2 - g.p3) * u2 +
                 (-g.p0 + 3.0f * g.p1 - 3.0f * g.p2 + g.p3) * u3);
}

// d position / d u: the curve's direction, from the same segment as its position.
Vector3 CatmullRomDerivative(const RopeSegment& g) {
  float u = g.u;
  return 0.5f * ((g.p2 - g.p0) + (2.0f * g.p0 - 5.0f * g.p1 + 4.0f * g.p2 - g.p3) * (2.0f * u) +
                 (-g.p0 + 3.0f * g.p1 - 3.0f * g.p2 + g.p3) * (3.0f * u * u));
}

// Samples per batch of a job: a ring is a few dozen operations, so a batch needs a good share of
// the tube before handing it to another thread pays for the hand-over.
constexpr int kSamplesPerBatch = 16;

// fn(i) for i in [0, count): on the job pool, or at once on this thread (the handle then complete).
template <class F>
JobHandle SampleLoop(bool pooled, int count, F&& fn, JobHandle dependency = {}) {
  if (pooled) return Jobs::ParallelFor(count, kSamplesPerBatch, std::forward<F>(fn), std::move(dependency));
  // A copy of its own, as the job would hold: through a reference every store into the meshes could
  // alias the captures, and each vertex would reload them.
  std::decay_t<F> body(std::forward<F>(fn));
  for (int i = 0; i < count; ++i) body(i);
  return {};
}

}  // namespace

Vector3 EvaluateRopeSpline(const NativeArray<Vector3>& points, float t) {
  return CatmullRom(SegmentAt(points, t));
}

Vector4 EvaluateRopeColor(const NativeArray<Vector4>& colors, float q) {
  int m = colors.Length();
  if (m == 0) return Vector4(1.0f);
  const Vector4* c = colors.data();  // k below stays in [0, m - 2]
  if (m == 1) return c[0];
  q = Mathf::Clamp01(q);
  float x = q * static_cast<float>(m - 1);
  int k = std::min(static_cast<int>(std::floor(x)), m - 2);
  return c[k] + (c[k + 1] - c[k]) * (x - static_cast<float>(k));
}

void RopeRenderer::Awake() {
  _meshFilter = GetComponent<MeshFilter>();
  targetMesh = std::make_shared<Mesh>();
  targetMesh->name = "Rope";
  if (_meshFilter) _meshFilter->SetMesh(targetMesh);
}

void RopeRenderer::Dispose() {
  if (Runtime* rt = Runtime::Current()) rt->Service<TubeQueue>().Cancel(*this);
  ReleaseTube();
}

void RopeRenderer::ReleaseTube() {
  layoutSamples_ = 0;
  if (!targetMesh) return;
  // An idle pooled rope keeps no tube: its storage goes with its contents.
  Mesh& mesh = *targetMesh;
  mesh.Clear();
  mesh.vertices.shrink_to_fit();
  mesh.normals.shrink_to_fit();
  mesh.uv.shrink_to_fit();
  mesh.colors.shrink_to_fit();
}

bool RopeRenderer::HoldsTube() const {
  return targetMesh && targetMesh->vertices.capacity() > 0;
}

void RopeRenderer::PrepareLayout(Mesh& mesh, int samples) {
  auto vertices = static_cast<size_t>(kRing * samples);
  auto indices = static_cast<size_t>(SIDES * 6 * (samples - 1));
  if (layoutSamples_ == samples && mesh.vertices.size() == vertices && mesh.normals.size() == vertices &&
      mesh.uv.size() == vertices && mesh.colors.size() == vertices && mesh.SubMeshCount() == 1 &&
      mesh.GetTriangles().size() == indices)
    return;
  mesh.vertices.resize(vertices);
  mesh.normals.resize(vertices);
  mesh.colors.resize(vertices);
  mesh.uv.resize(vertices);
  const float last = static_cast<float>(samples - 1);
  for (int i = 0; i < samples; ++i)
    for (int j = 0; j < kRing; ++j)
      mesh.uv[static_cast<size_t>(i * kRing + j)] =
          Vector2(static_cast<float>(j) / SIDES, static_cast<float>(i) / last);
  std::vector<uint32_t> triangles(indices);
  for (int i = 0; i + 1 < samples; ++i) {
    for (int k = 0; k < SIDES; ++k) {
      auto base = static_cast<uint32_t>(i * kRing + k);
      uint32_t next = base + kRing;
      uint32_t* at = triangles.data() + 36 * i + 6 * k;
      at[0] = base;
      at[1] = next;
      at[2] = base + 1;
      at[3] = base + 1;
      at[4] = next;
      at[5] = next + 1;
    }
  }
  mesh.SetSubMeshCount(1);
  mesh.SetTriangles(std::move(triangles), 0, false);
  layoutSamples_ = samples;
}

void RopeRenderer::UpdateMesh(NativeArray<Vector3>& controlPoints, NativeArray<Vector4>& controlColors) {
  if (controlPoints.Length() < 2) return;
  // This rebuild is newer than one queued earlier in the frame, which must not draw over it.
  if (Runtime* rt = Runtime::Current()) rt->Service<TubeQueue>().Cancel(*this);
  BuildTubes({{this, &controlPoints, &controlColors, _radius()}});
  controlPoints.Dispose();
  controlColors.Dispose();
}

namespace {

// What the sampling job hands the ring job: a sample's point and its frame.
struct TubeSample {
  Vector3 point, tangent, normal;
};

// Where the ring job reads and writes one tube.
struct TubeOut {
  const NativeArray<Vector3>* points;
  const NativeArray<Vector4>* colors;
  float radius;
  Vector3* vertices;
  Vector3* normals;
  Color* colours;
};

}  // namespace

void RopeRenderer::BuildTubes(const std::vector<Tube>& tubes) {
  if (tubes.empty()) return;
  // Fewer than two samples have no length to divide; the setting is read as at least two.
  const int samples = std::max(2, SAMPLE_COUNT);
  const float last = static_cast<float>(samples - 1);
  std::vector<TubeOut> out;
  out.reserve(tubes.size());
  for (const Tube& t : tubes) {
    RopeRenderer& r = *t.rope;
    if (!r.targetMesh) r.targetMesh = std::make_shared<Mesh>();
    Mesh& mesh = *r.targetMesh;
    r.PrepareLayout(mesh, samples);
    out.push_back(
        {t.points, t.colors, t.radius, mesh.vertices.data(), mesh.normals.data(), mesh.colors.data()});
  }
  // Every ring turns through the same angles: take their cosines and sines once per build.
  std::array<float, kRing> cosines{};
  std::array<float, kRing> sines{};
  for (int j = 0; j < kRing; ++j) {
    float a = (static_cast<float>(j) / SIDES) * 3.14159265358979f * 2.0f;
    cosines[static_cast<size_t>(j)] = static_cast<float>(std::cos(static_cast<double>(a)));
    sines[static_cast<size_t>(j)] = static_cast<float>(std::sin(static_cast<double>(a)));
  }
  // Sample g is sample g % samples of tube g / samples: every tube has the same sample count.
  const int total = samples * static_cast<int>(out.size());
  std::vector<TubeSample> frames(static_cast<size_t>(total));
  const TubeOut* tube = out.data();
  TubeSample* frame = frames.data();
  const bool pooled = total >= MIN_POOLED_SAMPLES;
  JobHandle sampled = SampleLoop(pooled, total, [tube, frame, samples, last](int g) {
    const TubeOut& t = tube[g / samples];
    RopeSegment seg = SegmentAt(*t.points, static_cast<float>(g % samples) / last);
    Vector3 tangent = SafeNormalize(CatmullRomDerivative(seg), Vec3::forward);
    Vector3 side(-tangent.z, 0.0f, tangent.x);  // cross(T, up)
    // A vertical tangent has no sideways direction against up; take it against forward instead.
    if (glm::dot(side, side) < 0.0001f) side = Vector3(tangent.y, -tangent.x, 0.0f);
    frame[g] = {CatmullRom(seg), tangent, SafeNormalize(side, Vec3::right)};
  });
  // The lambda holds copies, as the stores into the meshes could otherwise alias them and every
  // vertex would reload the pointers and the angles.
  JobHandle rings = SampleLoop(
      pooled, total,
      [tube, frame, samples, last, cosines, sines](int g) {
        const TubeOut& t = tube[g / samples];
        const int i = g % samples;
        const TubeSample& f = frame[g];
        // The tangent and the side axis are unit and perpendicular, so their cross is unit too and
        // each ring direction below is already a unit normal.
        Vector3 b = glm::cross(f.tangent, f.normal);
        Color colour = Color::FromVector4(EvaluateRopeColor(*t.colors, static_cast<float>(i) / last));
        for (int j = 0; j < kRing; ++j) {
          Vector3 normal = b * cosines[static_cast<size_t>(j)] + f.normal * sines[static_cast<size_t>(j)];
          int v = i * kRing + j;
          t.vertices[v] = f.point + normal * t.radius;
          t.normals[v] = normal;
          t.colours[v] = colour;
        }
      },
      sampled);
  rings.Complete();
  for (const Tube& t : tubes) {
    RopeRenderer& r = *t.rope;
    r.targetMesh->RecalculateBounds();
    r.targetMesh->MarkModified();
    if (r._meshFilter) r._meshFilter->SetMesh(r.targetMesh);
  }
}

void RopeRenderer::Describe(engine::Fields<RopeRenderer>& f) {
  f.Field("radius", &RopeRenderer::radius);
}

}  // namespace game
