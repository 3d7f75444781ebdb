/*
 * These tests build tube meshes from control points and colours and compare them with hand-worked
 * geometry, index order and colour blends. The first group drives one rope through Build and reads
 * the result back from its MeshFilter, covering straight, vertical, coincident and one-point
 * input. The later ones compare two routes to the same tube by exact equality: no workers against
 * several, a reused rope against a fresh one, and a joint build against single builds.
 * SAMPLE_COUNT, MIN_POOLED_SAMPLES and the worker count are shared by all ropes, so a test that
 * changes them affects every build that follows until they are set back.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/jobs/JobSystem.h"
#include "platform/render/MeshFilter.h"
#include "rope/RopeRenderer.h"
#include "tests/rope/RopeFixture.h"

using namespace engine;

namespace rope_test {
namespace {

// Gives each test one object carrying both a MeshFilter and a rope, so that what UpdateMesh
// produces can be read through the filter.
class RopeRendererTest : public RopeTest {
 protected:
  void SetUp() override {
    RopeTest::SetUp();
    GameObject* o = GameObject::Create("Rope Spline");
    filter = o->AddComponent<MeshFilter>();
    rope = o->AddComponent<game::RopeRenderer>();
    rope->radius = 0.4f;  // a tube of radius 0.2
  }
  // Copies the points and colours into fresh TempJob arrays on each call, because UpdateMesh takes
  // over and frees the arrays of a tube it builds. The same vectors can therefore be passed to
  // Build again.
  void Build(const std::vector<Vector3>& points, const std::vector<Vector4>& colours) {
    NativeArray<Vector3> p(points, Allocator::TempJob);
    NativeArray<Vector4> c(colours, Allocator::TempJob);
    rope->UpdateMesh(p, c);
  }
  // Looks the mesh up through the filter on each call, so a test sees the latest build rather than
  // a copy taken earlier.
  const Mesh& mesh() const { return *filter->SharedMesh(); }

  MeshFilter* filter = nullptr;
  game::RopeRenderer* rope = nullptr;
};

TEST_F(RopeRendererTest, TubeSizesFollowTheSampleCount) {
  Build({{0, 0, 0}, {0, 0, 5}}, {Vector4(1), Vector4(1)});
  // 75 rings of 7 vertices make 525. The 74 gaps between rings have 6 sides of 2 triangles each,
  // which is 36 indices a gap and 2664 in all.
  EXPECT_EQ(mesh().VertexCount(), 525);
  EXPECT_EQ(mesh().GetTriangles().size(), 2664u);
  game::RopeRenderer::SAMPLE_COUNT = 25;
  EXPECT_EQ(mesh().VertexCount(), 525);  // not rebuilt yet: keeps its size
  Build({{0, 0, 0}, {0, 0, 5}}, {Vector4(1), Vector4(1)});
  // With 25 samples there are 25 * 7 = 175 vertices and 24 * 36 = 864 indices, so both buffers
  // have to shrink.
  EXPECT_EQ(mesh().VertexCount(), 175);
  EXPECT_EQ(mesh().GetTriangles().size(), 864u);
}

TEST_F(RopeRendererTest, TwoPointsGiveAStraightRoundTubeWithASeam) {
  Build({{0, 0, 0}, {0, 0, 6}}, {Vector4(1, 0, 0, 1), Vector4(0, 0, 1, 1)});
  const Mesh& m = mesh();
  // The first, middle and last of the 75 rings. Ring i lies at i / 74 of the way along, so ring 37
  // is expected at z = 3 on this rope of length 6.
  for (int i : {0, 37, 74}) {
    float z = 6.0f * static_cast<float>(i) / 74.0f;
    for (int j = 0; j < 7; ++j) {
      const Vector3& v = m.vertices[static_cast<size_t>(i * 7 + j)];
      EXPECT_NEAR(v.z, z, 1e-4f);
      EXPECT_NEAR(std::hypot(v.x, v.y), 0.2f, 1e-5f);
      // Normals point away from the axis.
      const Vector3& n = m.normals[static_cast<size_t>(i * 7 + j)];
      EXPECT_NEAR(glm::dot(n, glm::normalize(Vector3(v.x, v.y, 0.0f))), 1.0f, 1e-4f);
    }
    // The seventh vertex of a ring repeats the position of the first but carries u = 1 instead of
    // 0. Sharing one vertex would make the last side run its texture backwards from 5/6 to 0.
    EXPECT_NEAR(
        glm::distance(m.vertices[static_cast<size_t>(i * 7)], m.vertices[static_cast<size_t>(i * 7 + 6)]),
        0.0f, 1e-5f);
    EXPECT_FLOAT_EQ(m.uv[static_cast<size_t>(i * 7)].x, 0.0f);
    EXPECT_FLOAT_EQ(m.uv[static_cast<size_t>(i * 7 + 6)].x, 1.0f);
    EXPECT_NEAR(m.uv[static_cast<size_t>(i * 7)].y, static_cast<float>(i) / 74.0f, 1e-6f);
  }
  // Colours blend along the rope.
  EXPECT_NEAR(m.colors[0].r, 1.0f, 1e-5f);
  // Ring 37 is exactly halfway, so red (1, 0, 0) and blue (0, 0, 1) each contribute 0.5.
  // Multiplying by 7 turns a ring number into the index of its first vertex.
  EXPECT_NEAR(m.colors[37 * 7].r, 0.5f, 1e-5f);
  EXPECT_NEAR(m.colors[37 * 7].b, 0.5f, 1e-5f);
  EXPECT_NEAR(m.colors[74 * 7].b, 1.0f, 1e-5f);
}

TEST_F(RopeRendererTest, SegmentsAreTwoTrianglesPerSideInRingOrder) {
  Build({{0, 0, 0}, {0, 0, 6}}, {Vector4(1), Vector4(1)});
  const auto& t = mesh().GetTriangles();
  std::vector<uint32_t> first(t.begin(), t.begin() + 6);
  // Side 0 joins vertices 0 and 1 of the first ring to 7 and 8 of the next. Both triangles share
  // the diagonal from 1 to 7.
  EXPECT_EQ(first, (std::vector<uint32_t>{0, 7, 1, 1, 7, 8}));
  // Skips 73 whole segments of 36 indices, then the first 5 sides of 6 indices in the last one.
  // The side starts at vertex 73 * 7 + 5 = 516 and its highest index is 524, the last vertex of
  // the tube.
  std::vector<uint32_t> lastSide(t.begin() + 36 * 73 + 30, t.begin() + 36 * 74);
  uint32_t b = 73 * 7 + 5;
  EXPECT_EQ(lastSide, (std::vector<uint32_t>{b, b + 7, b + 1, b + 1, b + 7, b + 8}));
  // Every triangle faces outward (cross(b - a, c - a) away from the axis) in the engine's space.
  const auto& v = mesh().vertices;
  int outward = 0;
  for (size_t k = 0; k < t.size(); k += 3) {
    Vector3 a = v[t[k]], bb = v[t[k + 1]], c = v[t[k + 2]];
    Vector3 centre = (a + bb + c) / 3.0f;
    // The rope runs along z, so dropping z from the triangle's centre leaves the direction from
    // the axis out to that triangle.
    Vector3 out(centre.x, centre.y, 0.0f);
    if (glm::dot(glm::cross(bb - a, c - a), out) > 0.0f) ++outward;
  }
  EXPECT_EQ(outward, static_cast<int>(t.size() / 3));
}

// A rope pointing straight up is parallel to the up axis, and their cross product has zero length.
// Normalizing that would give NaN, which is why this direction needs another reference axis.
TEST_F(RopeRendererTest, AVerticalRopeTakesItsRingsFromTheForwardAxis) {
  Build({{0, 0, 0}, {0, 4, 0}}, {Vector4(1), Vector4(1)});
  for (const Vector3& v : mesh().vertices) {
    ASSERT_FALSE(std::isnan(v.x) || std::isnan(v.y) || std::isnan(v.z));
    EXPECT_NEAR(std::hypot(v.x, v.z), 0.2f, 1e-5f);
  }
  // For T = up the ring's N is normalize(cross(T, forward)) = (1, 0, 0) and B = cross(T, N) = (0, 0, -1):
  // vertex 0 sits along B, vertex 1 sixty degrees on toward N.
  EXPECT_NEAR(glm::distance(mesh().normals[0], Vector3(0, 0, -1)), 0.0f, 1e-5f);
  // Sixty degrees from B toward N is cos 60 * (0, 0, -1) + sin 60 * (1, 0, 0), or (0.866, 0,
  // -0.5).
  EXPECT_NEAR(glm::distance(mesh().normals[1], Vector3(0.8660254f, 0, -0.5f)), 0.0f, 1e-5f);
}

// With all points equal the curve has no direction, and normalizing a zero tangent divides zero by
// zero. Both positions and normals are checked, since either could carry the NaN into the mesh.
TEST_F(RopeRendererTest, CoincidentPointsNeverGiveNaN) {
  Build({{1, 1, 1}, {1, 1, 1}, {1, 1, 1}}, {Vector4(1), Vector4(1), Vector4(1)});
  for (const Vector3& v : mesh().vertices)
    ASSERT_FALSE(std::isnan(v.x) || std::isnan(v.y) || std::isnan(v.z));
  for (const Vector3& n : mesh().normals) ASSERT_FALSE(std::isnan(n.x) || std::isnan(n.y) || std::isnan(n.z));
}

// Ownership of the arrays depends on the point count. With a single point UpdateMesh builds
// nothing and the arrays stay with the caller; from two points on it takes them and they are no
// longer created when it returns.
TEST_F(RopeRendererTest, OnePointLeavesTheOldTubeAndTheCallerKeepsItsArrays) {
  Build({{0, 0, 0}, {0, 0, 6}}, {Vector4(1), Vector4(1)});
  std::vector<Vector3> before = mesh().vertices;
  NativeArray<Vector3> p(std::vector<Vector3>{{5, 5, 5}}, Allocator::TempJob);
  NativeArray<Vector4> c(std::vector<Vector4>{Vector4(1)}, Allocator::TempJob);
  rope->UpdateMesh(p, c);
  EXPECT_TRUE(p.IsCreated());
  EXPECT_TRUE(c.IsCreated());
  EXPECT_EQ(mesh().vertices, before);

  NativeArray<Vector3> p2(std::vector<Vector3>{{0, 0, 0}, {1, 0, 0}}, Allocator::TempJob);
  NativeArray<Vector4> c2(std::vector<Vector4>{Vector4(1), Vector4(1)}, Allocator::TempJob);
  rope->UpdateMesh(p2, c2);
  EXPECT_FALSE(p2.IsCreated());  // handed over and freed
  EXPECT_FALSE(c2.IsCreated());
}

// Control points are spaced evenly in the parameter, whatever the distance between them: point i
// of n is reached at i / (n - 1), which gives thirds for these four.
TEST_F(RopeRendererTest, TheCurvePassesThroughEveryControlPoint) {
  NativeArray<Vector3> p(std::vector<Vector3>{{0, 0, 0}, {1, 2, 0}, {3, 2, 1}, {4, 0, 5}},
                         Allocator::TempJob);
  EXPECT_NEAR(glm::distance(game::EvaluateRopeSpline(p, 0.0f), p[0]), 0.0f, 1e-6f);
  EXPECT_NEAR(glm::distance(game::EvaluateRopeSpline(p, 1.0f / 3.0f), p[1]), 0.0f, 1e-5f);
  EXPECT_NEAR(glm::distance(game::EvaluateRopeSpline(p, 2.0f / 3.0f), p[2]), 0.0f, 1e-5f);
  EXPECT_NEAR(glm::distance(game::EvaluateRopeSpline(p, 1.0f), p[3]), 0.0f, 1e-6f);
}

TEST_F(RopeRendererTest, OneWorkerAndManyBuildTheSameTube) {
  std::vector<Vector3> points;
  std::vector<Vector4> colours;
  for (int i = 0; i < 25; ++i) {
    float t = static_cast<float>(i);
    points.emplace_back(std::sin(t * 0.7f) * 2.0f, std::cos(t * 0.3f), t * 0.5f);
    colours.emplace_back(t / 25.0f, 1.0f - t / 25.0f, 0.5f, 1.0f);
  }
  int workers = Jobs::WorkerCount();
  // Zero workers makes the build run inline, which serves as the reference for the second build.
  Jobs::SetWorkerCount(0);
  Build(points, colours);
  std::vector<Vector3> vertices = mesh().vertices, normals = mesh().normals;
  std::vector<Vector2> uv = mesh().uv;
  std::vector<uint32_t> indices = mesh().GetTriangles();
  std::vector<Color> colors = mesh().colors;
  // At least three workers are asked for, even where the machine's own count is lower.
  Jobs::SetWorkerCount(std::max(3, workers));
  Build(points, colours);
  // Put back before the checks, because a failing ASSERT leaves the test at once and would skip a
  // later restore.
  Jobs::SetWorkerCount(workers);
  // Compared exactly, with no tolerance: a vertex may not depend on how the rings were divided
  // among threads.
  EXPECT_EQ(mesh().vertices, vertices);
  EXPECT_EQ(mesh().normals, normals);
  EXPECT_EQ(mesh().uv, uv);
  EXPECT_EQ(mesh().GetTriangles(), indices);
  ASSERT_EQ(mesh().colors.size(), colors.size());
  for (size_t i = 0; i < colors.size(); ++i) ASSERT_EQ(mesh().colors[i].ToVector4(), colors[i].ToVector4());
}

// A tube rebuilt again and again, its sample count changing between some rebuilds and its points
// every time, must come out as a first build of that tube would: nothing left over from the
// buffers it keeps, whether the rings were built inline or on workers.
TEST_F(RopeRendererTest, RebuildsMatchAFreshTubeAsTheSampleCountChanges) {
  // Twelve points on a winding path. The seed slides the window along it, so successive rebuilds
  // never get the same points.
  auto trail = [](int seed) {
    std::vector<Vector3> points;
    for (int i = 0; i < 12; ++i) {
      float t = static_cast<float>(i + seed);
      points.emplace_back(std::sin(t * 0.7f), std::cos(t * 0.4f), t * 0.5f);
    }
    return points;
  };
  auto expectSameMesh = [](const Mesh& a, const Mesh& b) {
    EXPECT_EQ(a.vertices, b.vertices);
    EXPECT_EQ(a.normals, b.normals);
    EXPECT_EQ(a.uv, b.uv);
    EXPECT_EQ(a.GetTriangles(), b.GetTriangles());
    // Bounds are compared as well, since a rebuild that kept the previous trail's box would still
    // have the right vertices.
    EXPECT_EQ(a.GetBounds().Min(), b.GetBounds().Min());
    EXPECT_EQ(a.GetBounds().Max(), b.GetBounds().Max());
    ASSERT_EQ(a.colors.size(), b.colors.size());
    for (size_t i = 0; i < a.colors.size(); ++i) ASSERT_EQ(a.colors[i].ToVector4(), b.colors[i].ToVector4());
  };
  int workers = Jobs::WorkerCount();
  for (int threads : {0, std::max(3, workers)}) {
    SCOPED_TRACE(threads);
    Jobs::SetWorkerCount(threads);
    int seed = 0;
    // Covers a repeat at the same size, shrinking, growing, growing back to 75, and the smallest
    // tube of two rings with a single segment between them.
    for (int samples : {75, 75, 25, 40, 40, 75, 2}) {
      SCOPED_TRACE(samples);
      game::RopeRenderer::SAMPLE_COUNT = samples;
      std::vector<Vector3> points = trail(++seed);
      std::vector<Vector4> colours(points.size(), Vector4(0.2f * static_cast<float>(seed % 5), 0.5f, 1, 1));
      Build(points, colours);

      GameObject* o = GameObject::Create("Fresh Rope");
      auto* freshFilter = o->AddComponent<MeshFilter>();
      auto* fresh = o->AddComponent<game::RopeRenderer>();
      fresh->radius = rope->radius;
      NativeArray<Vector3> p(points, Allocator::TempJob);
      NativeArray<Vector4> c(colours, Allocator::TempJob);
      fresh->UpdateMesh(p, c);
      EXPECT_EQ(mesh().VertexCount(), 7 * samples);
      expectSameMesh(mesh(), *freshFilter->SharedMesh());
    }
    // After a Dispose the next rebuild starts from nothing and still builds the whole tube.
    rope->Dispose();
    // The loop ends at 2 samples, so the count has to go back to 75 before the sizes below can
    // hold.
    game::RopeRenderer::SAMPLE_COUNT = 75;
    Build(trail(1), std::vector<Vector4>(12, Vector4(1)));
    EXPECT_EQ(mesh().VertexCount(), 525);
    EXPECT_EQ(mesh().GetTriangles().size(), 2664u);
    EXPECT_EQ(mesh().uv.size(), 525u);
  }
  Jobs::SetWorkerCount(workers);
}

// Tubes built in one joint build share the two jobs' index ranges: each must come out exactly as
// it does built alone, whatever its neighbours' point counts and radii, inline or on workers, and
// however large a build the pool is kept for.
TEST_F(RopeRendererTest, TubesBuiltTogetherMatchTubesBuiltAlone) {
  struct Case {
    int points;
    float radius;
  };
  // Point counts and radii all differ, so a tube that read its neighbour's points, offset or
  // radius would come out visibly different from its single build.
  const std::vector<Case> cases = {{2, 0.4f}, {5, 0.1f}, {25, 0.26f}, {3, 1.0f}};
  std::vector<game::RopeRenderer*> ropes;
  std::vector<std::vector<Vector3>> points;
  std::vector<std::vector<Vector4>> colours;
  for (size_t k = 0; k < cases.size(); ++k) {
    auto* r = GameObject::Create("Rope Spline")->AddComponent<game::RopeRenderer>();
    r->radius = cases[k].radius;
    ropes.push_back(r);
    points.emplace_back();
    colours.emplace_back();
    for (int i = 0; i < cases[k].points; ++i) {
      float t = static_cast<float>(i) + 3.0f * static_cast<float>(k);
      points.back().emplace_back(std::sin(t * 0.9f), std::cos(t * 0.5f) + static_cast<float>(k), t * 0.4f);
      colours.back().emplace_back(0.1f * static_cast<float>(k), t / 30.0f, 1.0f - t / 30.0f, 1.0f);
    }
  }
  int workers = Jobs::WorkerCount();
  for (int samples : {75, 25}) {
    game::RopeRenderer::SAMPLE_COUNT = samples;
    // Holds copies of the mesh data, because the same meshes are disposed and rebuilt for each run
    // below.
    struct Built {
      std::vector<Vector3> vertices, normals;
      std::vector<Vector2> uv;
      std::vector<uint32_t> indices;
      std::vector<Vector4> colors;
      Vector3 min;
    };
    auto read = [](const Mesh& m) {
      Built b{m.vertices, m.normals, m.uv, m.GetTriangles(), {}, m.GetBounds().Min()};
      for (const Color& c : m.colors) b.colors.push_back(c.ToVector4());
      return b;
    };
    std::vector<Built> alone;
    for (size_t k = 0; k < cases.size(); ++k) {
      NativeArray<Vector3> p(points[k], Allocator::TempJob);
      NativeArray<Vector4> c(colours[k], Allocator::TempJob);
      ropes[k]->Dispose();
      ropes[k]->UpdateMesh(p, c);
      alone.push_back(read(*ropes[k]->targetMesh));
    }
    // Inline with no workers; inline with workers, the build being small; on the workers.
    struct Run {
      int threads, minPooled;
    };
    const int defaultMinPooled = game::RopeRenderer::MIN_POOLED_SAMPLES;
    for (Run run : {Run{0, 0}, Run{std::max(3, workers), defaultMinPooled}, Run{std::max(3, workers), 0}}) {
      SCOPED_TRACE(testing::Message()
                   << samples << " samples, " << run.threads << " workers, pooled from " << run.minPooled);
      Jobs::SetWorkerCount(run.threads);
      game::RopeRenderer::MIN_POOLED_SAMPLES = run.minPooled;
      std::vector<NativeArray<Vector3>> p;
      std::vector<NativeArray<Vector4>> c;
      for (size_t k = 0; k < cases.size(); ++k) {
        p.emplace_back(points[k], Allocator::TempJob);
        c.emplace_back(colours[k], Allocator::TempJob);
        // Emptied before the joint build. Otherwise the mesh left from the single build would
        // match even if BuildTubes wrote nothing.
        ropes[k]->Dispose();
      }
      // Each Tube points into p and c, so the list is filled only once those vectors have stopped
      // growing. Adding another array later could move the elements and leave the pointers
      // dangling.
      std::vector<game::RopeRenderer::Tube> tubes;
      for (size_t k = 0; k < cases.size(); ++k)
        tubes.push_back({ropes[k], &p[k], &c[k], ropes[k]->_radius()});
      game::RopeRenderer::BuildTubes(tubes);
      for (size_t k = 0; k < cases.size(); ++k) {
        SCOPED_TRACE(k);
        Built m = read(*ropes[k]->targetMesh);
        EXPECT_EQ(m.vertices, alone[k].vertices);
        EXPECT_EQ(m.normals, alone[k].normals);
        EXPECT_EQ(m.uv, alone[k].uv);
        EXPECT_EQ(m.indices, alone[k].indices);
        EXPECT_EQ(m.colors, alone[k].colors);
        EXPECT_EQ(m.min, alone[k].min);
      }
      // The threshold is static, so it is put back after each run and the next pass's single
      // builds use the default again.
      game::RopeRenderer::MIN_POOLED_SAMPLES = defaultMinPooled;
    }
  }
  Jobs::SetWorkerCount(workers);
  game::RopeRenderer::SAMPLE_COUNT = 75;
}

// Dispose empties the mesh but leaves it attached to the filter, so mesh() can still be read
// afterwards.
TEST_F(RopeRendererTest, DisposeLeavesAnEmptyMesh) {
  Build({{0, 0, 0}, {0, 0, 6}}, {Vector4(1), Vector4(1)});
  rope->Dispose();
  EXPECT_EQ(mesh().VertexCount(), 0);
  EXPECT_FALSE(rope->HoldsTube());
}

}  // namespace
}  // namespace rope_test
