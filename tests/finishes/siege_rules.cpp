// The siege's numbers on their thresholds: the launch duration, the drag clamps, the explosion
// radius, the ball's height on the ramp, the boost-target counts, the emoji table and the hammer
// floor.

#include <gtest/gtest.h>

#include "economy/GameBalance.h"
#include "finishes/FinishCastleAttack.h"

namespace {

using engine::Vector2;
using engine::Vector3;
using game::FinishCastleAttack;

TEST(SiegeRules, LaunchDurationFallsFromFiveToThreeSecondsOverTheSpeedLevels) {
  struct Case {
    int speed;
    float seconds;
  } cases[] = {{0, 5.0f}, {1, 5.0f}, {50, 5.0f - 2.0f * 49.0f / 99.0f}, {100, 3.0f}, {250, 3.0f}};
  for (const Case& c : cases)
    EXPECT_NEAR(FinishCastleAttack::LaunchDuration(c.speed), c.seconds, 1e-5f) << c.speed;
  EXPECT_NEAR(FinishCastleAttack::LaunchDuration(50), 4.0101f, 1e-4f);
}

TEST(SiegeRules, DragScalesByScreenAndGainAndStopsAtTheClampsWithoutStoringTheExcess) {
  const float screen = 960.0f, gain = 75.0f;
  // 96 px on a 960 px screen at gain 75 moves 7.5 units.
  Vector3 o = FinishCastleAttack::DragOffset(Vector3(0.0f), Vector2(96.0f, -96.0f), screen, gain, 0);
  EXPECT_FLOAT_EQ(o.x, 7.5f);
  EXPECT_FLOAT_EQ(o.y, -7.5f);
  struct Case {
    int group;
    Vector2 delta;
    float x, y;
  } cases[] = {{0, {5000, 5000}, 25, 105},
               {1, {-5000, -5000}, -25, -8},
               {2, {5000, -5000}, 30, -8},
               {2, {-5000, 5000}, -30, 105}};
  for (const Case& c : cases) {
    Vector3 far = FinishCastleAttack::DragOffset(Vector3(0.0f, 0.0f, 4.0f), c.delta, screen, gain, c.group);
    EXPECT_FLOAT_EQ(far.x, c.x) << c.group;
    EXPECT_FLOAT_EQ(far.y, c.y) << c.group;
    EXPECT_EQ(far.z, 0.0f) << "the drag never moves the ball along the flight";
    // Dragging back by one step leaves the clamp at once: nothing past it was kept.
    Vector3 back =
        FinishCastleAttack::DragOffset(far, Vector2(c.x > 0 ? -96.0f : 96.0f, 0.0f), screen, gain, c.group);
    EXPECT_FLOAT_EQ(back.x, c.x + (c.x > 0 ? -7.5f : 7.5f)) << c.group;
  }
}

TEST(SiegeRules, ExplosionRadiusCountsTheScaleLevelTwiceOutsideGroupTwo) {
  // E 20, scale 15, speed 10, force 12: s 0.5, v 0, f 0.2, S 0.15, o 12.5.
  for (float p : {1.0f, 0.4f}) {
    EXPECT_NEAR(FinishCastleAttack::ExplosionRadius(20, 15, 10, 12, p, 0), 11.625f * p, 1e-5f) << p;
    EXPECT_NEAR(FinishCastleAttack::ExplosionRadius(20, 15, 10, 12, p, 1), 11.625f * p, 1e-5f) << p;
    EXPECT_NEAR(FinishCastleAttack::ExplosionRadius(20, 15, 10, 12, p, 2), 9.75f * p, 1e-5f)
        << "group 2 drops the second scale term before its boosts";
  }
  // Levels at or past E weigh fully, the scale term stops at level 100.
  EXPECT_NEAR(FinishCastleAttack::ExplosionRadius(20, 300, 300, 300, 1.0f, 0), 1 + 6.25f + 2.5f + 12.5f + 8,
              1e-4f);
}

TEST(SiegeRules, OnTheRampTheBallClimbsFastPastItsHighestPercentAndSettlesSlowlyElsewhere) {
  using H = FinishCastleAttack::RampHeight;
  const float dt = 0.02f, half = 0.65f;
  struct Case {
    const char* what;
    float y, sampleY, percent;
    H state;
    float dt;
    H expected;
  } cases[] = {
      // Past the highest percent: 30 % of the way to sample y + half-height, which is kept.
      {"climbing", 1.0f, 3.0f, 0.4f, {2.0f, 0.3f}, dt, {3.65f, 0.4f, 1.0f + 0.3f * 2.65f}},
      // At or behind it (the projection lagging): 4 % of the way to the kept height, nothing kept.
      {"same percent", 1.0f, 3.0f, 0.3f, {2.0f, 0.3f}, dt, {2.0f, 0.3f, 1.0f + 0.04f * 1.0f}},
      {"behind", 5.0f, 0.0f, 0.1f, {2.0f, 0.3f}, dt, {2.0f, 0.3f, 5.0f - 0.04f * 3.0f}},
      // A long step reaches the target and stops there.
      {"climbing, long step", 1.0f, 3.0f, 0.5f, {2.0f, 0.3f}, 0.1f, {3.65f, 0.5f, 3.65f}},
      {"settling, long step", 1.0f, 3.0f, 0.2f, {2.0f, 0.3f}, 0.6f, {2.0f, 0.3f, 2.0f}},
  };
  for (const Case& c : cases) {
    H h = FinishCastleAttack::RampHeightStep(c.y, c.sampleY, half, c.percent, c.state, c.dt);
    EXPECT_NEAR(h.y, c.expected.y, 1e-5f) << c.what;
    EXPECT_FLOAT_EQ(h.currentBallY, c.expected.currentBallY) << c.what;
    EXPECT_FLOAT_EQ(h.lastPercent, c.expected.lastPercent) << c.what;
  }
}

TEST(SiegeRules, BoostTargetCountsByLevelAndRoll) {
  struct Case {
    int level, roll, count;
  } cases[] = {{0, 0, 0}, {0, 99, 0}, {1, 0, 1},  {1, 99, 1}, {2, 0, 2},  {2, 50, 2},
               {3, 9, 0}, {3, 10, 1}, {7, 75, 1}, {7, 76, 2}, {19, 99, 2}};
  for (const Case& c : cases)
    EXPECT_EQ(FinishCastleAttack::BoostTargetCount(c.level, c.roll), c.count) << c.level << " " << c.roll;
}

TEST(SiegeRules, EmojiIndexRoundsHalfToEven) {
  struct Case {
    float damage;
    int emoji;
  } cases[] = {{0.0f, 0},   {0.054f, 0}, {0.055f, 0}, {0.06f, 1},
               {0.165f, 2}, {0.2f, 2},   {0.33f, 3},  {0.9f, 3}};
  for (const Case& c : cases) EXPECT_EQ(FinishCastleAttack::EmojiIndex(c.damage), c.emoji) << c.damage;
}

TEST(SiegeRules, HammersOfAHitAreNeverBelowFifteen) {
  EXPECT_EQ(FinishCastleAttack::HammerRewardFor(0, 0.01f), 15);
  EXPECT_EQ(FinishCastleAttack::HammerRewardFor(0, 1.0f), game::GameBalance::GetHammerReward(0, 1.0f));
  EXPECT_GT(game::GameBalance::GetHammerReward(0, 1.0f), 15);
}

}  // namespace
