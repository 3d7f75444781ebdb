#pragma once
// The engine's key-value preference store: integers, floats and strings by key, kept in SQLite at
// <user-data>/prefs.sqlite3 in one table
//   prefs(key TEXT PRIMARY KEY, kind TEXT NOT NULL CHECK(kind IN ('int','float','string')), value)
// Writes stay in memory until Save(), which commits them in one transaction; the application's
// pause and quit also save. Nothing committed is ever lost to a crash.
//
// Damage costs as little as it can, with one log line naming the file: a store that cannot be
// opened or read whole has every row it still yields copied into a fresh store and is moved aside
// (to prefs.sqlite3.corrupt); a store that reads but fails a save as damaged is replaced the same
// way by everything the game holds, the pending writes included. A store locked by another process
// or in a folder that cannot be written is read and left as it is, and nothing is saved that run.
//
// Each engine runtime holds its own store (open it after creating the runtime, close it before
// destroying it: a runtime that goes first takes its unsaved writes with it); calls made while no
// runtime exists share one store of their own.

#include <string>

namespace engine {
namespace PlayerPrefs {
// Opens (creating when missing) the store in `userDataDir`. Without a call, the first use opens
// the store in Application::PersistentDataPath().
void Open(const std::string& userDataDir);
// Saves pending writes and closes the file.
void Close();

void SetInt(const std::string& key, int value);
// A number stored as text reads as that number; any other value of another kind reads as the
// default. Either is logged once per key.
int GetInt(const std::string& key, int defaultValue = 0);
void SetFloat(const std::string& key, float value);
float GetFloat(const std::string& key, float defaultValue = 0.0f);
void SetString(const std::string& key, const std::string& value);
std::string GetString(const std::string& key, const std::string& defaultValue = "");
bool HasKey(const std::string& key);
void DeleteKey(const std::string& key);
void DeleteAll();
// Commits every pending write in one transaction.
void Save();
}  // namespace PlayerPrefs
}  // namespace engine
