/*
 * Runs the game executable through the shell and captures its output and exit code, and seeds or
 * reads integer preferences straight in its SQLite store. The helpers share no state in memory;
 * the user data directory, passed to the store helpers and named in the run's arguments, connects
 * them.
 */
#include "tests/app/RunGame.h"

#include <sqlite3.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "tests/support/TestSupport.h"

namespace testing_support {

RunResult RunGame(const std::string& args) {
  TempDir capture;
  std::string out = capture.file("out.txt"), err = capture.file("err.txt");
  // The arguments reach the shell unquoted, so a caller must quote a value that contains spaces.
  std::string cmd = std::string(ROPE_RUN_PATH) + " " + args + " >" + out + " 2>" + err;
  int status = std::system(cmd.c_str());
  RunResult r;
  // A run ended by a signal is reported the way shells do: signal 11 becomes 139.
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  auto slurp = [](const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  };
  r.out = slurp(out);
  r.err = slurp(err);
  return r;
}

bool WriteStoredInt(const std::string& userDataDir, const std::string& key, long long value) {
  sqlite3* db = nullptr;
  if (sqlite3_open((userDataDir + "/prefs.sqlite3").c_str(), &db) != SQLITE_OK) {
    // SQLite can hand out a handle even when opening fails, and it still has to be closed.
    sqlite3_close(db);
    return false;
  }
  // Creating the table here lets a test seed a directory in which the game has never run.
  const char* schema =
      "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY, kind TEXT NOT NULL CHECK(kind IN "
      "('int','float','string')), value);";
  sqlite3_stmt* insert = nullptr;
  // The chain stops at the first failing step. REPLACE overwrites an existing key, including one
  // stored as another kind.
  bool ok = sqlite3_exec(db, schema, nullptr, nullptr, nullptr) == SQLITE_OK &&
            sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO prefs VALUES(?, 'int', ?);", -1, &insert,
                               nullptr) == SQLITE_OK &&
            sqlite3_bind_text(insert, 1, key.c_str(), -1, SQLITE_TRANSIENT) == SQLITE_OK &&
            sqlite3_bind_int64(insert, 2, value) == SQLITE_OK && sqlite3_step(insert) == SQLITE_DONE;
  sqlite3_finalize(insert);
  sqlite3_close(db);
  return ok;
}

// A read-only open does not create a store, so a lacking file, table or key, or a key of another
// kind, yields the caller's fallback.
long long ReadStoredInt(const std::string& userDataDir, const std::string& key, long long missing) {
  sqlite3* db = nullptr;
  long long value = missing;
  sqlite3_stmt* select = nullptr;
  if (sqlite3_open_v2((userDataDir + "/prefs.sqlite3").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) ==
          SQLITE_OK &&
      sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = ? AND kind = 'int';", -1, &select,
                         nullptr) == SQLITE_OK &&
      sqlite3_bind_text(select, 1, key.c_str(), -1, SQLITE_TRANSIENT) == SQLITE_OK &&
      sqlite3_step(select) == SQLITE_ROW)
    value = sqlite3_column_int64(select, 0);
  // Both calls accept null, so this cleanup serves whichever step failed.
  sqlite3_finalize(select);
  sqlite3_close(db);
  return value;
}

}  // namespace testing_support
