#pragma once
// The reward formulas the game state needs; the economy subsystem completes this file.

namespace game::GameBalance {

// The castle tier of a castle level (cyclic over 30 levels).
int GetCurrentCastleLevel(int level);
// The castle reward R, basis of the gem rewards.
int GetCastleReward(int level);
// Gems for the damage done to the castle (percent 0 to 1).
int GetRewardForWreack(int level, float percent);
int GetBaseReward(int level);

}  // namespace game::GameBalance
