#pragma once
// Shared by the preference-store tests: the entries as they are on disk after a save.

#include <sqlite3.h>

#include <map>
#include <string>

#include "platform/core/PlayerPrefs.h"

namespace prefs_test {

// Saves, then reads every (key, value) row of the store file with a connection of its own.
inline std::map<std::string, std::string> SavedEntries(const std::string& userDataDir) {
  engine::PlayerPrefs::Save();
  std::map<std::string, std::string> rows;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2((userDataDir + "/prefs.sqlite3").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) !=
      SQLITE_OK) {
    sqlite3_close(db);
    return rows;
  }
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT key, value FROM prefs;", -1, &st, nullptr) == SQLITE_OK) {
    while (sqlite3_step(st) == SQLITE_ROW) {
      auto text = [&](int col) {
        const unsigned char* t = sqlite3_column_text(st, col);
        return t ? std::string(reinterpret_cast<const char*>(t),
                               static_cast<size_t>(sqlite3_column_bytes(st, col)))
                 : std::string();
      };
      rows[text(0)] = text(1);
    }
  }
  sqlite3_finalize(st);
  sqlite3_close(db);
  return rows;
}

}  // namespace prefs_test
