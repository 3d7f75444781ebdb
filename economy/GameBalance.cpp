#include "economy/GameBalance.h"

#include <cmath>

namespace game::GameBalance {
namespace {
constexpr float kRewardPerCastleExpo = 2.46f;
constexpr int kCastleLevelOrder[30] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 4, 6, 3, 5, 7,
                                       3, 5, 8, 9, 4, 2, 6, 9, 8, 6,  7, 8, 9, 8, 10};

// Single-precision value widened to double and rounded half to even.
int Round(float v) {
  return static_cast<int>(std::nearbyint(static_cast<double>(v)));
}
}  // namespace

int GetCurrentCastleLevel(int level) {
  return kCastleLevelOrder[((level % 30) + 30) % 30];
}

int GetCastleReward(int level) {
  float tier = static_cast<float>(GetCurrentCastleLevel(level));
  return Round((std::pow(static_cast<float>(level), kRewardPerCastleExpo) + 1000.0f) * tier);
}

int GetRewardForWreack(int level, float percent) {
  int half = Round(static_cast<float>(GetCastleReward(level)) * 0.5f);
  return Round(static_cast<float>(half) * percent) / 2;
}

int GetBaseReward(int level) {
  return GetCastleReward(level) / 3;
}

}  // namespace game::GameBalance
