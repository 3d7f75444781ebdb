// The reveal model: how counted hammers turn into each piece's reveal amount, the bar and the
// impact point.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/tween/Tween.h"
#include "tests/economy/builder_fixture.h"

using builder_test::BuilderTest;
using engine::Vector3;

namespace {

// Two pieces of volume 1 and 3: the first owns progress 0 to 0.25, the second 0.25 to 1.
class RevealTest : public BuilderTest {
 protected:
  // The castle is picked directly and the builder never opened, so no opening step or tap takes
  // part in what these tests measure.
  void SetUp() override {
    BuilderTest::SetUp();
    AddCastle({{1, 1, 1}, {1, 1, 3}}, 100);
    MakeBuilder();
    Store(0, 0, 0);
    builder->GetCurrentCastle(0, false);
  }
  // This name hides the base class's Shown, which is why the tests write BuilderTest::Shown for a
  // piece. It returns the builder's copy, the one that holds the computed volumes.
  game::Castle& Shown() { return builder->castles[0]; }
  // Counts `hammers` into the castle and lets the reveal tweens finish.
  void DrawAt(int hammers) {
    // Setting the count directly stands in for a tap and its running count, so any progress can be
    // drawn without spending hammers.
    builder->currentBallsVisual = hammers;
    builder->UpdateCastle(0.05f, false);
    Run(0.5f);  // the reveal tweens and the grow of a piece just shown
  }
};

TEST_F(RevealTest, NothingCountedHidesEveryPieceAndTheBarReadsZero) {
  DrawAt(0);
  EXPECT_FALSE(BuilderTest::Shown(Shown(), 0));
  EXPECT_FALSE(BuilderTest::Shown(Shown(), 1));
  EXPECT_FLOAT_EQ(Mask(Shown(), 0), 0.0f);
  EXPECT_FLOAT_EQ(builder->ProgressionBarValue(), 0.0f);
}

TEST_F(RevealTest, TheEndOfAPiecesShareShowsItWholeAndLeavesTheNextHidden) {
  // 25 of 100 hammers is exactly 0.25, the boundary between the two shares. The bar reads (1 + 0)
  // / 2 = 0.5 although only a quarter of the hammers are counted.
  DrawAt(25);
  EXPECT_TRUE(BuilderTest::Shown(Shown(), 0));
  EXPECT_FLOAT_EQ(Mask(Shown(), 0), 1.0f);
  EXPECT_FALSE(BuilderTest::Shown(Shown(), 1)) << "the second piece starts only past 0.25";
  EXPECT_FLOAT_EQ(builder->ProgressionBarValue(), 0.5f);
}

TEST_F(RevealTest, HalfTheHammersShowTheFirstPieceWholeAndAThirdOfTheSecond) {
  // Progress 0.5 lies (0.5 - 0.25) / 0.75 = 1/3 of the way through the second piece's share.
  DrawAt(50);
  EXPECT_FLOAT_EQ(Mask(Shown(), 0), 1.0f);
  EXPECT_TRUE(BuilderTest::Shown(Shown(), 1));
  EXPECT_NEAR(Mask(Shown(), 1), 1.0f / 3.0f, 1e-5f);
  EXPECT_NEAR(builder->ProgressionBarValue(), (1.0f + 1.0f / 3.0f) / 2.0f, 1e-5f)
      << "the bar is the mean completion of the pieces, not the hammers counted";
  EXPECT_EQ(builder->castleProgressionText->text, "50") << "hammers still missing";
}

TEST_F(RevealTest, TheImpactPointRisesWithThePieceBeingRevealed) {
  DrawAt(0);
  Vector3 first = Shown().renderers[0]->GetTransform()->Position();
  Vector3 at0 = builder->CurrentShootPosition();
  EXPECT_NEAR(at0.y, first.y, 1e-4f) << "nothing being revealed: the first piece";
  DrawAt(50);
  Vector3 second = Shown().renderers[1]->GetTransform()->Position();
  Vector3 at = builder->CurrentShootPosition();
  // The second piece stands at y = 10 and is 1 high, so a third revealed puts the point at about
  // 10.33.
  EXPECT_NEAR(at.y, second.y + 1.0f / 3.0f * 1.0f, 1e-4f);
  EXPECT_NEAR(at.x, second.x, 1e-4f);
}

TEST_F(RevealTest, AFinishedCastleIsDrawnWholeAtOnce) {
  // Nothing is counted, so only the finished flag passed below can make the castle whole. No time
  // is run either: the masks must be set within the call itself.
  builder->currentBallsVisual = 0;
  builder->UpdateCastle(0.5f, true);
  EXPECT_FLOAT_EQ(Mask(Shown(), 0), 1.0f);
  EXPECT_FLOAT_EQ(Mask(Shown(), 1), 1.0f);
  EXPECT_FALSE(engine::tween::IsTweening("charge_tween")) << "no reveal tween for a finished castle";
}

TEST_F(RevealTest, APieceOwnsAShareInProportionToItsVolume) {
  EXPECT_FLOAT_EQ(Shown().totalVolume, 4.0f);
  EXPECT_FLOAT_EQ(Shown().GetVolume(0), 1.0f);
  EXPECT_FLOAT_EQ(Shown().GetVolume(1), 3.0f);
  EXPECT_FLOAT_EQ(Shown().GetVolume(7), 0.0f) << "an index outside the list";
}

TEST(CastleVolume, EachAxisIsClampedToTheCastlesSizeRange) {
  // No scene is needed, as this overload works from a size alone. Clamping each axis before
  // multiplying makes {10, 400, 20} count as 15 × 300 × 20 = 90000.
  game::Castle c;  // the default clamp: 15 to 300
  struct Case {
    const char* name;
    Vector3 size;
    float volume;
  } cases[] = {
      {"inside the range", {20, 30, 40}, 20.0f * 30 * 40},
      {"a small axis counts 15", {10, 20, 20}, 15.0f * 20 * 20},
      {"a large axis counts 300", {400, 20, 20}, 300.0f * 20 * 20},
      {"both ends at once", {10, 400, 20}, 15.0f * 300 * 20},
  };
  for (const Case& k : cases) EXPECT_FLOAT_EQ(c.GetVolume(k.size), k.volume) << k.name;
}

// Authoring errors: a castle that cannot be divided draws nothing and never yields NaN.
TEST_F(BuilderTest, ACastleWithoutHammersPiecesOrVolumeDrawsNothing) {
  AddCastle({{1, 1, 1}}, 0);   // no hammers required
  AddCastle({}, 50);           // no pieces
  AddCastle({{0, 0, 0}}, 50);  // pieces without volume
  MakeBuilder();
  for (int i = 0; i < 3; ++i) {
    // A progress of 10 is stored and drawn for each castle, so the divisions by hammers, pieces or
    // volume are reached with a count above 0.
    Store(i, 10, 0);
    builder->GetCurrentCastle(i, false);
    builder->currentBallsVisual = 10;
    builder->UpdateCastle(0.05f, false);
    Run(0.1f);
    // A division of 0 by 0 would give NaN and spread into the bar and the impact point, so both
    // are checked for each castle.
    EXPECT_FALSE(std::isnan(builder->ProgressionBarValue())) << "castle " << i;
    EXPECT_FALSE(std::isnan(builder->CurrentShootPosition().y)) << "castle " << i;
    EXPECT_FLOAT_EQ(builder->ProgressionBarValue(), 0.0f) << "castle " << i;
  }
  Store(0, 0, 30);
  builder->GetCurrentCastle(0, false);
  // Set by hand because the builder was not opened. With 30 hammers at hand, only the castle's own
  // need of 0 can bring the spend down to 0.
  builder->hammersCount = 30;
  EXPECT_EQ(builder->SpendOfThisBuild(), 0) << "nothing remains of a castle that needs no hammers";
  EXPECT_FALSE(BuilderTest::Shown(builder->castles[0], 0)) << "a castle needing no hammers shows no progress";
}

}  // namespace
