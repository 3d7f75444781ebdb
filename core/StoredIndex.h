#pragma once
// Stored numbers that pick from a fixed list or count levels. The store can be edited or corrupt,
// so such a value is clamped where it is read: a value outside its range is logged, replaced by
// the nearest value inside it and written back, so it is reported once and heals at the next save.
//
//   int level = ReadStoredIndex("LEVEL", 0, 0, kMaxLevelIndex);

#include <climits>
#include <string>

namespace game {

// The highest level index: the level number the player sees (index + 1) still fits in an int.
inline constexpr int kMaxLevelIndex = INT_MAX - 1;

// The integer preference `key` (`defaultValue` when absent) clamped to [lowest, highest].
int ReadStoredIndex(const std::string& key, int defaultValue, int lowest, int highest);
// The same for an encrypted integer preference.
int ReadEncryptedStoredIndex(const std::string& key, int defaultValue, int lowest, int highest);

}  // namespace game
