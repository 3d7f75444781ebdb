#include "platform/core/PlayerPrefs.h"

#include <sqlite3.h>

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <variant>

#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"

namespace engine::PlayerPrefs {
namespace {

using Value = std::variant<int, float, std::string>;
using Values = std::map<std::string, Value>;

// ---------------------------------------------------------------- SQLite handles

struct CloseConnection {
  void operator()(sqlite3* db) const { sqlite3_close(db); }
};
struct FinalizeStatement {
  void operator()(sqlite3_stmt* st) const { sqlite3_finalize(st); }
};
// A connection; statements must go before it (sqlite3_close refuses a connection with live ones).
using Connection = std::unique_ptr<sqlite3, CloseConnection>;
using Statement = std::unique_ptr<sqlite3_stmt, FinalizeStatement>;

// Opens `name` (a path, or a file: URI with SQLITE_OPEN_URI); SQLite's result code in `rc`.
Connection OpenConnection(const std::string& name, int flags, int& rc) {
  sqlite3* raw = nullptr;
  rc = sqlite3_open_v2(name.c_str(), &raw, flags, nullptr);
  Connection db(raw);  // a failed open still hands out a handle to close
  if (rc != SQLITE_OK) db.reset();
  return db;
}

Statement Prepare(sqlite3* db, const char* sql, int& rc) {
  sqlite3_stmt* raw = nullptr;
  rc = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
  return Statement(raw);
}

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

int ReadRows(sqlite3* db, const std::string& path, Values& out) {
  int rc = SQLITE_OK;
  Statement st = Prepare(db, "SELECT key, kind, value FROM prefs;", rc);
  if (rc != SQLITE_OK) {
    LogF("PlayerPrefs: cannot read ", path, ": ", sqlite3_errmsg(db));
    return rc;
  }
  while ((rc = sqlite3_step(st.get())) == SQLITE_ROW) {
    auto text = [&](int col) {
      const unsigned char* t = sqlite3_column_text(st.get(), col);
      return t ? std::string(reinterpret_cast<const char*>(t),
                             static_cast<size_t>(sqlite3_column_bytes(st.get(), col)))
               : std::string();
    };
    std::string key = text(0), kind = text(1);
    if (kind == "int")
      out[key] = static_cast<int>(sqlite3_column_int64(st.get(), 2));
    else if (kind == "float")
      out[key] = static_cast<float>(sqlite3_column_double(st.get(), 2));
    else
      out[key] = text(2);
  }
  if (rc != SQLITE_DONE) {
    LogF("PlayerPrefs: cannot read ", path, ": ", sqlite3_errmsg(db));
    return rc;
  }
  return SQLITE_OK;
}

// Opens the file and reads every row into `out`; SQLite's result code of the first failure (and
// no connection), else SQLITE_OK and the open connection in `db`.
int TryOpen(const std::string& path, Connection& db, Values& out) {
  int rc = SQLITE_OK;
  Connection opened = OpenConnection(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, rc);
  if (rc != SQLITE_OK) {
    LogF("PlayerPrefs: cannot open ", path, ": ", sqlite3_errstr(rc));
    return rc;
  }
  sqlite3_busy_timeout(opened.get(), 2000);
  // WAL with full sync: a commit is on disk when Save returns, and a crash mid-write loses only
  // the uncommitted transaction.
  for (const char* sql : {"PRAGMA journal_mode=WAL;", "PRAGMA synchronous=FULL;",
                          "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY, kind TEXT NOT NULL "
                          "CHECK(kind IN ('int','float','string')), value);"}) {
    if ((rc = Exec(opened.get(), sql)) != SQLITE_OK) return rc;
  }
  if ((rc = ReadRows(opened.get(), path, out)) != SQLITE_OK) return rc;
  db = std::move(opened);
  return SQLITE_OK;
}

// Reads a store this process cannot write, without creating anything beside it. Immutable mode
// takes no lock and ignores a -wal left by a crash, so the newest saves may be missing from what
// is read; the file itself stays as it is.
void ReadWithoutWriting(const std::string& path, Values& out) {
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
  int rc = SQLITE_OK;
  Connection db = OpenConnection(uri, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, rc);
  if (db) ReadRows(db.get(), path, out);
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

// ---------------------------------------------------------------- the store

// One open store: what the game reads, what it has written since the last save, and the
// connection the next save commits through.
class Store {
 public:
  void Open(const std::string& userDataDir);
  void Close();
  void Set(const std::string& key, Value v);
  const Value* Find(const std::string& key);
  void Delete(const std::string& key);
  void DeleteAll();
  void Save();

  // Every call takes it; recursive because Open closes (and so saves) a store already open.
  std::recursive_mutex mutex;

 private:
  void EnsureOpen() {
    if (!opened_) Open(Application::persistentDataPath());
  }

  Connection db_;
  std::string path_;
  bool opened_ = false;
  Values values_;                                      // what the game reads
  std::map<std::string, std::optional<Value>> dirty_;  // pending writes; nullopt = delete
  bool deleteAll_ = false;
};

// The current runtime's store, like every engine service; code outside a runtime (tools, the
// store's own tests, a forked writer) shares one of its own.
Store& CurrentStore() {
  static Store detached;
  Runtime* rt = Runtime::Current();
  return rt ? rt->Service<Store>() : detached;
}

// Runs `fn` on the current store under its lock.
template <class Fn>
auto WithStore(Fn&& fn) {
  Store& s = CurrentStore();
  std::lock_guard lock(s.mutex);
  return fn(s);
}

void Store::Open(const std::string& userDataDir) {
  if (opened_) Close();
  opened_ = true;
  std::error_code ec;
  std::filesystem::create_directories(userDataDir, ec);
  path_ = userDataDir + "/prefs.sqlite3";
  Values loaded;
  int rc = TryOpen(path_, db_, loaded);
  if (rc == SQLITE_OK) {
    values_ = std::move(loaded);
    return;
  }
  bool exists = std::filesystem::exists(path_, ec);
  if (!IsUnreadableContent(rc)) {
    // The store may be fine: keep it as it is and play on what it holds.
    if (exists) ReadWithoutWriting(path_, values_);
    LogF("PlayerPrefs: the store ", path_, " cannot be written (", sqlite3_errstr(rc), "; is the folder ",
         userDataDir, " not writable?); progress will not be saved this run");
    return;
  }
  if (exists && MoveAside(path_)) {
    loaded.clear();
    if (TryOpen(path_, db_, loaded) == SQLITE_OK) return;
  }
  LogF("PlayerPrefs: no store could be opened at ", path_, "; progress will not be saved this run");
}

void Store::Close() {
  if (!opened_) return;
  Save();
  db_.reset();
  path_.clear();
  opened_ = false;
  values_.clear();
  dirty_.clear();
  deleteAll_ = false;
}

void Store::Set(const std::string& key, Value v) {
  EnsureOpen();
  values_[key] = v;
  dirty_[key] = std::move(v);
}

const Value* Store::Find(const std::string& key) {
  EnsureOpen();
  auto it = values_.find(key);
  return it == values_.end() ? nullptr : &it->second;
}

void Store::Delete(const std::string& key) {
  EnsureOpen();
  values_.erase(key);
  dirty_[key] = std::nullopt;
}

void Store::DeleteAll() {
  EnsureOpen();
  values_.clear();
  dirty_.clear();
  deleteAll_ = true;
}

void Store::Save() {
  if (!opened_ || !db_) return;
  if (dirty_.empty() && !deleteAll_) return;
  sqlite3* db = db_.get();
  if (Exec(db, "BEGIN IMMEDIATE;") != SQLITE_OK) return;
  bool ok = true;
  if (deleteAll_) ok = Exec(db, "DELETE FROM prefs;") == SQLITE_OK;
  {
    int rc = SQLITE_OK;
    Statement put = Prepare(db, "INSERT OR REPLACE INTO prefs(key, kind, value) VALUES(?, ?, ?);", rc);
    ok = ok && rc == SQLITE_OK;
    Statement del = Prepare(db, "DELETE FROM prefs WHERE key = ?;", rc);
    ok = ok && rc == SQLITE_OK;
    for (auto it = dirty_.begin(); ok && it != dirty_.end(); ++it) {
      const std::string& key = it->first;
      sqlite3_stmt* st = it->second ? put.get() : del.get();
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
  }
  if (ok && Exec(db, "COMMIT;") == SQLITE_OK) {
    dirty_.clear();
    deleteAll_ = false;
  } else {
    Exec(db, "ROLLBACK;");
    Log("PlayerPrefs: the save was rolled back; the values stay pending for the next save");
  }
}

}  // namespace

void Open(const std::string& userDataDir) {
  WithStore([&](Store& s) { s.Open(userDataDir); });
}
void Close() {
  WithStore([](Store& s) { s.Close(); });
}

void SetInt(const std::string& key, int value) {
  WithStore([&](Store& s) { s.Set(key, value); });
}
void SetFloat(const std::string& key, float value) {
  WithStore([&](Store& s) { s.Set(key, value); });
}
void SetString(const std::string& key, const std::string& value) {
  WithStore([&](Store& s) { s.Set(key, value); });
}

int GetInt(const std::string& key, int defaultValue) {
  return WithStore([&](Store& s) {
    const Value* v = s.Find(key);
    return v && v->index() == 0 ? std::get<int>(*v) : defaultValue;
  });
}

float GetFloat(const std::string& key, float defaultValue) {
  return WithStore([&](Store& s) {
    const Value* v = s.Find(key);
    return v && v->index() == 1 ? std::get<float>(*v) : defaultValue;
  });
}

std::string GetString(const std::string& key, const std::string& defaultValue) {
  return WithStore([&](Store& s) {
    const Value* v = s.Find(key);
    return v && v->index() == 2 ? std::get<std::string>(*v) : defaultValue;
  });
}

bool HasKey(const std::string& key) {
  return WithStore([&](Store& s) { return s.Find(key) != nullptr; });
}
void DeleteKey(const std::string& key) {
  WithStore([&](Store& s) { s.Delete(key); });
}
void DeleteAll() {
  WithStore([](Store& s) { s.DeleteAll(); });
}
void Save() {
  WithStore([](Store& s) { s.Save(); });
}

}  // namespace engine::PlayerPrefs
