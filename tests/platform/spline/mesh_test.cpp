// The generated meshes: bending, clip ranges, counts, percents in uv2, winding, and the hand-over
// to mesh receivers.

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/core/MeshReceiver.h"
#include "platform/spline/SplineMesh.h"
#include "platform/spline/SplineTube.h"
#include "tests/platform/spline/SplineFixtures.h"
#include "tests/support/TestSupport.h"

using namespace engine;
using spline_test::ExpectNear;
using spline_test::MakeSpline;

namespace {
// Builds spline meshes and tubes and compares their vertices, normals, indices and percents with
// samples taken from the same spline. Most mesh tests use a road made from a six-vertex plank,
// small enough for counts and positions to be worked out by hand. A build happens either at once
// through RebuildImmediate or at the end of a frame after an edit, and tests that change settings
// must trigger one of the two before reading the mesh. The percent stored in uv2 links each vertex
// back to its place on the spline.
class SplineMeshTest : public testing_support::EngineTest {};

// Stands in for the renderer's mesh filter and the physics mesh collider.
class Receiver : public Component, public MeshReceiver {
 public:
  void ReceiveMesh(const std::shared_ptr<Mesh>& m) override {
    // Keeps the shared pointer, so tests can check that a receiver holds the very mesh object the
    // road built.
    mesh = m;
    ++received;
  }
  std::shared_ptr<Mesh> mesh;
  int received = 0;
};

// A flat plank 2 wide and 1 long with a middle row of vertices: z in [-0.5, 0.5], x in [-1, 1].
std::shared_ptr<Mesh> Plank() {
  auto m = std::make_shared<Mesh>();
  // Rows run along z with x = -1 before x = 1, so index 0 is the left and 1 the right vertex of
  // the first row. Other tests rely on this order.
  for (float z : {-0.5f, 0.0f, 0.5f})
    for (float x : {-1.0f, 1.0f}) m->vertices.emplace_back(x, 0.0f, z);
  m->normals.assign(6, Vec3::up);
  m->uv.assign(6, Vector2(0.5f, 0.5f));
  // Wound so that cross(b - a, c - a) points up, like the normals. For 0, 2, 1 the edges are (0,
  // 0, 0.5) and (2, 0, 0), whose cross product is (0, 1, 0).
  m->SetTriangles({0, 2, 1, 1, 2, 3, 2, 4, 3, 3, 4, 5});
  return m;
}

// Puts the road on the spline's own object and builds it once before returning. Callers that
// change it afterwards need another build to see the effect.
SplineMesh* MakeRoad(SplineComputer* s, double from, double to, int count) {
  auto* road = s->GetGameObject()->AddComponent<SplineMesh>();
  road->spline = s;
  SplineMeshChannel channel;
  channel.clipFrom = from;
  channel.clipTo = to;
  channel.count = count;
  SplineMeshDefinition plank;
  plank.source = Plank();
  channel.meshes.push_back(plank);
  road->channels.push_back(channel);
  road->RebuildImmediate();
  return road;
}

// Returns the smallest and largest value. The vector must not be empty, since both iterators are
// dereferenced.
std::pair<float, float> Range(const std::vector<float>& v) {
  auto [lo, hi] = std::minmax_element(v.begin(), v.end());
  return {*lo, *hi};
}
}  // namespace

TEST_F(SplineMeshTest, ClipRangeSpansExactlyItsShareAndCarriesItsPercents) {
  SplineComputer* s = MakeSpline({{0, 0, 0}, {0, 0, 10}}, SplineType::Linear);
  // 0.2 to 0.4 of 10 units is z from 2 to 4, so each of the four planks is squeezed from 1 unit to
  // 0.5.
  SplineMesh* road = MakeRoad(s, 0.2, 0.4, 4);
  const Mesh& m = *road->GetMesh();
  // Neighbouring copies do not share the vertices where they meet, so every copy adds its full 6
  // vertices and 12 indices.
  ASSERT_EQ(m.VertexCount(), 4 * 6);
  ASSERT_EQ(m.uv2.size(), m.vertices.size());
  EXPECT_EQ(m.GetTriangles().size(), 4u * 12u);

  std::vector<float> zs, percents;
  for (size_t i = 0; i < m.vertices.size(); ++i) {
    zs.push_back(m.vertices[i].z);
    percents.push_back(m.uv2[i].x);
    EXPECT_EQ(m.uv2[i].x, m.uv2[i].y);
    // Each vertex sits where its percent is on the spline.
    EXPECT_NEAR(m.vertices[i].z, m.uv2[i].x * 10.0f, 1e-4f);
    EXPECT_NEAR(std::fabs(m.vertices[i].x), 1.0f, 1e-5f);
  }
  EXPECT_FLOAT_EQ(Range(zs).first, 2.0f);
  EXPECT_FLOAT_EQ(Range(zs).second, 4.0f);
  EXPECT_FLOAT_EQ(Range(percents).first, 0.2f);
  EXPECT_FLOAT_EQ(Range(percents).second, 0.4f);
  EXPECT_FLOAT_EQ(m.GetBounds().Min().z, 2.0f);
  EXPECT_FLOAT_EQ(m.GetBounds().Max().z, 4.0f);
}

TEST_F(SplineMeshTest, BendsAlongACurvedSplineScaledBySizes) {
  SplineComputer* s = MakeSpline({{0, 0, 0}, {4, 0, 6}, {0, 1, 12}, {-5, 0, 15}});
  std::vector<SplinePoint> pts = s->GetPoints();
  for (SplinePoint& p : pts) p.size = 1.5f;
  s->SetPoints(pts);
  SplineMesh* road = MakeRoad(s, 0.0, 1.0, 12);
  // Multiplies with the point size: a plank edge at x = 1 ends up 1 * 1.5 * 2 = 3 units from the
  // spline.
  road->SetSize(2.0f);
  road->RebuildImmediate();
  const Mesh& m = *road->GetMesh();
  ASSERT_EQ(m.VertexCount(), 12 * 6);
  const Mesh& plank = *road->channels[0].meshes[0].source;
  for (int i = 0; i < m.VertexCount(); ++i) {
    SplineSample at = s->Evaluate(m.uv2[static_cast<size_t>(i)].x);
    // Copies keep the source's vertex order, so the remainder by 6 finds the plank vertex this one
    // came from.
    float x = plank.vertices[static_cast<size_t>(i % 6)].x;
    ExpectNear(m.vertices[static_cast<size_t>(i)], at.position + at.right * (x * 1.5f * 2.0f), 1e-3f);
    ExpectNear(m.normals[static_cast<size_t>(i)], at.up, 1e-3f);
  }
  // The percents of each copy's vertices rise along the spline: the first copy starts at 0 and the
  // last ends at 1.
  EXPECT_FLOAT_EQ(m.uv2.front().x, 0.0f);
  EXPECT_FLOAT_EQ(m.uv2.back().x, 1.0f);
}

TEST_F(SplineMeshTest, AutoCountKeepsEachCopyAtItsOwnLength) {
  SplineComputer* s = MakeSpline({{0, 0, 0}, {0, 0, 10}}, SplineType::Linear);
  SplineMesh* road = MakeRoad(s, 0.2, 0.4, 1);
  // With auto count on, the build works out the count itself and writes it to the channel,
  // replacing the 1 passed above.
  road->SetAutoCount(0, true);
  road->RebuildImmediate();
  EXPECT_EQ(road->GetChannel(0)->count, 2);  // 2 units of range, 1-unit planks
  EXPECT_EQ(road->GetMesh()->VertexCount(), 2 * 6);
  // Twice the length, twice the planks.
  s->SetPoint(1, SplinePoint({0, 0, 20}));
  Frames(1);
  EXPECT_EQ(road->GetChannel(0)->count, 4);
  // A count set by the game, and an empty channel list, build what they say.
  road->SetAutoCount(0, false);
  road->SetCount(0, 3);
  Frames(1);
  EXPECT_EQ(road->GetMesh()->VertexCount(), 3 * 6);
  road->SetCount(0, 0);
  Frames(1);
  // A count of 0 still leaves a mesh object to read, with no vertices in it.
  EXPECT_EQ(road->GetMesh()->VertexCount(), 0);
  // The road has a single channel, so index 5 is out of range and gives null.
  EXPECT_EQ(road->GetChannel(5), nullptr);
}

TEST_F(SplineMeshTest, HandsEachBuildToTheMeshReceiversOfItsObject) {
  SplineComputer* s = MakeSpline({{0, 0, 0}, {0, 0, 10}}, SplineType::Linear);
  auto* filter = s->GetGameObject()->AddComponent<Receiver>();
  SplineMesh* road = MakeRoad(s, 0.0, 1.0, 2);
  auto* collider = s->GetGameObject()->AddComponent<Receiver>();  // added after the mesh was built
  auto* elsewhere = GameObject::Create("Other")->AddComponent<Receiver>();
  // The collider missed the build inside MakeRoad, so it can only get the mesh from this frame.
  Frames(1);
  EXPECT_EQ(filter->mesh, road->GetMesh());
  EXPECT_EQ(collider->mesh, road->GetMesh());
  EXPECT_EQ(elsewhere->received, 0);

  // A spline edit rebuilds the mesh at the end of the frame, in the same mesh object.
  uint64_t version = road->GetMesh()->Version();
  int received = filter->received;
  s->SetPoint(1, SplinePoint({0, 0, 20}));
  // The edit alone hands over nothing; the rebuild waits for the frame.
  EXPECT_EQ(filter->received, received);
  Frames(1);
  EXPECT_EQ(filter->received, received + 1);
  EXPECT_GT(road->GetMesh()->Version(), version);
  EXPECT_FLOAT_EQ(road->GetMesh()->GetBounds().Max().z, 20.0f);

  // The mesh is in its object's space.
  s->GetTransform()->SetPosition({100, 0, 0});
  road->RebuildImmediate();
  EXPECT_FLOAT_EQ(road->GetMesh()->GetBounds().center.x, -100.0f);
}

TEST_F(SplineMeshTest, MissingSourcesAndSplinesBuildAnEmptyMesh) {
  // The loader is shared by all spline meshes, so the test clears it here and again at the end to
  // keep it from reaching other tests.
  SplineMesh::SetMeshLoader(nullptr);
  auto* road = GameObject::Create("Road")->AddComponent<SplineMesh>();
  road->RebuildImmediate();  // no spline
  EXPECT_EQ(road->GetMesh()->VertexCount(), 0);
  road->spline = MakeSpline({{0, 0, 0}, {0, 0, 10}});
  SplineMeshChannel channel;
  SplineMeshDefinition missing;
  missing.mesh = "meshes/none.obj";
  channel.meshes.push_back(missing);
  road->channels.push_back(channel);
  LogCapture log;
  road->RebuildImmediate();
  EXPECT_EQ(road->GetMesh()->VertexCount(), 0);
  // The unresolved path is logged by name, once for this build.
  EXPECT_EQ(log.Count("meshes/none.obj"), 1);

  // With a loader the path resolves.
  SplineMesh::SetMeshLoader(
      [](const std::string& path) { return path == "meshes/none.obj" ? Plank() : nullptr; });
  road->RebuildImmediate();
  // The channel's count was left at its default, which builds one plank.
  EXPECT_EQ(road->GetMesh()->VertexCount(), 6);
  SplineMesh::SetMeshLoader(nullptr);
}

TEST_F(SplineMeshTest, TubeFacesOutwardAndCarriesItsPercents) {
  SplineComputer* s = MakeSpline({{0, 0, 0}, {3, 1, 5}, {0, 2, 10}});
  auto* tube = s->GetGameObject()->AddComponent<SplineTube>();
  tube->spline = s;
  tube->sides = 6;
  tube->segments = 20;
  tube->size = 0.25f;
  tube->clipFrom = 0.1;
  tube->clipTo = 0.7;
  tube->RebuildImmediate();
  const Mesh& m = *tube->GetMesh();
  // 20 segments need 21 rings, and 6 sides need 7 vertices a ring because the seam vertex is
  // doubled.
  ASSERT_EQ(m.VertexCount(), 21 * 7);
  std::vector<float> percents;
  for (size_t i = 0; i < m.vertices.size(); ++i) {
    SplineSample at = s->Evaluate(m.uv2[i].x);
    // The tube's size is its radius, measured from the spline point at the vertex's percent.
    EXPECT_NEAR(Vec3::Distance(m.vertices[i], at.position), 0.25f, 1e-4f);
    percents.push_back(m.uv2[i].x);
  }
  EXPECT_FLOAT_EQ(Range(percents).first, 0.1f);
  EXPECT_FLOAT_EQ(Range(percents).second, 0.7f);
  // Every triangle faces away from the spline: cross(b - a, c - a) points outward.
  const std::vector<uint32_t>& tris = m.GetTriangles();
  // 20 segments of 6 sides, each side two triangles of 3 indices: 720.
  ASSERT_EQ(tris.size(), 20u * 6u * 6u);
  for (size_t t = 0; t < tris.size(); t += 3) {
    Vector3 a = m.vertices[tris[t]], b = m.vertices[tris[t + 1]], c = m.vertices[tris[t + 2]];
    Vector3 centre = (a + b + c) / 3.0f;
    // Samples the spline at the first corner only. That is close enough to the triangle's centre,
    // as just the sign of the dot product matters.
    Vector3 axis = s->Evaluate(m.uv2[tris[t]].x).position;
    EXPECT_GT(glm::dot(glm::cross(b - a, c - a), centre - axis), 0.0f) << "triangle " << t / 3;
  }
}

TEST_F(SplineMeshTest, RunawayCountsBuildFewerLongerCopiesOverTheSameRange) {
  SplineComputer* s = MakeSpline({{0, 0, 0}, {0, 0, 10}}, SplineType::Linear);
  LogCapture log;
  // Taken literally, this count would need 300 million vertices. The build logs once and caps the
  // copies, stretching them so they still fill z from 0 to 10.
  SplineMesh* road = MakeRoad(s, 0.0, 1.0, 50000000);
  const Mesh& m = *road->GetMesh();
  EXPECT_EQ(log.Count("too many"), 1);
  EXPECT_LE(m.VertexCount(), 10000 * 6);
  EXPECT_GT(m.VertexCount(), 0);
  EXPECT_FLOAT_EQ(m.GetBounds().Min().z, 0.0f);
  EXPECT_FLOAT_EQ(m.GetBounds().Max().z, 10.0f);

  // A tube asked for no sides and no segments still makes a closed tube.
  auto* tube = s->GetGameObject()->AddComponent<SplineTube>();
  tube->spline = s;
  // The vertex count below shows -4 sides built as 3 and 0 segments as 1.
  tube->sides = -4;
  tube->segments = 0;
  tube->RebuildImmediate();
  EXPECT_EQ(tube->GetMesh()->VertexCount(), 2 * 4);  // 2 rings of 3 sides and the seam vertex
}

TEST_F(SplineMeshTest, ScaledAndMirroredDefinitionsKeepTrianglesFacingTheirNormals) {
  // Covers no change, a mirror in x, a flattened y and a mirror in z with stretch. A mirror on one
  // axis reverses winding: with x negated, triangle 0, 2, 1 has a cross product of (0, -1, 0), so
  // its indices must be swapped. The zero scale must still give normals of unit length.
  const Vector3 scales[] = {{1, 1, 1}, {-1, 1, 1}, {2, 0, 1}, {1, 1, -3}};
  for (const Vector3& scale : scales) {
    SCOPED_TRACE(testing::Message() << "scale " << scale.x << "," << scale.y << "," << scale.z);
    SplineComputer* s = MakeSpline({{0, 0, 0}, {2, 0, 5}, {0, 0, 10}});
    SplineMesh* road = MakeRoad(s, 0.0, 1.0, 3);
    road->channels[0].meshes[0].scale = scale;
    road->RebuildImmediate();
    const Mesh& m = *road->GetMesh();
    ASSERT_GT(m.GetTriangles().size(), 0u);
    for (const Vector3& n : m.normals) ASSERT_NEAR(glm::length(n), 1.0f, 1e-4f);
    const std::vector<uint32_t>& tris = m.GetTriangles();
    for (size_t t = 0; t < tris.size(); t += 3) {
      Vector3 a = m.vertices[tris[t]], b = m.vertices[tris[t + 1]], c = m.vertices[tris[t + 2]];
      // Compares the side the winding faces with the stored normal of the first corner; a negative
      // product means the two disagree.
      EXPECT_GT(glm::dot(glm::cross(b - a, c - a), m.normals[tris[t]]), 0.0f) << "triangle " << t / 3;
    }
  }
}
