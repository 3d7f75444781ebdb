// How the shipped game looks where a player notices: the road reaches under its side walls and
// arrives square to the finish gate, the runners' blob shadows lie on the ground under them, and
// every theme's sky reaches the cameras that clear to the skybox.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "app/Registry.h"
#include "core/BlobShadow.h"
#include "core/LevelManager.h"
#include "core/PoolManager.h"
#include "core/ThemeManager.h"
#include "platform/core/AssetCache.h"
#include "platform/core/GameObject.h"
#include "platform/core/PlayerPrefs.h"
#include "platform/core/Project.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/SkyGradient.h"
#include "platform/render/Texture2D.h"
#include "platform/spline/SplineComputer.h"
#include "runners/PowerUp.h"
#include "tests/support/TestSupport.h"

using namespace engine;

namespace {

class ShippedLevelsLookTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    app::RegisterAllComponents();
  }
};

// No sky between the road and its walls: on a straight level (lateral is x) the road slab reaches
// under both walls.
TEST_F(ShippedLevelsLookTest, TheRoadReachesUnderItsWalls) {
  GameObject* level = InstantiateTemplate("levels/level_00.json");
  ASSERT_NE(level, nullptr);
  Frames(1);
  auto* roadFilter = level->GetComponent<MeshFilter>();
  Transform* walls = level->GetTransform()->Find("Walls");
  ASSERT_TRUE(roadFilter && roadFilter->SharedMesh() && walls);
  auto* wallFilter = walls->GetGameObject()->GetComponent<MeshFilter>();
  ASSERT_TRUE(wallFilter && wallFilter->SharedMesh());
  const Mesh& road = *roadFilter->SharedMesh();
  const Mesh& wall = *wallFilter->SharedMesh();
  ASSERT_FALSE(road.vertices.empty());
  ASSERT_FALSE(wall.vertices.empty());
  for (float side : {-1.0f, 1.0f}) {
    SCOPED_TRACE(side);
    float edge = 0.0f, inner = 1e9f, roadTop = -1e9f, wallBottom = 1e9f;
    for (const Vector3& v : road.vertices)
      if (v.x * side > 0.0f) {
        edge = std::max(edge, std::fabs(v.x));
        roadTop = std::max(roadTop, v.y);
      }
    for (const Vector3& v : wall.vertices)
      if (v.x * side > 0.0f) {
        inner = std::min(inner, std::fabs(v.x));
        wallBottom = std::min(wallBottom, v.y);
      }
    EXPECT_GT(edge, inner) << "a gap of " << inner - edge << " between the road and the wall";
    EXPECT_LE(wallBottom, roadTop + 1e-3f) << "the wall stands on the road, not above it";
  }
  DestroyImmediate(level);
}

// The shipped scene's finish is moved to each level's track end and never turned, so every shipped
// road (each level and each replacement level) must arrive heading the way its gate faces, its
// last metres lined up with it. Heights are left alone: an upright gate stands at
// the foot or the top of a hill.
class FinishGateTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    app::RegisterAllComponents();
    ASSERT_NE(SceneManager::LoadScene(1), nullptr);
    Frames(1);
  }

  static Vector3 Level(const Vector3& v) { return glm::normalize(Vector3(v.x, 0.0f, v.z)); }
};

TEST_F(FinishGateTest, EveryShippedRoadArrivesSquareToTheFinishGate) {
  game::LevelManager* levels = game::LevelManager::agent.Get();
  ASSERT_NE(levels, nullptr);
  GameObject* finish = GameObject::Find("Finish");
  ASSERT_NE(finish, nullptr);
  Transform* gate = finish->GetTransform()->Find("CastleFinish/Gate");
  ASSERT_NE(gate, nullptr);
  const Vector3 facing = Level(gate->Forward());
  auto offFacing = [&facing](const Vector3& heading) {
    return glm::degrees(std::acos(std::clamp(glm::dot(Level(heading), facing), -1.0f, 1.0f)));
  };
  std::vector<std::string> paths = levels->levelsVariantA;
  for (const game::LevelOverride& o : levels->levelOverrides2) paths.push_back(o.levelObject);
  ASSERT_GE(paths.size(), 25u);
  for (const std::string& path : paths) {
    SCOPED_TRACE(path);
    GameObject* level = InstantiateTemplate(path);
    ASSERT_NE(level, nullptr);
    auto* track = level->GetComponent<SplineComputer>();
    ASSERT_NE(track, nullptr);
    // The runners run from percent 1 toward 0: at the finish they move against the tangent.
    const float atTheGate = offFacing(-track->Evaluate(0.0).forward);
    EXPECT_LT(atTheGate, 1.0f) << "the road arrives " << atTheGate << " degrees off the gate's facing";
    // And the last stretch a player sees before the gate is already lined up with it.
    const Vector3 end = track->EvaluatePosition(0.0);
    const Vector3 before = track->EvaluatePosition(6.0 / track->CalculateLength(0.0, 1.0));
    const float lastMetres = offFacing(end - before);
    EXPECT_LT(lastMetres, 3.0f) << "the last 6 m run " << lastMetres << " degrees off the gate's facing";
    DestroyImmediate(level);
  }
}

// A shadow on a ground block under a target that moves, rises and leaves.
class BlobShadowTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    app::RegisterAllComponents();
    GameObject* ground = GameObject::Create("Ground");
    ground->layer = LayerMask::NameToLayer("Ground");
    ground->GetTransform()->SetPosition({0, 1.0f, 0});  // top at y = 1.25
    ground->AddComponent<BoxCollider>()->SetSize({20, 0.5f, 20});
    // Something on another layer just above the ground: the shadow must not lie on it.
    GameObject* other = GameObject::Create("Crate");
    other->GetTransform()->SetPosition({-4, 1.5f, 0});
    other->AddComponent<BoxCollider>()->SetSize({2, 0.5f, 2});
    target = GameObject::Create("Runner");
    GameObject* shadowObject = GameObject::Create("Shadow");
    shadowObject->AddComponent<MeshFilter>();
    disc = shadowObject->AddComponent<MeshRenderer>();
    shadow = shadowObject->AddComponent<game::BlobShadow>();
    shadow->target.Reset(target->GetTransform());
    shadow->radius = 0.8f;
    shadow->lift = 0.03f;
    shadow->maxHeight = 6.0f;
  }

  Vector3 Place(const Vector3& at) {
    target->GetTransform()->SetPosition(at);
    Physics::SyncTransforms();
    Frames(1);
    return shadow->GetTransform()->Position();
  }

  GameObject* target = nullptr;
  MeshRenderer* disc = nullptr;
  game::BlobShadow* shadow = nullptr;
};

TEST_F(BlobShadowTest, LiesOnTheGroundUnderItsTargetAndShrinksAsItRises) {
  struct Case {
    const char* what;
    Vector3 at;
    bool shown;
  };
  const Case cases[] = {
      {"standing", {2, 1.25f, 5}, true},
      {"stepped into the ground a little", {-1, 1.1f, 3}, true},
      {"jumping", {2, 4.25f, 5}, true},
      {"over the crate on another layer", {-4, 3.0f, 0}, true},
      {"higher than a shadow reaches", {2, 9.0f, 5}, false},
      {"off the road", {40, 1.25f, 0}, false},
  };
  float standingSize = 0.0f;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Vector3 p = Place(c.at);
    EXPECT_EQ(disc->Enabled(), c.shown);
    if (!c.shown) continue;
    EXPECT_NEAR(p.x, c.at.x, 1e-4f);
    EXPECT_NEAR(p.z, c.at.z, 1e-4f);
    EXPECT_NEAR(p.y, 1.25f + 0.03f, 1e-3f) << "on the ground, whatever the target's height";
    const float size = shadow->GetTransform()->LocalScale().x;
    if (standingSize == 0.0f) {
      standingSize = size;
      EXPECT_NEAR(size, 1.6f, 1e-3f);
    } else if (c.at.y > 2.0f) {
      EXPECT_LT(size, standingSize) << "a jumping runner's shadow is smaller";
    }
  }
}

TEST_F(BlobShadowTest, HidesWhileItsTargetIsAwayOrGone) {
  Place({0, 1.25f, 0});
  ASSERT_TRUE(disc->Enabled());
  target->SetActive(false);
  Frames(1);
  EXPECT_FALSE(disc->Enabled());
  target->SetActive(true);
  Frames(1);
  EXPECT_TRUE(disc->Enabled());
  DestroyImmediate(target);
  Frames(1);
  EXPECT_FALSE(disc->Enabled()) << "a destroyed target leaves no shadow behind";
}

// The shipped game from its first frames on a level: every pickup the level lays out (the pooled
// yarn and gems its rows take, its power-up) carries a shadow disc that lies on the road under it,
// edge to edge, and shares the runners' shadow mesh and material, so one draw takes them all.
// The first level is flat; the third one's hills tilt the road under the level discs.
class PickupShadowTest : public testing_support::EngineTest, public testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    app::RegisterAllComponents();
    PlayerPrefs::SetInt("LEVEL", GetParam());
    ASSERT_NE(SceneManager::LoadScene(1), nullptr);
    Frames(120);  // the level is built half a second in, then its rows take their pickups
  }
};

TEST_P(PickupShadowTest, EveryPickupOnTheLevelHasItsShadowOnTheRoadUnderIt) {
  game::PoolManager* pools = game::PoolManager::agent.Get();
  game::LevelManager* levels = game::LevelManager::agent.Get();
  GameObject* runnerShadow = GameObject::Find("PlayerShadow");
  ASSERT_TRUE(pools && levels && levels->currentLevel && runnerShadow);
  const auto mesh = runnerShadow->GetComponent<MeshFilter>()->SharedMesh();
  const auto material = runnerShadow->GetComponent<MeshRenderer>()->SharedMaterial();
  ASSERT_TRUE(mesh && material);

  std::vector<std::pair<std::string, GameObject*>> pickups;
  for (const auto& yarn : pools->yarnsPool)
    if (yarn && yarn->ActiveInHierarchy()) pickups.emplace_back("yarn", yarn.Get());
  for (const auto& gem : pools->gemsPool)
    if (gem && gem->ActiveInHierarchy()) pickups.emplace_back("gem", gem.Get());
  for (game::PowerUp* p : levels->currentLevel->GetComponentsInChildren<game::PowerUp>())
    pickups.emplace_back("power-up", p->GetGameObject());
  ASSERT_GT(pickups.size(), 3u) << "the level laid out no pickups";

  auto* track = levels->currentLevel->GetComponent<SplineComputer>();
  ASSERT_NE(track, nullptr);
  for (const auto& [kind, pickup] : pickups) {
    SCOPED_TRACE(kind + " " + pickup->name);
    Transform* t = pickup->GetTransform();
    ASSERT_GT(t->ChildCount(), 1) << "a model and its shadow";
    Transform* shadow = t->GetChild(t->ChildCount() - 1);
    ASSERT_EQ(shadow->GetGameObject()->name, "Shadow");
    auto* filter = shadow->GetGameObject()->GetComponent<MeshFilter>();
    auto* disc = shadow->GetGameObject()->GetComponent<MeshRenderer>();
    ASSERT_TRUE(filter && disc);
    EXPECT_TRUE(disc->Enabled() && shadow->GetGameObject()->ActiveInHierarchy());
    EXPECT_EQ(filter->SharedMesh(), mesh);
    EXPECT_EQ(disc->SharedMaterial(), material);
    const float size = shadow->LossyScale().x;
    EXPECT_GT(size, 0.5f);
    // The disc's middle and its four edges each stand just above the road under them (the road's
    // top is the track line, level across it): a level disc lifted 0.1 over a road climbing up to
    // 10 degrees stays within a quarter unit of it.
    for (const Vector3& local : {Vector3(0, 0, 0), Vector3(0.5f, 0, 0), Vector3(-0.5f, 0, 0),
                                 Vector3(0, 0, 0.5f), Vector3(0, 0, -0.5f)}) {
      const Vector3 at = shadow->TransformPoint(local);
      const Vector3 road = track->Project(at).position;
      EXPECT_LT(glm::length(Vector2(at.x - road.x, at.z - road.z)), 3.0f) << "the shadow is off the road";
      EXPECT_GT(at.y, road.y + 0.005f)
          << "the shadow sinks into the road at (" << at.x << ", " << at.z << ")";
      EXPECT_LT(at.y, road.y + 0.25f)
          << "the shadow floats over the road at (" << at.x << ", " << at.z << ")";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(ShippedLevels, PickupShadowTest, testing::Values(0, 2));

// The shipped scene: each theme, when set, gives the skybox of the other cameras the colours at
// the top of its own sky plane, and the themes' skies differ.
class ThemeSkyTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    app::RegisterAllComponents();
    ASSERT_NE(SceneManager::LoadScene(1), nullptr);
    Frames(2);
  }
};

TEST_F(ThemeSkyTest, EachThemeGivesTheSkyboxItsOwnSky) {
  game::ThemeManager* themes = game::ThemeManager::agent.Get();
  ASSERT_NE(themes, nullptr);
  const Color authored = RenderSettings::Get().skybox->GetColor("_SkyColor");
  std::vector<Color> seen;
  auto check = [&](const game::Theme& theme) {
    ASSERT_TRUE(theme.skybox);
    auto texture = theme.skybox->GetComponent<MeshRenderer>()->SharedMaterial()->GetTexture("_BaseMap");
    ASSERT_NE(texture, nullptr);
    const Color plane = texture->GetPixelBilinear(0.5f, 0.99f);
    ASSERT_NE(RenderSettings::Get().skybox, nullptr);
    const Color sky = RenderSettings::Get().skybox->GetColor("_SkyColor");
    EXPECT_NEAR(sky.r, plane.r, 0.05f);
    EXPECT_NEAR(sky.g, plane.g, 0.05f);
    EXPECT_NEAR(sky.b, plane.b, 0.05f);
    seen.push_back(sky);
  };
  for (int i = 0; i < static_cast<int>(themes->_themesB.size()); ++i) {
    SCOPED_TRACE(i);
    themes->SetTheme(i);
    check(themes->_themesB[static_cast<size_t>(i)]);
  }
  themes->SetRaceTheme();
  check(themes->raceTheme);
  themes->SetBonusTheme();
  check(themes->bonusTheme);
  ASSERT_EQ(seen.size(), 6u);
  for (size_t i = 0; i < seen.size(); ++i)
    for (size_t j = i + 1; j < seen.size(); ++j)
      EXPECT_GT(std::fabs(seen[i].r - seen[j].r) + std::fabs(seen[i].g - seen[j].g) +
                    std::fabs(seen[i].b - seen[j].b),
                0.3f)
          << "skies " << i << " and " << j << " look alike";
  // The shared material keeps its authored colours: a later scene starts from them again.
  auto asset = AssetCache::Load<Material>("materials/sky.json");
  ASSERT_NE(asset, nullptr);
  EXPECT_EQ(asset->GetColor("_SkyColor").b, authored.b);
}

}  // namespace
