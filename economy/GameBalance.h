#pragma once
// The game's numbers: castle tiers, the hammer and gem rewards of a castle level, upgrade prices.
//
// Every formula computes in single precision in the order written and rounds half to even
// (2.5 -> 2, 3.5 -> 4), so the rewards match the tuning table exactly. What the preference store
// can feed in is guarded: a negative castle level reads as 0, and a result past the int range is
// clamped to it.

#include <array>

#include "economy/UpgradeType.h"

namespace game::GameBalance {

// Exponent of the castle reward.
inline constexpr float rewardPerCastleExpo = 2.46f;
// Base explosion radius of the siege shot.
inline constexpr float baseExplosionRadius = 25.0f;
// The castle tier (1 to 10) of each castle level, repeating every 30 levels; a tier picks the
// enemy-castle model and the map icon numbered tier - 1.
inline constexpr std::array<int, 30> castleLevelOrder = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 4, 6, 3, 5, 7,
                                                         3, 5, 8, 9, 4, 2, 6, 9, 8, 6,  7, 8, 9, 8, 10};
// Price of an upgrade kind the game does not know: never affordable.
inline constexpr int unknownUpgradePrice = 1000000000;

// The castle tier of a castle level.
int GetCurrentCastleLevel(int level);
// The castle reward R = (level^2.46 + 1000) x tier, basis of the gem rewards.
int GetCastleReward(int level);
// Hammers paid for a siege hit that destroyed `percent` (0 to 1) of the castle.
int GetHammerReward(int level, float percent);
// Gems for the damage done to the castle (percent 0 to 1).
int GetRewardForWreack(int level, float percent);
// Base gem reward of a castle level: R / 3.
int GetBaseReward(int level);
// Loot target of the island raid: half of R.
int GetRewardForRaid(int level);
// Gem price of the upgrade `type` at its current `level`.
int UpgradePrice(UpgradeType type, int level);

}  // namespace game::GameBalance
