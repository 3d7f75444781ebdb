// Expected values come from an independent float32 model of the formulas (Python: each step done
// in double and rounded to float32 through struct.pack('f'), pow correctly rounded, then Python's
// half-to-even round), which reproduces the tuning table's worked values.

#include "economy/GameBalance.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

using namespace game;

TEST(GameBalanceTest, CastleLevelsGiveTheTabledTiersAndRewards) {
  struct Case {
    int level, tier, castleReward, hammers, wreck, base, raid;
  } cases[] = {
      {0, 1, 1000, 160, 250, 333, 500},
      {1, 2, 2002, 187, 500, 667, 1001},
      {2, 3, 3017, 216, 754, 1005, 1508},
      {9, 10, 12226, 475, 3056, 4075, 6113},
      {10, 4, 5154, 380, 1288, 1718, 2577},
      {29, 10, 49582, 975, 12395, 16527, 24791},  // the table's last entry
      {30, 1, 5302, 640, 1325, 1767, 2651},       // the tiers start over
      {31, 2, 11328, 697, 2832, 3776, 5664},
      {100, 4, 336706, 2090, 84176, 112235, 168353},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.level);
    EXPECT_EQ(GameBalance::GetCurrentCastleLevel(c.level), c.tier);
    EXPECT_EQ(GameBalance::GetCastleReward(c.level), c.castleReward);
    EXPECT_EQ(GameBalance::GetHammerReward(c.level, 1.0f), c.hammers);
    EXPECT_EQ(GameBalance::GetRewardForWreack(c.level, 1.0f), c.wreck);
    EXPECT_EQ(GameBalance::GetBaseReward(c.level), c.base);
    EXPECT_EQ(GameBalance::GetRewardForRaid(c.level), c.raid);
  }
}

TEST(GameBalanceTest, TiesRoundToTheEvenNeighbour) {
  // Each value sits exactly on .5 in float; rounding half away from zero gives one more.
  EXPECT_EQ(GameBalance::GetRewardForRaid(2), 1508);         // R 3017, half 1508.5
  EXPECT_EQ(GameBalance::GetRewardForRaid(60), 12336);       // R 24673, half 12336.5
  EXPECT_EQ(GameBalance::GetRewardForWreack(1, 0.5f), 250);  // half 1001, x 0.5 = 500.5 -> 500, / 2
  EXPECT_EQ(GameBalance::GetHammerReward(11, 0.5f), 220);    // 21 x 21 x 0.5 = 220.5
  EXPECT_EQ(GameBalance::GetHammerReward(17, 0.5f), 310);    // 27 x 23 x 0.5 = 310.5
  EXPECT_EQ(GameBalance::GetHammerReward(1, 0.5f), 94);      // 11 x 17 x 0.5 = 93.5 goes up to even
}

TEST(GameBalanceTest, PartialDamagePaysItsShare) {
  EXPECT_EQ(GameBalance::GetHammerReward(0, 0.0f), 0);
  EXPECT_EQ(GameBalance::GetRewardForWreack(0, 0.0f), 0);
  EXPECT_EQ(GameBalance::GetHammerReward(9, 0.25f), 119);     // 19 x 25 x 0.25 = 118.75
  EXPECT_EQ(GameBalance::GetRewardForWreack(9, 0.25f), 764);  // 6113 x 0.25 = 1528.25 -> 1528, / 2
}

TEST(GameBalanceTest, StoredValuesOutsideTheRangeAreGuarded) {
  // A negative castle level reads as level 0.
  for (int level : {-1, -30, INT_MIN}) {
    SCOPED_TRACE(level);
    EXPECT_EQ(GameBalance::GetCurrentCastleLevel(level), 1);
    EXPECT_EQ(GameBalance::GetCastleReward(level), 1000);
    EXPECT_EQ(GameBalance::GetHammerReward(level, 1.0f), 160);
    EXPECT_EQ(GameBalance::GetRewardForRaid(level), 500);
  }
  // The highest level: R and the hammers are past the int range and clamp to it; what is derived
  // from the clamped R stays in range.
  EXPECT_EQ(GameBalance::GetCurrentCastleLevel(INT_MAX), 8);  // INT_MAX % 30 is 7
  EXPECT_EQ(GameBalance::GetCastleReward(INT_MAX), INT_MAX);
  EXPECT_EQ(GameBalance::GetHammerReward(INT_MAX, 1.0f), INT_MAX);
  EXPECT_EQ(GameBalance::GetHammerReward(INT_MAX, -1.0f), INT_MIN);
  EXPECT_EQ(GameBalance::GetBaseReward(INT_MAX), INT_MAX / 3);
  EXPECT_EQ(GameBalance::GetRewardForRaid(INT_MAX), 1073741824);  // INT_MAX is 2^31 in float
  EXPECT_EQ(GameBalance::GetHammerReward(5, std::nanf("")), 0);
  EXPECT_EQ(GameBalance::UpgradePrice(UpgradeType::upgrade_scale, INT_MAX), INT_MAX);
}

TEST(GameBalanceTest, UpgradePricesFollowTheirCurves) {
  struct Case {
    int level, scale, speed, force;
  } cases[] = {
      {0, 51, 51, 101},    {1, 54, 53, 105},         {2, 59, 56, 113},
      {10, 171, 109, 348}, {99, 10050, 2562, 39911}, {1000, 1002051, 126157, 7961661},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.level);
    EXPECT_EQ(GameBalance::UpgradePrice(UpgradeType::upgrade_scale, c.level), c.scale);
    EXPECT_EQ(GameBalance::UpgradePrice(UpgradeType::upgrade_speed, c.level), c.speed);
    EXPECT_EQ(GameBalance::UpgradePrice(UpgradeType::upgrade_force, c.level), c.force);
  }
  // A kind the game does not know (a damaged stored value) is never affordable.
  for (int kind : {3, -1, 1000}) {
    EXPECT_EQ(GameBalance::UpgradePrice(static_cast<UpgradeType>(kind), 1), 1000000000) << kind;
  }
}
