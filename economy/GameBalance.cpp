#include "economy/GameBalance.h"

#include <climits>
#include <cmath>

namespace game::GameBalance {
namespace {

// The single-precision value widened to double and rounded half to even. A value past the int
// range (a huge stored castle level) is clamped rather than converted, which would be undefined.
int Round(float v) {
  if (std::isnan(v)) return 0;
  double r = std::nearbyint(static_cast<double>(v));
  if (r >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (r <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(r);
}

// The one power every formula uses: single precision on the level converted to float.
float Pow(float base, float exponent) {
  return std::pow(base, exponent);
}

// The castle level comes from the preference store; a damaged negative one reads as 0.
int CastleLevel(int level) {
  return level < 0 ? 0 : level;
}

}  // namespace

int GetCurrentCastleLevel(int level) {
  return castleLevelOrder[static_cast<size_t>(CastleLevel(level) % 30)];
}

int GetCastleReward(int level) {
  level = CastleLevel(level);
  float tier = static_cast<float>(GetCurrentCastleLevel(level));
  return Round((Pow(static_cast<float>(level), rewardPerCastleExpo) + 1000.0f) * tier);
}

int GetHammerReward(int level, float percent) {
  level = CastleLevel(level);
  float levelSum = static_cast<float>(level) + 10.0f;
  float tierSum = static_cast<float>(GetCurrentCastleLevel(level) + 15);
  return Round((levelSum * tierSum) * percent);
}

int GetRewardForWreack(int level, float percent) {
  int half = Round(static_cast<float>(GetCastleReward(level)) * 0.5f);
  return Round(static_cast<float>(half) * percent) / 2;
}

int GetBaseReward(int level) {
  return GetCastleReward(level) / 3;
}

int GetRewardForRaid(int level) {
  return Round(static_cast<float>(GetCastleReward(level)) * 0.5f);
}

int UpgradePrice(UpgradeType type, int level) {
  // Summed in float so the highest level cannot overflow the int sum.
  float n = static_cast<float>(level) + 1.0f;
  switch (type) {
    case UpgradeType::upgrade_scale:
      return Round(n * n + 50.0f);
    case UpgradeType::upgrade_speed:
      return Round(Pow(n, 1.7f) + 50.0f);
    case UpgradeType::upgrade_force:
      return Round(Pow(n, 2.3f) + 100.0f);
  }
  return unknownUpgradePrice;
}

}  // namespace game::GameBalance
