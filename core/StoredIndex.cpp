/*
 * Reads stored integers and forces them into the caller's range, for the plain and the encrypted
 * store alike. Each reader hands its value and a writer for the same store to one shared clamp, so
 * a repaired value goes back in the form it was read from.
 */
#include "core/StoredIndex.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/core/PlayerPrefs.h"
#include "prefs/PlayerPrefsUtility.h"

namespace game {

namespace {
// The value in range; a value outside it is reported and `write` stores the clamped one back.
template <class Write>
int Clamped(const std::string& key, int value, int lowest, int highest, Write write) {
  // The default passes through here too. With a range of 0 to 9, a stored 12 becomes 9 and is
  // written back. `lowest` must not be above `highest`, as std::clamp is undefined then.
  if (value >= lowest && value <= highest) return value;
  int clamped = std::clamp(value, lowest, highest);
  engine::LogF("stored '", key, "' = ", value, " is outside ", lowest, "..", highest, "; using ", clamped);
  write(clamped);
  return clamped;
}
}  // namespace

int ReadStoredIndex(const std::string& key, int defaultValue, int lowest, int highest) {
  return Clamped(key, engine::PlayerPrefs::GetInt(key, defaultValue), lowest, highest,
                 [&key](int v) { engine::PlayerPrefs::SetInt(key, v); });
}

int ReadEncryptedStoredIndex(const std::string& key, int defaultValue, int lowest, int highest) {
  return Clamped(key, PlayerPrefsUtility::GetEncryptedInt(key, defaultValue), lowest, highest,
                 [&key](int v) { PlayerPrefsUtility::SetEncryptedInt(key, v); });
}

}  // namespace game
