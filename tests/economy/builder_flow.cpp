// The build flow: a tap spends hammers, the count runs the castle up, a partial build closes the
// builder, a completed one stores the next castle; the stored progress survives a restart.
#include <gtest/gtest.h>

#include "platform/core/PlayerPrefs.h"
#include "tests/economy/builder_fixture.h"

using builder_test::BuilderTest;
using game::CastleScript;
using game::CurrencyManager;

namespace {

// Both castles hold two pieces, so level 1 is the last valid one and a stored level of 2 means
// that every castle is finished.
class FlowTest : public BuilderTest {
 protected:
  // Two castles of two pieces; the first needs 100 hammers, the second 150.
  void SetUp() override {
    BuilderTest::SetUp();
    AddCastle({{1, 1, 1}, {1, 1, 3}}, 100);
    AddCastle({{2, 2, 2}, {1, 1, 1}}, 150);
  }
  // The store is written before the builder is made or opened, so neither step can read old
  // values. A builder that exists already is reused.
  void Open(int level, int progress, int hammers) {
    Store(level, progress, hammers);
    if (!builder) MakeBuilder();
    builder->OpenCastleBuilder(false);
  }
  // The build tap and the burst's arrival.
  void Build() {
    // The tap must come first, since it sets up the build that the count then runs. Calling
    // StartCounting by hand starts the count without waiting for the burst's flight.
    builder->StartBuilding();
    builder->StartCounting();
  }
  // Closes and opens the store again, so only what was committed is read.
  void ReopenStore() {
    // Opening the same user data again drops whatever was held only in memory.
    engine::PlayerPrefs::Close();
    engine::PlayerPrefs::Open(userData_->str());
  }
};

TEST_F(FlowTest, APartialBuildCountsFortyToSeventyInTwoAndAHalfSecondsThenCloses) {
  Open(0, 40, 30);
  EXPECT_EQ(builder->hammersCountText->text, "30");
  Build();
  // 30 of 60 missing, at k = 8 - 7.5 × 0.4 = 5: 30 / 60 × 5 = 2.5 s.
  Run(2.4f);
  EXPECT_GT(builder->currentBallsVisual, 40);
  EXPECT_LT(builder->currentBallsVisual, 70) << "the count is still running";
  EXPECT_EQ(CurrencyManager::HammerCount(), 30) << "the balance falls when the count ends";
  // 2.55 s have now passed, just beyond the 2.5 s count.
  Run(0.15f);
  EXPECT_EQ(builder->currentBallsVisual, 70);
  EXPECT_EQ(CurrencyManager::HammerCount(), 0);
  EXPECT_EQ(builder->hammersCountText->text, "0");
  // At 3.2 s the builder is still within its wait, which ends at 2.5 + 0.75 = 3.25 s.
  Run(0.65f);
  EXPECT_TRUE(builder->isOpen) << "the builder stays 0.75 s after the count";
  Run(1.0f);
  EXPECT_FALSE(builder->isOpen);

  ReopenStore();
  EXPECT_EQ(CastleScript::GetCastleProgress(), 70);
  EXPECT_EQ(CurrencyManager::HammerCount(), 0);
  EXPECT_EQ(CastleScript::GetCurrentCastleLevel(), 0);
}

TEST_F(FlowTest, TheCountRunsOncePerTapWhicheverBurstEventCallsIt) {
  Open(0, 40, 30);
  Build();
  // Stands for a second burst event. A count run twice would take 60 hammers from a balance of 30.
  builder->StartCounting();
  builder->StartBuilding();  // ignored while building
  Run(4.0f);
  EXPECT_EQ(builder->currentBallsVisual, 70);
  EXPECT_EQ(CurrencyManager::HammerCount(), 0) << "30 hammers spent once, the balance never below 0";
}

TEST_F(FlowTest, ACompletingBuildStoresTheNextCastleAtOnceAndOffersIt) {
  Open(0, 40, 500);
  Build();
  // All 60 missing hammers are paid, so the count lasts 60 / 60 × 5 = 5 s, and 5.5 s see it
  // through.
  Run(5.5f);
  EXPECT_EQ(builder->currentBallsVisual, 100);
  EXPECT_EQ(CurrencyManager::HammerCount(), 440) << "500 hammers against 60 missing spend 60";
  EXPECT_TRUE(builder->isCompletedScreen);
  EXPECT_TRUE(builder->nextCastleButton->ActiveSelf());
  EXPECT_TRUE(builder->completeText->ActiveSelf());
  EXPECT_FLOAT_EQ(Mask(builder->castles[0], 1), 1.0f) << "the castle is drawn whole";
  EXPECT_TRUE(builder->isOpen) << "the completion screen waits for the next-castle button";

  ReopenStore();
  EXPECT_EQ(CastleScript::GetCurrentCastleLevel(), 1);
  EXPECT_EQ(CastleScript::GetCastleProgress(), 0);
  EXPECT_EQ(CurrencyManager::HammerCount(), 440);
}

TEST_F(FlowTest, QuittingOnTheCompletionScreenShowsTheNextCastleOnTheNextStart) {
  Open(0, 40, 500);
  Build();
  Run(5.5f);
  ASSERT_TRUE(builder->isCompletedScreen);
  // A restart: a new builder reads only the store.
  ReopenStore();
  // The castles are not children of the builder, so they outlive it and the new builder takes them
  // over as they were last drawn. The frame in between lets the destruction finish.
  engine::Destroy(builder->GetGameObject());
  Frames(1);
  builder = nullptr;
  MakeBuilder();
  builder->OpenCastleBuilder(false);
  ASSERT_NE(builder->currentCastle, nullptr);
  EXPECT_EQ(builder->currentCastle, &builder->castles[1]);
  EXPECT_EQ(builder->currentBallsVisual, 0);
  EXPECT_FALSE(Shown(builder->castles[1], 0)) << "the next castle starts empty";
  EXPECT_EQ(builder->castleProgressionText->text, "150");
}

TEST_F(FlowTest, TheNextCastleButtonMovesOnWhileHammersRemain) {
  Open(0, 40, 500);
  Build();
  Run(5.5f);
  builder->NextCastle();
  Run(1.0f);
  EXPECT_TRUE(builder->isOpen);
  EXPECT_EQ(builder->currentCastle, &builder->castles[1]);
  EXPECT_EQ(builder->hammersCount, 440);
  EXPECT_FALSE(builder->nextCastleButton->ActiveSelf());
  EXPECT_FALSE(builder->isCompletedScreen);
}

TEST_F(FlowTest, ABalanceOfZeroClosesTheBuilderAtTheNextCastleButton) {
  // 60 hammers are exactly the 100 - 40 still missing: the castle is completed and nothing is left
  // over.
  Open(0, 40, 60);
  Build();
  Run(5.5f);
  ASSERT_TRUE(builder->isCompletedScreen);
  EXPECT_EQ(CurrencyManager::HammerCount(), 0);
  builder->NextCastle();
  Run(1.0f);
  EXPECT_FALSE(builder->isOpen);
  EXPECT_EQ(CastleScript::GetCurrentCastleLevel(), 1) << "the next castle waits for more hammers";
}

TEST_F(FlowTest, FinishingTheLastCastleWrapsToTheFirstAndCloses) {
  Open(1, 0, 1000);
  Build();
  // From no progress k is 8, so paying all 150 takes 8 s.
  Run(9.0f);
  ASSERT_TRUE(builder->isCompletedScreen);
  // Level 2 is one past the last castle. It stays stored until the next-castle button wraps it to
  // 0.
  EXPECT_EQ(CastleScript::GetCurrentCastleLevel(), 2);
  builder->NextCastle();
  Run(1.0f);
  EXPECT_FALSE(builder->isOpen);
  EXPECT_EQ(CastleScript::GetCurrentCastleLevel(), 0);
  EXPECT_EQ(CastleScript::GetCastleProgress(), 0);
  EXPECT_FALSE(builder->HasAllCastlesUnlocked()) << "the first castle is built again";
}

TEST_F(FlowTest, AStoredLevelPastTheListStartsOverWhenTheBuilderOpens) {
  Open(7, 0, 10);
  EXPECT_EQ(CastleScript::GetCurrentCastleLevel(), 0);
  EXPECT_EQ(builder->currentCastle, &builder->castles[0]);
}

TEST_F(FlowTest, BrowsingIgnoresASecondChangeWhileOneSlides) {
  Store(0, 0, 0);
  MakeBuilder();
  builder->OpenCastleBuilder(true);
  Run(0.6f);
  builder->NextPreview();
  builder->NextPreview();
  // The index moves at once while the castle follows with the slide. Had both calls counted, the
  // index would not have stopped at 1.
  EXPECT_EQ(builder->currentPreviewIndex, 1);
  Run(1.0f);
  EXPECT_EQ(builder->currentCastle, &builder->castles[1]);
}

TEST_F(FlowTest, ATapWhileBrowsingSpendsNothing) {
  Store(0, 40, 30);
  MakeBuilder();
  builder->OpenCastleBuilder(true);
  Build();
  // Longer than the 2.5 s this count would need, so a build wrongly begun would show in the
  // balance.
  Run(4.0f);
  EXPECT_FALSE(builder->isBuilding);
  EXPECT_EQ(CurrencyManager::HammerCount(), 30);
  EXPECT_EQ(CastleScript::GetCastleProgress(), 40);
}

TEST(BurstRate, FollowsTheHammersSpent) {
  // Up to 10 hammers the rate equals the spend. Above that it is 1 + 249 × spend / 250, so 11
  // gives about 11.96 and 200 gives 200.2, and from 250 on it stays at 250.
  struct Case {
    int spend;
    float rate;
  } cases[] = {{200, 1 + 249 * 0.8f},       {5, 5.0f},     {10, 10.0f},
               {11, 1 + 249 * 11 / 250.0f}, {250, 250.0f}, {900, 250.0f}};
  for (const Case& k : cases) EXPECT_FLOAT_EQ(CastleScript::BurstRate(k.spend), k.rate) << k.spend;
}

TEST_F(FlowTest, ATapPlaysABurstAsLongAsTheCount) {
  Open(0, 40, 30);
  // The count is not started here, so the burst is seen just as the tap leaves it.
  builder->StartBuilding();
  EXPECT_TRUE(burst->IsPlaying());
  EXPECT_FLOAT_EQ(burst->rateOverLifetime, CastleScript::BurstRate(30));
  // The duration is the count's own: 30 of 60 missing at k = 5 give 2.5 s.
  EXPECT_FLOAT_EQ(burst->duration, 2.5f);
}

}  // namespace
