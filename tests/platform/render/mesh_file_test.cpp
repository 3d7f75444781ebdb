// Meshes from files: the shipped road and the errors a bad file gets.

#include <gtest/gtest.h>

#include "platform/core/AssetCache.h"
#include "platform/core/Json.h"
#include "platform/render/Primitives.h"
#include "tests/support/TestSupport.h"

class MeshFiles : public testing_support::EngineTest {};

TEST_F(MeshFiles, LoadAndBadOnesNameTheirFault) {
  // The shipped road: a slab that faces outward all round.
  auto road = engine::AssetCache::Load<engine::Mesh>("meshes/road.mesh.json");
  ASSERT_TRUE(road);
  // Twenty-four is six faces times four corners: a box needs corners that no two faces share if
  // each face is to have its own flat normal.
  EXPECT_EQ(road->VertexCount(), 24);
  // Every triangle faces the way its vertices' normals point (outward).
  const auto& t = road->GetTriangles();
  for (size_t i = 0; i + 2 < t.size(); i += 3) {
    engine::Vector3 a = road->vertices[t[i]], b = road->vertices[t[i + 1]], c = road->vertices[t[i + 2]];
    // The cross product follows the order of the corners, so a positive dot product means winding
    // and normal agree. A flipped triangle would give a negative one.
    EXPECT_GT(glm::dot(glm::cross(b - a, c - a), road->normals[t[i]]), 0.0f) << "triangle " << i / 3;
  }

  // Normals left out are worked out from the triangles.
  auto tri = engine::MeshFromJson(
      engine::ParseJson(R"({"vertices": [[0, 0, 0], [0, 0, 1], [1, 0, 0]], "triangles": [0, 1, 2]})", "t"),
      "meshes/tri.mesh.json");
  // Here (0, 0, 1) x (1, 0, 0) = (0, 1, 0), so this corner order faces up.
  EXPECT_LT(engine::Vec3::Distance(tri->normals[0], engine::Vector3(0, 1, 0)), 1e-5f);
  // The maximum is taken per axis, so it need not be a vertex: x comes from the third one and z
  // from the second.
  EXPECT_EQ(tri->GetBounds().Max(), engine::Vector3(1, 0, 1));

  struct Case {
    const char* json;
    const char* mentions;
  };
  for (const Case& c :
       {Case{R"({"triangles": []})", "'vertices' is missing"},
        Case{R"({"vertices": [[0, 0]], "triangles": []})", "vertices[0] must be 3 numbers"},
        Case{R"({"vertices": [[0, 0, 0]], "triangles": [0, 0, 1]})", "index 1 is not a vertex"},
        Case{R"({"vertices": [[0, 0, 0]], "triangles": [0, 0]})", "whole number of triangles"},
        Case{R"({"vertices": [[0, 0, 0]], "uv": [], "normals": [[0, 1, 0], [0, 1, 0]],
                                 "triangles": []})",
             "'normals' has 2 entries for 1 vertices"},
        Case{R"({"vertices": [[0, 0, 0]], "triangles": [], "colour": 1})", "unknown field 'colour'"},
        Case{R"({"vertices": [[0, 0, 0]]})", "'triangles' must be an array"}}) {
    try {
      engine::MeshFromJson(engine::ParseJson(c.json, "bad"), "meshes/bad.mesh.json");
      // This does not end the test, so the remaining cases still run after one loads by mistake.
      ADD_FAILURE() << c.json << " loaded";
    } catch (const engine::LoadError& e) {
      // The path comes from the second argument of MeshFromJson, not from the "bad" label given to
      // ParseJson.
      EXPECT_NE(std::string(e.what()).find("meshes/bad.mesh.json"), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.mentions), std::string::npos) << e.what();
    }
  }
}
