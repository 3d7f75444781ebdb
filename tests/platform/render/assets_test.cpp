// Authored rendering assets: materials from JSON, primitives by name, and the built-in shaders.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/core/AssetCache.h"
#include "platform/core/Json.h"
#include "platform/render/Material.h"
#include "platform/render/Primitives.h"
#include "platform/render/Shader.h"
#include "tests/support/TestSupport.h"

// Adds nothing of its own; it gives these tests the set-up of EngineTest under a separate suite
// name.
class RenderAssets : public testing_support::EngineTest {};

TEST_F(RenderAssets, MaterialFromJsonReadsEveryPropertyKind) {
  // The form of a value picks its kind: a bare number is a float, {"int": 3} an integer, a hex
  // string a colour and an array a vector. In "_BaseMap_ST" the first two numbers are the
  // texture's scale and the last two its offset.
  engine::Json j = engine::ParseJson(R"({"shader": "Rope", "renderQueue": 2100,
      "properties": {"_MeshClip": 0.25, "_Steps": {"int": 3}, "_BaseColor": "#ff0000",
                     "_ShinePos": 0.5, "_Dir": [1, 2, 3], "_BaseMap_ST": [2, 2, 0.5, 0]}})",
                                     "m.json");
  auto m = engine::Material::FromJson(j, "m.json");
  EXPECT_EQ(m->GetShader(), "Rope");
  EXPECT_EQ(m->renderQueue, 2100);
  EXPECT_FLOAT_EQ(m->GetFloat("_MeshClip"), 0.25f);
  EXPECT_EQ(m->GetInt("_Steps"), 3);
  EXPECT_EQ(m->GetColor(), engine::Color::Red());
  // Three numbers were given, so the fourth is filled in as 1.
  EXPECT_EQ(m->GetVector("_Dir"), engine::Vector4(1, 2, 3, 1));
  EXPECT_EQ(m->GetTextureScale("_BaseMap"), engine::Vector2(2, 2));
  EXPECT_EQ(m->GetTextureOffset("_BaseMap"), engine::Vector2(0.5f, 0));
  EXPECT_FALSE(m->HasProperty("_Nothing"));

  // A copy has its own properties: writing to it must leave the original's 0.25 alone.
  auto copy = engine::Material::Copy(*m);
  copy->SetFloat("_MeshClip", 1.0f);
  EXPECT_FLOAT_EQ(m->GetFloat("_MeshClip"), 0.25f);
  engine::Material other("Lit");
  other.CopyPropertiesFromMaterial(*m);
  // Only properties are taken over; the target keeps its own shader.
  EXPECT_EQ(other.GetShader(), "Lit");
  EXPECT_EQ(other.GetInt("_Steps"), 3);
}

// Each broken material must throw a LoadError whose text helps to find the mistake.
TEST_F(RenderAssets, BadMaterialsAreLoadErrorsNamingTheFileAndProperty) {
  struct Case {
    const char* json;
    const char* mentions;
  };
  for (const Case& c :
       {Case{R"({"shader": "Nope"})", "unknown shader"}, Case{R"({"shadr": "Lit"})", "unknown field 'shadr'"},
        Case{R"({"properties": {"_X": [1]}})", "_X"},
        Case{R"({"properties": {"_BaseMap": "textures/missing.png"}})", "_BaseMap"},
        Case{R"({"renderQueue": "high"})", "renderQueue"}, Case{R"([1, 2])", "expected an object"}}) {
    try {
      // The two names differ on purpose: the message has to hold the longer one, which only
      // FromJson is given.
      engine::Material::FromJson(engine::ParseJson(c.json, "bad.json"), "materials/bad.json");
      // Reached only if nothing was thrown.
      ADD_FAILURE() << c.json << " loaded";
    } catch (const engine::LoadError& e) {
      EXPECT_NE(std::string(e.what()).find("materials/bad.json"), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.mentions), std::string::npos) << e.what();
    }
  }
}

TEST_F(RenderAssets, MaterialFilesLoadThroughTheAssetCache) {
  testing_support::TempDir dir;
  std::string path = dir.Write("red.json", R"({"shader": "Unlit", "properties": {"_BaseColor": [1, 0, 0]}})");
  // The asset's name and the file to read are passed separately, so the file can lie in a
  // temporary folder.
  auto m = engine::AssetLoader<engine::Material>::Load("materials/red.json", path);
  EXPECT_EQ(m->GetShader(), "Unlit");
  EXPECT_EQ(m->GetColor(), engine::Color::Red());
}

TEST_F(RenderAssets, PrimitivesLoadByNameAreSharedAndSized) {
  struct Case {
    const char* path;
    // Full extents, not half sizes; the flat shapes have 0 along their thin axis.
    engine::Vector3 size;
  };
  for (const Case& c : {Case{"primitive:cube", {1, 1, 1}}, Case{"primitive:sphere", {1, 1, 1}},
                        Case{"primitive:capsule", {1, 2, 1}}, Case{"primitive:cylinder", {1, 2, 1}},
                        Case{"primitive:plane", {10, 0, 10}}, Case{"primitive:quad", {1, 1, 0}}}) {
    auto mesh = engine::AssetCache::Load<engine::Mesh>(c.path);
    ASSERT_TRUE(mesh) << c.path;
    // Compares the pointers, so a second load must return the same mesh and not an equal one.
    EXPECT_EQ(mesh, engine::AssetCache::Load<engine::Mesh>(c.path));
    EXPECT_LT(engine::Vec3::Distance(mesh->GetBounds().Size(), c.size), 1e-3f) << c.path;
    EXPECT_GT(mesh->GetTriangles().size(), 0u);
    // Every triangle faces the way its vertices' normals point (outward).
    const auto& t = mesh->GetTriangles();
    for (size_t i = 0; i < t.size(); i += 3) {
      engine::Vector3 a = mesh->vertices[t[i]], b = mesh->vertices[t[i + 1]], cc = mesh->vertices[t[i + 2]];
      // The cross product gives the side from which the corners run anticlockwise, and a positive
      // dot product means the normal is on that side. Strictly greater than 0 also rejects
      // triangles with no area.
      ASSERT_GT(glm::dot(glm::cross(b - a, cc - a), mesh->normals[t[i]]), 0.0f)
          << c.path << " triangle " << i / 3;
    }
  }
  // An unknown primitive name and this plain mesh path must both throw, not return an empty mesh.
  EXPECT_THROW(engine::AssetCache::Load<engine::Mesh>("primitive:torus"), engine::LoadError);
  EXPECT_THROW(engine::AssetCache::Load<engine::Mesh>("meshes/castle.obj"), engine::LoadError);
}

// Needs no engine runtime, only the shader sources and an external tool, so it is a plain TEST and
// is skipped where the tool is missing.
TEST(RenderShaders, BuiltInShadersValidateWithGlslang) {
  if (std::system("command -v glslangValidator >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "glslangValidator is not installed";
  testing_support::TempDir dir;
  for (const auto& s : engine::Shader::BuiltIns()) {
    // The pairs hold pointers, so the sources are not copied.
    for (auto [stage, text] : {std::pair{"vert", &s.vertex}, std::pair{"frag", &s.fragment}}) {
      // The file ending, .vert or .frag, tells glslangValidator which stage to check.
      std::string file = dir.Write(s.name + "." + stage, *text);
      std::string cmd = "glslangValidator " + file + " >" + dir.file("out.txt") + " 2>&1";
      EXPECT_EQ(std::system(cmd.c_str()), 0) << s.name << " " << stage;
    }
  }
}
