// The connection baker: candidates from the ground grid, the touch test, the all-pairs pass and
// one list entry per touching pair.

#include <gtest/gtest.h>

#include "finishes/CastleConnectionBaker.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "tests/castle/CastleFixture.h"

namespace castle_test {
namespace {

using engine::Vector3;

class BakerTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    root = engine::GameObject::Create("Castle");
    baker = root->AddComponent<game::EnemyCastle>();
  }
  engine::GameObject* Piece(const Vector3& at, const Vector3& size = Vector3(1.0f)) {
    engine::GameObject* g = engine::GameObject::Create("Piece");
    // With false the local pose is kept; the root sits at the origin, so local and world positions
    // agree in these tests.
    g->GetTransform()->SetParent(root->GetTransform(), false);
    g->GetTransform()->SetLocalPosition(at);
    g->AddComponent<engine::MeshFilter>()->SetSharedMesh(BoxMesh(size));
    g->AddComponent<engine::MeshRenderer>();
    g->AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
    return g;
  }
  // Each call runs the baker again, it does not read a stored result. The tests call Reinit first,
  // so that the baker works on the pieces they have just made.
  std::vector<std::vector<int>> Lists() {
    std::vector<std::vector<int>> out;
    for (const auto& c : baker->GeneratePartConnections()) out.push_back(c.connections);
    return out;
  }

  engine::GameObject* root = nullptr;
  game::EnemyCastle* baker = nullptr;
};

TEST_F(BakerTest, PiecesGoToTheGridCellOfTheirBoundsCentre) {
  Piece({0.25f, 0, 0.25f});
  Piece({-0.25f, 3, 0.75f});
  Piece({1.1f, 0, -0.1f});
  baker->Reinit();
  // Cells are 0.5 wide and height plays no part. In x, 0.25 gives 0.5 and cell 0, -0.25 gives -0.5
  // and cell -1, and 1.1 gives 2.2 and cell 2.
  ASSERT_EQ(baker->grid.size(), 3u);
  EXPECT_EQ(baker->grid.at({0, 0}), std::vector<int>({0}));
  EXPECT_EQ(baker->grid.at({-1, 1}), std::vector<int>({1})) << "floor, not truncation";
  EXPECT_EQ(baker->grid.at({2, -1}), std::vector<int>({2}));
}

TEST_F(BakerTest, TouchingPiecesAreConnectedOnceInTheLowerPiecesList) {
  struct Case {
    const char* name;
    Vector3 second;
    bool connected;
  } cases[] = {
      {"sharing a face", {1, 0, 0}, true},
      {"sharing only an edge", {1, 1, 0}, true},
      {"a hair apart", {1.001f, 0, 0}, false},
      {"2.5 apart", {2.5f, 0, 0}, false},
  };
  for (const Case& c : cases) {
    // Counting down keeps the remaining indices valid, because each immediate destroy shortens the
    // child list.
    for (int i = root->GetTransform()->ChildCount() - 1; i >= 0; --i)
      engine::DestroyImmediate(root->GetTransform()->GetChild(i)->GetGameObject());
    Piece({0, 0, 0});
    Piece(c.second);
    baker->Reinit();
    const auto lists = Lists();
    ASSERT_EQ(lists.size(), 2u) << c.name;
    EXPECT_EQ(lists[0], c.connected ? std::vector<int>({1}) : std::vector<int>()) << c.name;
    EXPECT_TRUE(lists[1].empty()) << c.name << ": the pair is kept once";
  }
}

TEST_F(BakerTest, BoundsThatOverlapBeyondTheDistanceAreNotConnected) {
  // Two long beams lying side by side: their bounds touch, their pivots are 3 apart.
  Piece({0, 0, 0}, {1, 1, 6});
  // The beams share the plane x = 0.5 for z from 0 to 3, so the touch test alone would join them.
  // The pivots are about 3.16 apart, and only the distance limit rejects the pair.
  Piece({1, 0, 3}, {1, 1, 6});
  baker->Reinit();
  EXPECT_TRUE(Lists()[0].empty());
}

TEST_F(BakerTest, TheAllPairsPassFindsNeighboursTheGridMisses) {
  // A cell of 0.5 sees one cell around: pivots 1.5 apart in x lie three cells apart, although
  // the two wide pieces touch.
  Piece({0, 0, 0}, {1.5f, 1, 1});
  Piece({1.5f, 0, 0}, {1.5f, 1, 1});
  Piece({0, 1, 0}, {1.5f, 1, 1});
  baker->Reinit();
  const auto lists = Lists();
  // The order shows which pass found what. Piece 2 stands above piece 0 in the same cell, so the
  // grid finds it first; piece 1 is in cell 3 and is added by the all-pairs pass. A change that
  // sorts the lists or swaps the passes fails here.
  EXPECT_EQ(lists[0], std::vector<int>({2, 1}));
  EXPECT_EQ(lists[1], std::vector<int>({2}));
  EXPECT_TRUE(lists[2].empty());
}

TEST_F(BakerTest, BakingTwiceGivesTheSameListsAndShrinksSpheresOnce) {
  Piece({0, 0, 0});
  engine::GameObject* ball = Piece({0, 1, 0});
  auto* sphere = ball->AddComponent<engine::SphereCollider>();
  // The first bake brings this radius down to 0.5. The second must leave it there, since a shrink
  // that was applied at every bake would wear the sphere down each time.
  sphere->SetRadius(0.875f);
  baker->Reinit();
  const auto first = Lists();
  EXPECT_FLOAT_EQ(sphere->Radius(), 0.5f);
  baker->Reinit();
  EXPECT_EQ(Lists(), first);
  EXPECT_FLOAT_EQ(sphere->Radius(), 0.5f);
  EXPECT_EQ(first[0], std::vector<int>({1}));
}

}  // namespace
}  // namespace castle_test
