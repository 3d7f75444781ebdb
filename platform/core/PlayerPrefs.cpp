#include "platform/core/PlayerPrefs.h"

#include <sqlite3.h>

#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <variant>

#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"

namespace engine::PlayerPrefs {
namespace {

using Value = std::variant<int, float, std::string>;

struct Store {
  sqlite3* db = nullptr;
  std::string path;
  bool opened = false;
  std::map<std::string, Value> values;                // what the game reads
  std::map<std::string, std::optional<Value>> dirty;  // pending writes; nullopt = delete
  bool deleteAll = false;
};

std::recursive_mutex g_mutex;
Store g_store;

const char* KindOf(const Value& v) {
  switch (v.index()) {
    case 0:
      return "int";
    case 1:
      return "float";
    default:
      return "string";
  }
}

// SQLite's result code of a failed statement, after logging it.
int Exec(sqlite3* db, const char* sql) {
  char* err = nullptr;
  int rc = sqlite3_exec(db, sql, nullptr, nullptr, &err);
  if (rc != SQLITE_OK) {
    LogF("PlayerPrefs: ", sql, " failed: ", err ? err : sqlite3_errstr(rc));
    sqlite3_free(err);
  }
  return rc;
}

void CloseDb() {
  if (g_store.db) sqlite3_close(g_store.db);
  g_store.db = nullptr;
}

// A file whose content is not a store, as opposed to one this process may not open or write
// (a read-only folder, a lock held by another process): only the first kind is moved aside.
bool IsUnreadableContent(int rc) {
  switch (rc & 0xFF) {
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
    case SQLITE_ERROR:  // e.g. a prefs table of another shape
    case SQLITE_FORMAT:
    case SQLITE_MISMATCH:
    case SQLITE_SCHEMA:
    case SQLITE_CONSTRAINT:
      return true;
    default:
      return false;
  }
}

int ReadRows(sqlite3* db, const std::string& path, std::map<std::string, Value>& out) {
  sqlite3_stmt* st = nullptr;
  int rc = sqlite3_prepare_v2(db, "SELECT key, kind, value FROM prefs;", -1, &st, nullptr);
  if (rc != SQLITE_OK) {
    LogF("PlayerPrefs: cannot read ", path, ": ", sqlite3_errmsg(db));
    return rc;
  }
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    auto text = [&](int col) {
      const unsigned char* t = sqlite3_column_text(st, col);
      return t ? std::string(reinterpret_cast<const char*>(t),
                             static_cast<size_t>(sqlite3_column_bytes(st, col)))
               : std::string();
    };
    std::string key = text(0), kind = text(1);
    if (kind == "int")
      out[key] = static_cast<int>(sqlite3_column_int64(st, 2));
    else if (kind == "float")
      out[key] = static_cast<float>(sqlite3_column_double(st, 2));
    else
      out[key] = text(2);
  }
  sqlite3_finalize(st);
  if (rc != SQLITE_DONE) {
    LogF("PlayerPrefs: cannot read ", path, ": ", sqlite3_errmsg(db));
    return rc;
  }
  return SQLITE_OK;
}

// Opens the file and reads every row; SQLite's result code of the first failure, else SQLITE_OK.
int TryOpen(const std::string& path, std::map<std::string, Value>& out) {
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) {
    LogF("PlayerPrefs: cannot open ", path, ": ", db ? sqlite3_errmsg(db) : "out of memory");
    if (db) sqlite3_close(db);
    return rc;
  }
  g_store.db = db;
  sqlite3_busy_timeout(db, 2000);
  // WAL with full sync: a commit is on disk when Save returns, and a crash mid-write loses only
  // the uncommitted transaction.
  for (const char* sql : {"PRAGMA journal_mode=WAL;", "PRAGMA synchronous=FULL;",
                          "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY, kind TEXT NOT NULL "
                          "CHECK(kind IN ('int','float','string')), value);"}) {
    if ((rc = Exec(db, sql)) != SQLITE_OK) {
      CloseDb();
      return rc;
    }
  }
  if ((rc = ReadRows(db, path, out)) != SQLITE_OK) CloseDb();
  return rc;
}

// Reads a store this process cannot write, without creating anything beside it. Immutable mode
// takes no lock and ignores a -wal left by a crash, so the newest saves may be missing from what
// is read; the file itself stays as it is.
void ReadWithoutWriting(const std::string& path, std::map<std::string, Value>& out) {
  std::string uri = "file:";
  for (char c : path) {
    if (c == '%' || c == '?' || c == '#') {
      const char* hex = "0123456789ABCDEF";
      uri += '%';
      uri += hex[(c >> 4) & 0xF];
      uri += hex[c & 0xF];
    } else {
      uri += c;
    }
  }
  uri += "?immutable=1";
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) == SQLITE_OK)
    ReadRows(db, path, out);
  sqlite3_close(db);
}

// Moves an unreadable store (and its write-ahead log, which may hold saves) aside; false when
// it could not be moved.
bool MoveAside(const std::string& path) {
  std::error_code ec;
  std::string aside = path + ".corrupt";
  for (int i = 1; std::filesystem::exists(aside, ec); ++i) aside = path + ".corrupt" + std::to_string(i);
  std::filesystem::rename(path, aside, ec);
  if (ec) {
    LogF("PlayerPrefs: the store ", path, " is unreadable and could not be moved aside (", ec.message(),
         "); playing on defaults without saving");
    return false;
  }
  std::error_code ignored;
  if (std::filesystem::exists(path + "-wal", ignored))
    std::filesystem::rename(path + "-wal", aside + "-wal", ignored);
  std::filesystem::remove(path + "-shm", ignored);
  LogF("PlayerPrefs: the store ", path, " is unreadable; moved it to ", aside, " and starting from defaults");
  return true;
}

void EnsureOpen() {
  if (!g_store.opened) Open(Application::persistentDataPath());
}

void SetValue(const std::string& key, Value v) {
  std::lock_guard lock(g_mutex);
  EnsureOpen();
  g_store.values[key] = v;
  g_store.dirty[key] = std::move(v);
}

const Value* Find(const std::string& key) {
  EnsureOpen();
  auto it = g_store.values.find(key);
  return it == g_store.values.end() ? nullptr : &it->second;
}

}  // namespace

void Open(const std::string& userDataDir) {
  std::lock_guard lock(g_mutex);
  if (g_store.opened) Close();
  g_store = Store{};
  g_store.opened = true;
  std::error_code ec;
  std::filesystem::create_directories(userDataDir, ec);
  g_store.path = userDataDir + "/prefs.sqlite3";
  std::map<std::string, Value> loaded;
  int rc = TryOpen(g_store.path, loaded);
  if (rc == SQLITE_OK) {
    g_store.values = std::move(loaded);
    return;
  }
  bool exists = std::filesystem::exists(g_store.path, ec);
  if (!IsUnreadableContent(rc)) {
    // The store may be fine: keep it as it is and play on what it holds.
    if (exists) ReadWithoutWriting(g_store.path, g_store.values);
    LogF("PlayerPrefs: the store ", g_store.path, " cannot be written (", sqlite3_errstr(rc),
         "; is the folder ", userDataDir, " not writable?); progress will not be saved this run");
    return;
  }
  if (exists && MoveAside(g_store.path)) {
    loaded.clear();
    if (TryOpen(g_store.path, loaded) == SQLITE_OK) return;
  }
  LogF("PlayerPrefs: no store could be opened at ", g_store.path, "; progress will not be saved this run");
}

void Close() {
  std::lock_guard lock(g_mutex);
  if (!g_store.opened) return;
  Save();
  CloseDb();
  g_store = Store{};
}

void SetInt(const std::string& key, int value) {
  SetValue(key, value);
}
void SetFloat(const std::string& key, float value) {
  SetValue(key, value);
}
void SetString(const std::string& key, const std::string& value) {
  SetValue(key, value);
}

int GetInt(const std::string& key, int defaultValue) {
  std::lock_guard lock(g_mutex);
  const Value* v = Find(key);
  return v && v->index() == 0 ? std::get<int>(*v) : defaultValue;
}

float GetFloat(const std::string& key, float defaultValue) {
  std::lock_guard lock(g_mutex);
  const Value* v = Find(key);
  return v && v->index() == 1 ? std::get<float>(*v) : defaultValue;
}

std::string GetString(const std::string& key, const std::string& defaultValue) {
  std::lock_guard lock(g_mutex);
  const Value* v = Find(key);
  return v && v->index() == 2 ? std::get<std::string>(*v) : defaultValue;
}

bool HasKey(const std::string& key) {
  std::lock_guard lock(g_mutex);
  return Find(key) != nullptr;
}

void DeleteKey(const std::string& key) {
  std::lock_guard lock(g_mutex);
  EnsureOpen();
  g_store.values.erase(key);
  g_store.dirty[key] = std::nullopt;
}

void DeleteAll() {
  std::lock_guard lock(g_mutex);
  EnsureOpen();
  g_store.values.clear();
  g_store.dirty.clear();
  g_store.deleteAll = true;
}

void Save() {
  std::lock_guard lock(g_mutex);
  if (!g_store.opened || !g_store.db) return;
  if (g_store.dirty.empty() && !g_store.deleteAll) return;
  sqlite3* db = g_store.db;
  if (Exec(db, "BEGIN IMMEDIATE;") != SQLITE_OK) return;
  bool ok = true;
  if (g_store.deleteAll) ok = Exec(db, "DELETE FROM prefs;") == SQLITE_OK;
  sqlite3_stmt* put = nullptr;
  sqlite3_stmt* del = nullptr;
  ok = ok && sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO prefs(key, kind, value) VALUES(?, ?, ?);", -1,
                                &put, nullptr) == SQLITE_OK;
  ok = ok && sqlite3_prepare_v2(db, "DELETE FROM prefs WHERE key = ?;", -1, &del, nullptr) == SQLITE_OK;
  for (auto it = g_store.dirty.begin(); ok && it != g_store.dirty.end(); ++it) {
    const std::string& key = it->first;
    sqlite3_stmt* st = it->second ? put : del;
    sqlite3_reset(st);
    sqlite3_bind_text(st, 1, key.c_str(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    if (it->second) {
      const Value& v = *it->second;
      sqlite3_bind_text(st, 2, KindOf(v), -1, SQLITE_STATIC);
      if (v.index() == 0)
        sqlite3_bind_int64(st, 3, std::get<int>(v));
      else if (v.index() == 1)
        sqlite3_bind_double(st, 3, std::get<float>(v));
      else
        sqlite3_bind_text(st, 3, std::get<std::string>(v).c_str(),
                          static_cast<int>(std::get<std::string>(v).size()), SQLITE_TRANSIENT);
    }
    ok = sqlite3_step(st) == SQLITE_DONE;
    if (!ok) LogF("PlayerPrefs: saving '", key, "' failed: ", sqlite3_errmsg(db));
  }
  sqlite3_finalize(put);
  sqlite3_finalize(del);
  if (ok && Exec(db, "COMMIT;") == SQLITE_OK) {
    g_store.dirty.clear();
    g_store.deleteAll = false;
  } else {
    Exec(db, "ROLLBACK;");
    Log("PlayerPrefs: the save was rolled back; the values stay pending for the next save");
  }
}

}  // namespace engine::PlayerPrefs
