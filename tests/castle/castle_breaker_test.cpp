// Breaking the castle: connectivity, what falls, the replay of saved damage, the shrink to rest,
// the explosion's push and the boost targets' points.

#include <gtest/gtest.h>

#include <cmath>

#include "finishes/CastlePiece.h"
#include "finishes/SphereCastExplosion.h"
#include "finishes/UnionFind.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "tests/castle/CastleFixture.h"

namespace castle_test {
namespace {

using engine::Vector3;

TEST(UnionFindTest, JoinsSetsAndStartsOverOnInitialize) {
  game::UnionFind sets(6);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(sets.Find(i), i);
  sets.Union(0, 1);
  sets.Union(2, 3);
  sets.Union(1, 3);
  // Both entries have the same root by now, so this call must leave the set as it is.
  sets.Union(3, 0);  // already one set
  EXPECT_EQ(sets.Find(0), sets.Find(2));
  EXPECT_NE(sets.Find(0), sets.Find(4));
  EXPECT_NE(sets.Find(4), sets.Find(5));
  // Union by rank: the two-element sets of equal rank join under the first root.
  EXPECT_EQ(sets.Find(3), sets.Find(0));
  // The root is fixed by the order of the calls: 0 took 1, 2 took 3, and then root 0 took root 2
  // at equal rank.
  EXPECT_EQ(sets.Find(2), 0);
  sets.Initialize();
  for (int i = 0; i < 6; ++i) EXPECT_EQ(sets.Find(i), i);
  sets.Dispose();
  EXPECT_EQ(sets.Size(), 0);
}

TEST(UnionFindTest, ALongChainStaysShallowAfterOneFind) {
  game::UnionFind sets(100000);
  // Joining each new entry onto the last builds the deepest tree union by rank allows.
  for (int i = 1; i < 100000; ++i) sets.Union(i, i - 1);
  const int root = sets.Find(99999);
  // The step of 997 checks 101 entries spread over the whole range, and each must share the root
  // found for the last one.
  for (int i = 0; i < 100000; i += 997) EXPECT_EQ(sets.Find(i), root);
}

// Unit cubes: 0 on the ground, 1, 2, 3 stacked on it; 4 on the ground at x = 3 with 5 on it.
// Connections 0-1, 1-2, 2-3, 0-4, 4-5; the ground pieces are 0 and 4.
class CollapseTest : public CastleTest {
 protected:
  // The base SetUp has to run first, because it makes the castle that receives the model.
  void SetUp() override {
    CastleTest::SetUp();
    // The lists are written by hand and not baked, so 0 and 4 can be linked across a gap of 2.
    // That link gives piece 0 a second neighbour besides the stack, which decides whether it
    // counts as a stub.
    castle->castleModels = {ChainModel(
        {{{0, 0.5f, 0}}, {{0, 1.5f, 0}}, {{0, 2.5f, 0}}, {{0, 3.5f, 0}}, {{3, 0.5f, 0}}, {{3, 1.5f, 0}}},
        {{1, 4}, {2}, {3}, {}, {5}, {}})};
    ASSERT_TRUE(castle->LoadCastle(0));
  }
  // The first castle piece takes the first pool slot, so an index in the connection lists is also
  // an index here.
  game::CastlePiece& Piece(int i) { return castle->piecesPool[static_cast<size_t>(i)]; }
  // Indices come out in ascending order, so the result can be compared directly with a written
  // list.
  std::vector<int> Destroyed() {
    std::vector<int> out;
    for (int i = 0; i < castle->maxPieceIndex; ++i)
      if (breaker->IsDestroyed(i)) out.push_back(i);
    return out;
  }
};

TEST_F(CollapseTest, GroundPiecesAreTheStandingOnesOnTheGround) {
  // Their centres are at y = 0.5 and their undersides at 0; the other four start at y = 1 or
  // higher.
  EXPECT_EQ(breaker->groundPieceIndices, std::vector<int>({0, 4}));
}

TEST_F(CollapseTest, WhatLosesItsHoldOnTheGroundFalls) {
  struct Case {
    const char* name;
    std::vector<int> hit;
    std::vector<int> destroyed;
  } cases[] = {
      {"an explosion that reaches nothing drops nothing", {}, {}},
      {"cutting the stack drops what is above", {1}, {1, 2, 3}},
      {"the top piece alone", {3}, {3}},
      {"the ground piece with every neighbour gone is a stub and goes", {1, 4}, {0, 1, 2, 3, 4, 5}},
      {"a piece listed twice counts once", {5, 5}, {5}},
  };
  for (const Case& c : cases) {
    // Damage adds up on a loaded castle, so each case builds it again. The pointers are gathered
    // after the load and refer to pool slots.
    ASSERT_TRUE(castle->LoadCastle(0));
    std::vector<game::CastlePiece*> hit;
    for (int i : c.hit) hit.push_back(&Piece(i));
    breaker->DestroyPieces(hit, false);
    // With 1 hit, 2 and 3 lose their path to the ground, while 0 stays because 4 still holds it.
    // With 1 and 4 hit, 0 has no neighbour left and goes although it stands on the ground, and 5
    // falls with 4.
    EXPECT_EQ(Destroyed(), c.destroyed) << c.name;
    for (int i : c.destroyed) {
      EXPECT_FALSE(Piece(i).rigidbody->IsKinematic()) << c.name << ": " << i;
      EXPECT_TRUE(Piece(i).meshRenderer->Enabled()) << c.name << ": " << i;
      EXPECT_FALSE(Piece(i).IsConnectedToGroundRoot) << c.name << ": " << i;
    }
    // The other side of the flag: with nothing hit, the top piece still reaches the ground through
    // 2, 1 and 0.
    if (c.destroyed.empty()) EXPECT_TRUE(Piece(3).IsConnectedToGroundRoot) << c.name;
  }
}

TEST_F(CollapseTest, APartWhosePiecesFallShowsItsPiecesNotItsUnbrokenMesh) {
  breaker->DestroyPieces({&Piece(1)}, false);
  // One part is drawn and collides either as a whole block or as its pieces. Leaving the block on
  // would hide the hole and keep blocking whatever should pass through it.
  EXPECT_FALSE(castle->partsPool[0].meshRenderer->Enabled());
  EXPECT_FALSE(castle->partsPool[0].collider->Enabled());
  // The pieces that still stand are shown and collide in its place.
  EXPECT_TRUE(Piece(0).meshRenderer->Enabled());
  EXPECT_TRUE(Piece(0).collider->Enabled());
  EXPECT_TRUE(Piece(0).rigidbody->IsKinematic());
}

TEST_F(CollapseTest, DestroyAllPiecesKnocksEverythingDownOnce) {
  breaker->DestroyAllPieces();
  EXPECT_EQ(Destroyed(), std::vector<int>({0, 1, 2, 3, 4, 5}));
  EXPECT_FALSE(castle->partsPool[0].meshRenderer->Enabled());
  // Fragments come to rest at 8 s, so 8.5 s is past the end for all six.
  Seconds(8.5f);
  for (int i = 0; i < 6; ++i) {
    EXPECT_TRUE(Piece(i).wasAnimated) << i;
    EXPECT_FALSE(Piece(i).meshRenderer->Enabled()) << i;
    EXPECT_TRUE(Piece(i).rigidbody->IsKinematic()) << i;
  }
  // Again on a fallen castle: nothing shows again, nothing moves.
  const Vector3 where = Piece(2).transform()->Position();
  // The call must skip fragments at rest. If it made them dynamic again, gravity would move them
  // and the exact position check below would fail.
  breaker->DestroyAllPieces();
  Seconds(1.0f);
  for (int i = 0; i < 6; ++i) {
    EXPECT_FALSE(Piece(i).meshRenderer->Enabled()) << i;
    EXPECT_TRUE(Piece(i).rigidbody->IsKinematic()) << i;
  }
  EXPECT_EQ(Piece(2).transform()->Position(), where);
}

TEST_F(CollapseTest, FallenPiecesShrinkAfterFiveSecondsAndRestAfterEight) {
  breaker->DestroyPieces({&Piece(3)}, false);
  Seconds(4.9f);
  EXPECT_EQ(Piece(3).transform()->LocalScale(), Vector3(1.0f));
  Seconds(1.6f);  // 6.5 s: halfway through the shrink
  // The shrink lasts from 5 s to 8 s. At 6.5 s, 1.5 of its 3 s are gone, which leaves a scale near
  // 1 - 1.5 / 3 = 0.5.
  EXPECT_NEAR(Piece(3).transform()->LocalScale().x, 0.5f, 0.05f);
  EXPECT_FALSE(Piece(3).wasAnimated);
  Seconds(2.0f);
  EXPECT_TRUE(Piece(3).wasAnimated);
  EXPECT_FALSE(Piece(3).meshRenderer->Enabled());
  EXPECT_TRUE(Piece(3).rigidbody->IsKinematic());
  EXPECT_EQ(Piece(2).transform()->LocalScale(), Vector3(1.0f)) << "standing pieces never shrink";
}

TEST_F(CollapseTest, ReplayingAPointTwiceDestroysNoMoreThanOnce) {
  // The point is the centre of piece 2. Piece 3 goes with it for want of support, while piece 1,
  // whose top face is just at the sphere's lower end, keeps its link to 0.
  breaker->DestroyStaticPieces({{0, 2.5f, 0}}, {0.5f});
  const auto once = Destroyed();
  EXPECT_EQ(once, std::vector<int>({2, 3}));
  for (int i : once) {
    EXPECT_TRUE(Piece(i).wasAnimated) << "a replay rests its fragments at once";
    EXPECT_FALSE(Piece(i).meshRenderer->Enabled());
  }
  ASSERT_TRUE(castle->LoadCastle(0));
  // The second entry meets pieces that the first has already brought down, and must not spread the
  // damage to 1.
  breaker->DestroyStaticPieces({{0, 2.5f, 0}, {0, 2.5f, 0}}, {0.5f, 0.5f});
  EXPECT_EQ(Destroyed(), once);
}

TEST_F(CollapseTest, ExplosionsPushOnlyFreshFragments) {
  auto* explosion = castle->GetGameObject()->AddComponent<game::SphereCastExplosion>();
  explosion->castleBreaker = breaker;
  // The curve falls from 1 at position 0 to 0 at position 1, where the position is the distance as
  // a share of the radius.
  explosion->forcFocusCurve = engine::AnimationCurve::Linear(0, 1, 1, 0);
  explosion->explosionRadius = 0.75f;
  explosion->TriggerExplosion({0, 3.5f, 0}, {0, 0, 1});
  // This is 296.25, the force before the focus curve is applied.
  EXPECT_EQ(explosion->explosionForce, 300.0f - 5.0f * 0.75f);
  EXPECT_GT(Piece(3).rigidbody->Velocity().z, 0.0f);
  // The level-end save writes the point kept here, and the next build replays it, so each
  // explosion has to update it together with its radius.
  EXPECT_EQ(breaker->lastExplosionPoint, Vector3(0, 3.5f, 0));
  EXPECT_EQ(breaker->lastExplosionRadius, 0.75f);
  Seconds(8.5f);
  ASSERT_TRUE(Piece(3).wasAnimated);
  const Vector3 rested = Piece(3).transform()->Position();
  // Centred on the fragment itself, so it is surely in reach and only its state of rest can keep
  // it still.
  explosion->TriggerExplosion(rested, {0, 0, 1});
  Seconds(0.5f);
  EXPECT_TRUE(Piece(3).rigidbody->IsKinematic()) << "a fragment at rest stays at rest";
  EXPECT_EQ(Piece(3).transform()->Position(), rested);
}

TEST_F(CollapseTest, AnExplosionOfNoSizePushesNothing) {
  auto* explosion = castle->GetGameObject()->AddComponent<game::SphereCastExplosion>();
  explosion->castleBreaker = breaker;
  explosion->forcFocusCurve = engine::AnimationCurve::Linear(0, 1, 1, 0);
  // The share of the radius would be 0 / 0 here. An unguarded division would put NaN into the
  // curve, the force and then the body's velocity.
  explosion->explosionRadius = 0.0f;
  explosion->TriggerExplosion({0, 3.5f, 0}, {0, 0, 1});
  EXPECT_EQ(Destroyed(), std::vector<int>({3})) << "the piece at the very centre is hit";
  Seconds(0.1f);
  const Vector3 v = Piece(3).rigidbody->Velocity();
  EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z));
  // Gravity may already have changed y, so only z, the direction of the push, is compared with
  // zero.
  EXPECT_EQ(v.z, 0.0f);
}

TEST(ExplosionForceTest, ForceFollowsTheRadius) {
  struct Case {
    float radius, force;
  } cases[] = {{30, 150}, {10, 250}, {31, 150}, {-1, 300}, {0, 300}, {29.5f, 152.5f}};
  // The force is 300 - 5 * radius with the radius held to 0..30: 29.5 gives 152.5, 31 counts as 30
  // and gives 150, and -1 counts as 0 and gives 300.
  for (const Case& c : cases)
    EXPECT_EQ(game::SphereCastExplosion::ForceForRadius(c.radius), c.force) << c.radius;
}

TEST_F(CollapseTest, TheFocusIsReadAtTheDistanceInXAndYOnly) {
  auto* explosion = castle->GetGameObject()->AddComponent<game::SphereCastExplosion>();
  explosion->castleBreaker = breaker;
  // Full push at the centre, none at the sphere's edge.
  explosion->forcFocusCurve = engine::AnimationCurve::Linear(0, 1, 1, 0);
  explosion->explosionRadius = 10.0f;
  // Piece 5 at (3, 1.5, 0): 3 away in x, 0 in y, and 4 away in z, which must not count.
  game::CastlePiece& p = Piece(5);
  explosion->ApplyExplosionForce(p, {0, 1.5f, 4}, {0, 0, 2});
  // This rounds to a single frame, enough for the push to show in the velocity.
  Seconds(0.02f);
  EXPECT_FALSE(p.rigidbody->IsKinematic());
  // The distance 3 over the radius 10 leaves 0.7 of the force 300 - 50 = 250. Counting z would
  // make the distance 5 and the share 0.5. The direction passed in has length 2 and must not
  // double the push.
  const float expected = (1.0f - 0.3f) * 250.0f / p.rigidbody->Mass();
  EXPECT_NEAR(p.rigidbody->Velocity().z, expected, expected * 0.02f);
}

TEST_F(CollapseTest, ShootPointsLieOnTheCastlesFaceOrAreZero) {
  // The chain's unbroken part is an 8 x 8 x 2 block on the castle's pivot: rays from the front
  // meet its face at z = -1.
  Seconds(0.05f);
  const Vector3 hit = breaker->GetBestShootPoint(0);
  EXPECT_NEAR(hit.z, -1.0f, 1e-3f);
  EXPECT_GE(hit.y, 3.0f);
  // The zero vector means that no point was found, so a caller has to test for it before aiming.
  // Here it comes back although the castle still stands.
  EXPECT_EQ(breaker->GetBestShootPoint(100), Vector3(0.0f)) << "at most 100 rays";
  // The parts go inactive with the reset, so the rays have no block left to meet.
  castle->ResetPools();  // no part stands: nothing to hit
  Seconds(0.05f);
  EXPECT_EQ(breaker->GetBestShootPoint(0), Vector3(0.0f));
}

}  // namespace
}  // namespace castle_test
