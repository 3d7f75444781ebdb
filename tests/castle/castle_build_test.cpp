// Building a castle from a model: pools, pieces, colliders, masses, health and the saved damage.

#include <gtest/gtest.h>

#include "core/GameManager.h"
#include "finishes/CastlePiece.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "prefs/PlayerPrefsUtility.h"
#include "tests/castle/CastleFixture.h"

namespace castle_test {
namespace {

using engine::Vector3;
using game::CastlePartType;

class CastleBuildTest : public CastleTest {
 protected:
  // A tower of two unit cubes with a 1 x 1 x 5 banner on top, and a fence of two unit cubes at
  // x = 4: pieces 0, 1 (tower), 2 (banner), 3, 4 (fence). Connections as the baker leaves them,
  // one-directional.
  std::shared_ptr<game::CastleModel> TwoParts() {
    auto model = std::make_shared<game::CastleModel>();
    model->name = "two-parts";
    // The entries are ordered fence, tower, castle, while castleParts lists the tower first. The
    // side-by-side cubes therefore belong to the fence and the stacked ones to the tower.
    model->castlePartsModels = {PartOf({{{-0.5f, 0.5f, 0}}, {{0.5f, 0.5f, 0}}}, {2, 1, 1}),
                                PartOf({{{0, 0.5f, 0}}, {{0, 1.5f, 0}}}, {1, 2, 1}), PartOf({}, {1, 1, 1})};
    game::CastleData tower = PartAt(CastlePartType::tower, {0, 0, 0});
    game::CastlePartAccessory banner;
    // The tower is 2 high, so a banner of height 1 centred at 2.5 rests on its top.
    banner.position = {0, 2.5f, 0};
    banner.accessoryMesh = BoxMesh({1, 1, 5});
    tower.accessories = {banner};
    model->castleParts = {tower, PartAt(CastlePartType::fence, {4, 0, 0})};
    // Indices run through the whole castle, part by part, with an accessory after the pieces of
    // its part. The 1 to 2 link ties the banner to the tower; nothing links tower and fence, so
    // damage to one cannot bring down the other.
    model->connections = {{{1}}, {{2}}, {{}}, {{4}}, {{}}};
    return model;
  }

  game::CastlePiece& Piece(int i) { return castle->piecesPool[static_cast<size_t>(i)]; }
};

TEST_F(CastleBuildTest, LoadCastleBuildsPiecesIntoTheirParts) {
  castle->castleModels = {TwoParts()};
  ASSERT_TRUE(castle->LoadCastle(0));
  // Two tower cubes, one banner and two fence cubes. This count is also the first free slot, which
  // is why slot 5 is unused below.
  EXPECT_EQ(castle->maxPieceIndex, 5);
  for (int i : {0, 1, 3, 4})
    EXPECT_FALSE(Piece(i).meshRenderer->Enabled()) << "piece " << i << " hides inside its unbroken part";
  EXPECT_TRUE(Piece(2).meshRenderer->Enabled()) << "an accessory is its own unbroken piece";
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(Piece(i).isInUse) << i;
  EXPECT_FALSE(Piece(5).isInUse);
  EXPECT_TRUE(castle->partsPool[0].meshRenderer->Enabled());
  EXPECT_TRUE(castle->partsPool[1].gameObject()->ActiveSelf());
  EXPECT_FALSE(castle->partsPool[2].gameObject()->ActiveSelf());
  // The fence part's box is its unbroken mesh's size, standing on the part's pivot.
  EXPECT_EQ(castle->partsPool[1].collider->Size(), Vector3(2, 1, 1));
  EXPECT_EQ(castle->partsPool[1].collider->Center(), Vector3(0, 0.5f, 0));
  // The part's position plus the piece's own: 4 - 0.5 in x.
  EXPECT_EQ(Piece(3).transform()->Position(), Vector3(3.5f, 0.5f, 0));

  // Mirrored: each touching pair is listed at both ends.
  const std::vector<std::vector<int>> lists = {{1}, {2, 0}, {1}, {4}, {3}};
  // The order matters: a piece keeps its own entries first and the mirrored ones follow. Piece 1
  // starts with {2} and gains 0 from the list of piece 0, which gives {2, 0}.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Piece(i).connectedPieceIndices, lists[static_cast<size_t>(i)]) << i;

  EXPECT_FLOAT_EQ(castle->initialVolume, 1 + 1 + 5 + 1 + 1);
  // Mass is a tenth of the volume: the unit cube weighs 0.1 and the banner, of volume 5, weighs
  // 0.5.
  EXPECT_FLOAT_EQ(Piece(0).rigidbody->Mass(), 0.1f);
  EXPECT_FLOAT_EQ(Piece(2).rigidbody->Mass(), 0.5f);
  EXPECT_FLOAT_EQ(castle->currentCastleHealth(), 1.0f);
}

TEST_F(CastleBuildTest, HealthIsTheStandingShareOfVolume) {
  castle->castleModels = {TwoParts()};
  ASSERT_TRUE(castle->LoadCastle(0));
  breaker->DestroyPieces({&Piece(0)}, true);
  // The tower's base goes; the piece above it and the banner lose the ground and fall with it.
  for (int i : {0, 1, 2}) EXPECT_TRUE(breaker->IsDestroyed(i)) << i;
  EXPECT_FALSE(breaker->IsDestroyed(3));
  // The tower and its banner take 1 + 1 + 5 = 7 of the volume 9 with them, so the fence's 2 are
  // left.
  EXPECT_NEAR(castle->currentCastleHealth(), 2.0f / 9.0f, 1e-6f);
}

TEST_F(CastleBuildTest, SetPieceColliderFallsBackToABoxWhileBoxesLast) {
  struct Case {
    const char* name;
    Vector3 size;
    int boxes;
    bool box;
  } cases[] = {
      {"three to one still fits a capsule", {1, 1, 3}, 1, false},
      {"just past three to one takes a box", {1, 1, 3.25f}, 1, true},
      {"four to one takes a box", {1, 4, 1}, 1, true},
      {"without a box left the capsule stays", {1, 1, 5}, 0, false},
  };
  for (const Case& c : cases) {
    // There is room for just one piece, so the cases differ only in the size of that piece and in
    // whether a box can be had.
    game::EnemyCastleManager* m = MakeCastle({1, 1, c.boxes});
    auto model = std::make_shared<game::CastleModel>();
    model->name = c.name;
    model->castlePartsModels = {PartOf({{{0, 2.5f, 0}, c.size}}, {1, 5, 1}), PartOf({}, {1, 1, 1}),
                                PartOf({}, {1, 1, 1})};
    model->castleParts = {PartAt(CastlePartType::fence, {0, 0, 0})};
    // One piece with an empty list: the outer list still needs an entry for it.
    model->connections = {{{}}};
    m->castleModels = {model};
    ASSERT_TRUE(m->LoadCastle(0)) << c.name;
    game::CastlePiece& p = m->piecesPool[0];
    // The box is chosen once the longest side is more than three times the others: 3 to 1 keeps
    // the capsule, 3.25 to 1 does not. With the pool used up, even 5 to 1 has to make do with the
    // capsule.
    EXPECT_EQ(static_cast<bool>(p.box), c.box) << c.name;
    if (c.box) {
      EXPECT_EQ(p.box->Size(), c.size) << c.name;
      EXPECT_FALSE(p.collider->Enabled()) << c.name;
      // The index counts the boxes handed out and so points at the next free one.
      EXPECT_EQ(m->currentBoxIndex, 1) << c.name;
    } else {
      // The capsule spans the longest side, for example 5 for the piece of 1 x 1 x 5.
      EXPECT_FLOAT_EQ(p.collider->Height(), std::max({c.size.x, c.size.y, c.size.z})) << c.name;
    }
    // Broken loose, the piece collides with the collider it was given, and only that one.
    p.OnDestroy();
    EXPECT_EQ(p.collider->Enabled(), !c.box) << c.name;
    if (c.box) EXPECT_TRUE(p.box->Enabled()) << c.name;
    // Each case makes its own castle at the same place, so this one is removed before the next is
    // built.
    engine::DestroyImmediate(m->GetGameObject());
  }
}

TEST_F(CastleBuildTest, ModelsThatDoNotFitThePoolsAreNotBuilt) {
  // Three piece slots against the five pieces of the model.
  game::EnemyCastleManager* small = MakeCastle({3, 8, 8});
  small->castleModels = {TwoParts()};
  engine::LogCapture log;
  EXPECT_FALSE(small->LoadCastle(0));
  EXPECT_EQ(log.Count("two-parts"), 1) << log.Text();
  // The fit is judged before anything is placed, so a refused model leaves no half-built castle
  // behind.
  EXPECT_EQ(small->maxPieceIndex, 0);
  EXPECT_FALSE(small->LoadCastle(1)) << "no such model";
  EXPECT_FALSE(small->LoadCastle(-1));
}

TEST_F(CastleBuildTest, ACastleWithoutPiecesHasFullHealth) {
  auto model = std::make_shared<game::CastleModel>();
  model->name = "empty";
  model->castlePartsModels = {PartOf({}, {1, 1, 1}), PartOf({}, {1, 1, 1}), PartOf({}, {1, 1, 1})};
  model->castleParts = {PartAt(CastlePartType::fence, {0, 0, 0})};
  castle->castleModels = {model};
  ASSERT_TRUE(castle->LoadCastle(0));
  // The capture starts after the load, so the count covers only what the health query logs.
  engine::LogCapture log;
  // Standing volume over initial volume would be 0 / 0, so the answer for a castle without volume
  // is set to full health.
  EXPECT_EQ(castle->currentCastleHealth(), 1.0f);
  EXPECT_EQ(log.Count("no piece volume"), 1);
}

TEST_F(CastleBuildTest, ResetPoolsReturnsEveryObjectAndCanRunTwice) {
  castle->castleModels = {TwoParts()};
  ASSERT_TRUE(castle->LoadCastle(0));
  // Piece 0 brings down 1 and 2, and piece 3 leaves 4 without a neighbour, so all five are loose
  // and falling when the reset comes. The banner, at 5 to 1, has also taken a box, so every pool
  // has something to get back.
  breaker->DestroyPieces({&Piece(0), &Piece(3)}, false);
  Seconds(0.5f);
  // The second run resets pools that are already full and must end in the same state.
  for (int run = 0; run < 2; ++run) {
    castle->ResetPools();
    // The sixth slot was never used, and the reset must leave it like the others.
    for (int i = 0; i < 6; ++i) {
      game::CastlePiece& p = Piece(i);
      EXPECT_EQ(p.transform()->Parent(), castle->piecesPoolRoot.Get()) << run << " " << i;
      EXPECT_TRUE(p.rigidbody->IsKinematic());
      EXPECT_FALSE(p.meshRenderer->Enabled());
      EXPECT_FALSE(p.isDestroyed || p.wasAnimated || p.isInUse);
      EXPECT_TRUE(p.connectedPieceIndices.empty());
      EXPECT_FALSE(p.collider->Enabled());
      EXPECT_FALSE(p.box);
      EXPECT_EQ(p.rigidbody->MaxDepenetrationVelocity(), 2.5f);
    }
    for (auto& box : castle->boxPool) {
      EXPECT_EQ(box->GetGameObject()->GetTransform()->Parent(), castle->boxesRoot.Get());
      EXPECT_FALSE(box->GetGameObject()->ActiveSelf());
    }
    for (auto& part : castle->partsPool) EXPECT_FALSE(part.gameObject()->ActiveSelf());
    // If this index stayed up, the next castle would find fewer boxes and fall back to capsules
    // sooner.
    EXPECT_EQ(castle->currentBoxIndex, 0);
  }
}

TEST_F(CastleBuildTest, TheShownOwnerLevelIsNeverBelowOne) {
  engine::Random gen;
  // The fixed seed makes the draws, and so the extremes found below, the same in each run.
  gen.Seed(7);
  struct Case {
    int level, lowest, highest;
  } cases[] = {{0, 1, 8}, {3, 1, 11}, {20, 16, 28}};
  for (const Case& c : cases) {
    int lo = 1 << 30, hi = -lo;
    // The shown level lies from 4 below to 8 above the given one, and 2000 draws over 13 values
    // are plenty to meet both ends. Level 20 gives 16 to 28; level 3 would start at -1 and is
    // raised to 1.
    for (int i = 0; i < 2000; ++i) {
      const int shown = game::EnemyCastleManager::ShownOpponentLevel(c.level, gen);
      lo = std::min(lo, shown);
      hi = std::max(hi, shown);
    }
    EXPECT_EQ(lo, c.lowest) << c.level;
    EXPECT_EQ(hi, c.highest) << c.level;
  }
}

TEST_F(CastleBuildTest, ALevelEndAfterAResetLeavesTheSavedDamageEmpty) {
  auto* gm = engine::GameObject::Create("GameManager")->AddComponent<game::GameManager>();
  // Damage is stored beforehand, so the empty arrays at the end are the work of the reset and not
  // of a fresh store.
  game::PlayerPrefsUtility::SetVector3Array("exp_hits", {{1, 2, 3}});
  game::PlayerPrefsUtility::SetFloatArray("exp_rad", {4});
  // An explosion is waiting to be saved. Without the flag set by the reset, the level end would
  // write it back and the new castle would start out damaged.
  breaker->lastExplosionPoint = {5, 6, 7};
  breaker->lastExplosionRadius = 8;
  castle->ResetCastleProgress();
  EXPECT_TRUE(castle->resetted);
  gm->SaveCastleProgress();
  // The flag holds for one save only; left set, it would keep later damage from being stored.
  EXPECT_FALSE(castle->resetted);
  EXPECT_TRUE(game::PlayerPrefsUtility::GetVector3Array("exp_hits").empty());
  EXPECT_TRUE(game::PlayerPrefsUtility::GetFloatArray("exp_rad").empty());
  // The next level end saves again.
  gm->SaveCastleProgress();
  EXPECT_EQ(game::PlayerPrefsUtility::GetVector3Array("exp_hits"), std::vector<Vector3>({{5, 6, 7}}));
}

TEST_F(CastleBuildTest, SavedDamageReplaysAtTheBuild) {
  castle->castleModels = {TwoParts()};
  // The fence's right cube, and a radius saved without its point (ignored).
  game::PlayerPrefsUtility::SetVector3Array("exp_hits", {{4.5f, 0.5f, 0}});
  // Points and radii are paired by index, so the 9 has no partner. Used with any point, it would
  // reach the tower as well.
  game::PlayerPrefsUtility::SetFloatArray("exp_rad", {0.25f, 9});
  ASSERT_TRUE(castle->LoadCastle(0));
  EXPECT_TRUE(breaker->IsDestroyed(4));
  EXPECT_TRUE(breaker->IsDestroyed(3)) << "the stub left with no neighbour goes as well";
  EXPECT_FALSE(breaker->IsDestroyed(0));
  EXPECT_TRUE(Piece(4).wasAnimated) << "replayed damage is put to rest at once";
  EXPECT_FALSE(castle->partsPool[1].meshRenderer->Enabled());
  // The tower's two cubes and the banner still stand, 1 + 1 + 5 = 7 of 9.
  EXPECT_NEAR(castle->currentCastleHealth(), 7.0f / 9.0f, 1e-6f);
}

}  // namespace
}  // namespace castle_test
