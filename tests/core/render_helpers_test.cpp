#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "core/DynamicOcclusionCulling.h"
#include "core/ElasticEffect.h"
#include "core/GameQualityComander.h"
#include "core/VoxelGrid.h"
#include "platform/core/GameObject.h"
#include "platform/input/InputSystem.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Primitives.h"
#include "platform/services/QualityChooser.h"
#include "rope/RopeRenderer.h"
#include "tests/support/TestSupport.h"

using namespace engine;
using namespace game;

namespace {

class RenderHelpersTest : public testing_support::EngineTest {
 protected:
  // A unit cube scaled by `size` at `centre`: its bounds are centre +- size / 2.
  MeshRenderer* Block(const Vector3& centre, float size) {
    auto* g = GameObject::Create("Block");
    g->GetTransform()->SetPosition(centre);
    g->GetTransform()->SetLocalScale(Vector3(size));
    g->AddComponent<MeshFilter>()->SetSharedMesh(GetPrimitiveMesh(PrimitiveType::Cube));
    return g->AddComponent<MeshRenderer>();
  }
  // A 3x3x3 stack of blocks just under a cell wide, so each sits in one cell of a 1-unit grid;
  // indexed x * 9 + y * 3 + z, the middle one is 13.
  std::vector<MeshRenderer*> Stack() {
    std::vector<MeshRenderer*> blocks;
    for (int x = 0; x < 3; ++x)
      for (int y = 0; y < 3; ++y)
        for (int z = 0; z < 3; ++z) blocks.push_back(Block(Vector3(x, y, z) + Vector3(0.5f), 0.9f));
    return blocks;
  }
};

}  // namespace

TEST_F(RenderHelpersTest, TheGridCountsCellsUpAndFindsCellsTowardMinusInfinity) {
  VoxelGrid grid(Bounds({2, 2, 2}, {4, 4.5f, 0.2f}), 1.0f);
  EXPECT_EQ(grid.gridSize, (VoxelCell{4, 5, 1})) << "a part cell counts, and a thin box has one cell";
  EXPECT_EQ(grid.CellOf({0, -0.25f, 1.9f}), (VoxelCell{0, 0, 0}));
  EXPECT_EQ(grid.CellOf({-0.5f, 1.0f, 2.95f}), (VoxelCell{-1, 1, 1})) << "left of the box is cell -1, not 0";
  VoxelGrid coarse(Bounds({0, 0, 0}, {4, 4, 4}), 2.0f);
  EXPECT_EQ(coarse.gridSize, (VoxelCell{2, 2, 2}));
  EXPECT_EQ(coarse.CellOf({1.9f, -0.1f, 0}), (VoxelCell{1, 0, 1}));
}

TEST_F(RenderHelpersTest, ARendererIsAddedToEveryCellItTouchesAndItsCellsGoWithIt) {
  VoxelGrid grid(Bounds({2.5f, 2.5f, 2.5f}, {5, 5, 5}), 1.0f);
  MeshRenderer* small = Block({0.5f, 1.5f, 2.5f}, 0.5f);
  grid.AddObject(small);
  ASSERT_EQ(grid.voxelMap.size(), 1u) << "bounds inside one cell touch only that cell";
  EXPECT_EQ(grid.voxelMap.begin()->first, (VoxelCell{0, 1, 2}));
  // From (1, 1, 1) to (3, 3, 3): cells 1 to 3 on every axis, both ends included.
  MeshRenderer* big = Block({2, 2, 2}, 2.0f);
  grid.AddObject(big);
  int withBig = 0;
  for (const auto& [cell, list] : grid.voxelMap)
    if (std::count(list.begin(), list.end(), big)) {
      ++withBig;
      EXPECT_TRUE(cell.x >= 1 && cell.x <= 3 && cell.y >= 1 && cell.y <= 3 && cell.z >= 1 && cell.z <= 3);
    }
  EXPECT_EQ(withBig, 27);
  grid.RemoveObject(small);
  EXPECT_EQ(grid.voxelMap.size(), 27u) << "removing the small block removes its cell";
  grid.RemoveObject(big);
  EXPECT_TRUE(grid.voxelMap.empty());
  grid.RemoveObject(big);  // not in the grid any more: nothing to do
  EXPECT_TRUE(grid.voxelMap.empty());
}

TEST_F(RenderHelpersTest, TheOuterShellIsEveryFaceOfTheGrid) {
  VoxelGrid grid(Bounds({1.5f, 1.5f, 1.5f}, {3, 3, 3}), 1.0f);
  struct Case {
    VoxelCell cell;
    bool shell;
  } cases[] = {{{1, 1, 1}, false}, {{0, 1, 1}, true}, {{1, 0, 1}, true}, {{1, 1, 0}, true},
               {{2, 1, 1}, true},  {{1, 2, 1}, true}, {{1, 1, 2}, true}, {{2, 2, 2}, true}};
  for (const auto& c : cases)
    EXPECT_EQ(grid.IsOnOuterShell(c.cell), c.shell) << c.cell.x << "," << c.cell.y << "," << c.cell.z;
}

TEST_F(RenderHelpersTest, TheCullerDrawsExactlyTheShellAndFollowsAChangedStructure) {
  std::vector<MeshRenderer*> blocks = Stack();
  auto* culler = GameObject::Create("Castle")->AddComponent<DynamicOcclusionCulling>();
  for (auto* b : blocks) culler->renderers.emplace_back(b);
  Frames(2);
  ASSERT_EQ(culler->voxelGrid.gridSize, (VoxelCell{3, 3, 3}));
  for (size_t i = 0; i < blocks.size(); ++i) EXPECT_EQ(blocks[i]->Enabled(), i != 13) << "block " << i;
  EXPECT_EQ(culler->voxelGrid.GetOuterShellObjects().size(), 26u) << "each shell block listed once";

  // Without the x = 2 face the grid is two cells deep in x, and the middle block is on its face.
  std::vector<Ref<Renderer>> rest;
  for (size_t i = 0; i < 18; ++i) rest.emplace_back(blocks[i]);
  culler->UpdateVoxelGrid(rest);
  Frames(1);
  EXPECT_EQ(culler->voxelGrid.gridSize, (VoxelCell{2, 3, 3}));
  EXPECT_TRUE(blocks[13]->Enabled());

  // A destroyed renderer is passed over; with none left nothing is culled and nothing breaks.
  for (auto* b : blocks) DestroyImmediate(b->GetGameObject());
  culler->OnStructureChanged();
  Frames(1);
  EXPECT_TRUE(culler->voxelGrid.voxelMap.empty());
}

TEST_F(RenderHelpersTest, ACullerStartedWithoutRenderersTakesThemLater) {
  auto* culler = GameObject::Create("Castle")->AddComponent<DynamicOcclusionCulling>();
  Frames(3);  // an empty list: no grid, nothing to switch
  EXPECT_TRUE(culler->voxelGrid.voxelMap.empty());
  std::vector<MeshRenderer*> blocks = Stack();
  std::vector<Ref<Renderer>> list(blocks.begin(), blocks.end());
  culler->UpdateVoxelGrid(list);
  Frames(1);
  EXPECT_FALSE(blocks[13]->Enabled());
  EXPECT_TRUE(blocks[0]->Enabled());
}

namespace {

struct Chain {
  ElasticEffect* effect;
  Transform* first;   // child of the root
  Transform* second;  // child of the first
  Transform* side;    // second child of the root
};

Chain MakeChain(float slackness, bool inverted, bool firstOnly) {
  auto* root = GameObject::Create("Hat");
  auto* first = GameObject::Create("Tip");
  auto* second = GameObject::Create("Pompom");
  auto* side = GameObject::Create("Ribbon");
  first->GetTransform()->SetParent(root->GetTransform());
  second->GetTransform()->SetParent(first->GetTransform());
  second->GetTransform()->SetLocalPosition({0, 1, 0});
  side->GetTransform()->SetParent(root->GetTransform());
  // Inactive while the fields are set, so set-up sees them; waking runs the set-up.
  root->SetActive(false);
  auto* effect = root->AddComponent<ElasticEffect>();
  effect->elasticity = 10.0f;
  effect->slackness = slackness;
  effect->inverted = inverted;
  effect->bendFirstChildOnly = firstOnly;
  root->SetActive(true);
  return {effect, first->GetTransform(), second->GetTransform(), side->GetTransform()};
}

float TiltZ(Transform* t) {
  float z = t->LocalEulerAngles().z;
  return z > 180.0f ? z - 360.0f : z;
}

}  // namespace

TEST_F(RenderHelpersTest, ElasticSegmentsAreNumberedInHierarchyOrderOnce) {
  Chain c = MakeChain(1.0f, false, false);
  ASSERT_EQ(c.effect->elasticSegments.size(), 3u);
  EXPECT_EQ(c.first->GetGameObject()->GetComponent<ElasticSegment>()->index, 1);
  EXPECT_EQ(c.second->GetGameObject()->GetComponent<ElasticSegment>()->index, 2);
  EXPECT_EQ(c.side->GetGameObject()->GetComponent<ElasticSegment>()->index, 3);
  c.effect->Initialization();
  EXPECT_EQ(c.effect->elasticSegments.size(), 3u) << "a descendant with a segment gets no second one";
}

TEST_F(RenderHelpersTest, AMovedChainLeansAwayFromItsMovement) {
  // Slackness 1: nothing springs back, so the lean itself shows. Moving +x leaves each segment's
  // earlier position at -1 on its own x: a lean of +elasticity degrees about z, or - inverted.
  struct Case {
    const char* name;
    bool inverted, firstOnly;
    float firstTilt;
    bool secondMoves;
  } cases[] = {{"plain", false, false, 10.0f, true},
               {"inverted", true, false, -10.0f, true},
               {"first child only", false, true, 10.0f, false},
               {"inverted, first child only", true, true, -10.0f, false}};
  for (const auto& c : cases) {
    Chain chain = MakeChain(1.0f, c.inverted, c.firstOnly);
    chain.effect->GetTransform()->Translate({1, 0, 0}, Space::World);
    chain.effect->Movement(1.0f / 60.0f);
    EXPECT_NEAR(TiltZ(chain.first), c.firstTilt, 1e-3f) << c.name;
    EXPECT_NEAR(chain.first->LocalEulerAngles().x, 0.0f, 1e-3f)
        << c.name << ": no sideways movement, no x lean";
    EXPECT_EQ(std::abs(TiltZ(chain.second)) > 0.1f, c.secondMoves) << c.name;
    EXPECT_EQ(std::abs(TiltZ(chain.side)) > 0.1f, c.secondMoves) << c.name;
  }
}

TEST_F(RenderHelpersTest, SegmentsSpringBackFasterWhenDeeperButNeverPastTheirRest) {
  Chain chain = MakeChain(0.5f, false, false);
  const float dt = 0.1f;
  EXPECT_FLOAT_EQ(chain.effect->ReturnFraction(1, dt), 0.2f);
  EXPECT_FLOAT_EQ(chain.effect->ReturnFraction(2, dt), 0.4f);
  EXPECT_FLOAT_EQ(chain.effect->ReturnFraction(40, dt), 1.0f) << "a deep link would overshoot unclamped";
  chain.effect->slackness = 2.0f;  // more than slack: a negative fraction must not push away
  EXPECT_FLOAT_EQ(chain.effect->ReturnFraction(3, dt), 0.0f);
  chain.effect->slackness = 0.0f;
  chain.first->SetLocalEulerAngles({0, 0, 30});
  chain.effect->Movement(0.5f);  // fraction 2, clamped to 1: right back at rest
  EXPECT_NEAR(TiltZ(chain.first), 0.0f, 1e-3f);
}

TEST_F(RenderHelpersTest, TheQualityPanelSetsFarClipsTogglesObjectsAndLowersTheRopeAtLevelZero) {
  const int samples = RopeRenderer::SAMPLE_COUNT;
  auto& chooser = AutoQualityChooser::Instance();
  auto* lowButton = GameObject::Create("LowButton")->AddComponent<GameQualityComander>();
  for (int level : {1, 0}) {
    RopeRenderer::SAMPLE_COUNT = 75;
    chooser.SetQualityLevel(level);
    lowButton->SetLow();
    EXPECT_EQ(RopeRenderer::SAMPLE_COUNT, level == 0 ? 25 : 75) << "quality level " << level;
  }
  RopeRenderer::SAMPLE_COUNT = samples;

  auto* g = GameObject::Create("Panel");
  auto* panel = g->AddComponent<GameQualityComander>();
  auto* slider = GameObject::Create("DrawDistance")->AddComponent<ui::Slider>();
  slider->maxValue = 5.0f;
  auto* camA = GameObject::Create("A")->AddComponent<VirtualCamera>();
  auto* camB = GameObject::Create("B")->AddComponent<VirtualCamera>();
  auto* scenery = GameObject::Create("Scenery");
  panel->virtaulCameras = {Ref<VirtualCamera>(camA), Ref<VirtualCamera>(camB), Ref<VirtualCamera>()};
  panel->drawDistanceSlider.Reset(slider);
  panel->trackedObjects = {Ref<GameObject>(scenery)};
  Frames(1);
  slider->SetValue(0.3f);  // through the slider, as a drag would
  EXPECT_FLOAT_EQ(camA->farClipPlane, 300.0f);
  EXPECT_FLOAT_EQ(camB->farClipPlane, 300.0f);
  panel->SetObject(0);
  EXPECT_FALSE(scenery->ActiveSelf());
  panel->SetObject(0);
  EXPECT_TRUE(scenery->ActiveSelf());
  panel->SetObject(1);
  panel->SetObject(-1);
  EXPECT_TRUE(scenery->ActiveSelf()) << "an id past the list does nothing";
}

TEST_F(RenderHelpersTest, TheCullerRebuildsItsGridWhenThePointerIsReleased) {
  std::vector<MeshRenderer*> blocks = Stack();
  auto* culler = GameObject::Create("Castle")->AddComponent<DynamicOcclusionCulling>();
  culler->renderers.assign(blocks.begin(), blocks.end());
  Frames(2);
  // A block knocked far off: the grid only learns of it when the pointer comes up.
  blocks[0]->GetTransform()->SetPosition({-9.5f, 0.5f, 0.5f});
  input::MouseButton(0, true);
  Frames(2);
  EXPECT_EQ(culler->voxelGrid.gridSize, (VoxelCell{3, 3, 3}));
  EXPECT_TRUE(blocks[4]->Enabled()) << "the middle of the x = 0 face";
  input::MouseButton(0, false);
  Frames(2);
  EXPECT_EQ(culler->voxelGrid.gridSize, (VoxelCell{13, 3, 3}));
  // x from -9.95 to 2.95: the old x = 0 face now lies in cell 10, inside the grid.
  EXPECT_FALSE(blocks[4]->Enabled());
  EXPECT_FALSE(blocks[13]->Enabled());
  EXPECT_TRUE(blocks[0]->Enabled());
  EXPECT_TRUE(blocks[22]->Enabled()) << "the x = 2 face is still the far face";
}
