#include "platform/core/PlayerPrefs.h"

#include <sqlite3.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <type_traits>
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

std::string ColumnText(sqlite3_stmt* st, int col) {
  const unsigned char* t = sqlite3_column_text(st, col);
  return t ? std::string(reinterpret_cast<const char*>(t), static_cast<size_t>(sqlite3_column_bytes(st, col)))
           : std::string();
}

// Adds the row (key, kind, value) `st` stands on. A value that is not of its row's kind (text in
// an int row, from an older build or a hand edit) is kept as text: the readers turn it into a
// number where it is one and name the key where it is not.
void AddRow(sqlite3_stmt* st, Values& out) {
  std::string key = ColumnText(st, 0), kind = ColumnText(st, 1);
  const int type = sqlite3_column_type(st, 2);
  if (kind == "int" && type == SQLITE_INTEGER)
    out[key] = static_cast<int>(sqlite3_column_int64(st, 2));
  else if (kind == "float" && (type == SQLITE_FLOAT || type == SQLITE_INTEGER))
    out[key] = static_cast<float>(sqlite3_column_double(st, 2));
  else
    out[key] = ColumnText(st, 2);
}

int ReadRows(sqlite3* db, const std::string& path, Values& out) {
  int rc = SQLITE_OK;
  Statement st = Prepare(db, "SELECT key, kind, value FROM prefs;", rc);
  if (rc == SQLITE_OK) {
    while ((rc = sqlite3_step(st.get())) == SQLITE_ROW) AddRow(st.get(), out);
    if (rc == SQLITE_DONE) return SQLITE_OK;
  }
  LogF("PlayerPrefs: cannot read ", path, ": ", sqlite3_errmsg(db));
  return rc;
}

// Reads every row a damaged store still yields. A damaged page fails each read that reaches it,
// and the rows it held cover one stretch of rowids, so the scan steps over that stretch: doubling
// its stride until a scan starts cleanly again, then halving back to the first rowid that reads.
Values RecoverRows(const std::string& path) {
  Values out;
  int rc = SQLITE_OK;
  Connection db = OpenConnection(path, SQLITE_OPEN_READONLY, rc);
  if (!db) return out;
  Statement st =
      Prepare(db.get(), "SELECT key, kind, value, rowid FROM prefs WHERE rowid >= ? ORDER BY rowid;", rc);
  if (rc != SQLITE_OK) return out;
  // Rowids in an unsigned order-keeping form, so the strides cannot overflow.
  auto toOrder = [](sqlite3_int64 id) { return static_cast<uint64_t>(id) ^ (uint64_t{1} << 63); };
  auto toRowid = [](uint64_t at) { return static_cast<sqlite3_int64>(at ^ (uint64_t{1} << 63)); };
  auto scanFrom = [&](uint64_t at) {
    sqlite3_reset(st.get());
    sqlite3_bind_int64(st.get(), 1, toRowid(at));
    return sqlite3_step(st.get());
  };
  auto failsFrom = [&](uint64_t at) {
    int r = scanFrom(at);
    return r != SQLITE_ROW && r != SQLITE_DONE;
  };
  const uint64_t last = UINT64_MAX;
  uint64_t from = 0;
  for (;;) {
    for (rc = scanFrom(from); rc == SQLITE_ROW; rc = sqlite3_step(st.get())) {
      AddRow(st.get(), out);
      from = toOrder(sqlite3_column_int64(st.get(), 3));
      if (from == last) return out;
      ++from;
    }
    if (rc == SQLITE_DONE) return out;
    uint64_t bad = from, good = 0;
    for (uint64_t stride = 1; good == 0; stride *= 2) {
      uint64_t probe = stride > last - bad ? last : bad + stride;
      if (!failsFrom(probe))
        good = probe;
      else if (probe == last)
        return out;  // the damage reaches the end of the table
      else
        bad = probe;
    }
    while (good - bad > 1) {
      uint64_t mid = bad + (good - bad) / 2;
      (failsFrom(mid) ? bad : good) = mid;
    }
    from = good;
  }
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

// Moves a damaged store (and its write-ahead log, which may hold saves) aside; the new name, or
// nullopt with the reason in `error`.
std::optional<std::string> MoveAside(const std::string& path, std::string& error) {
  std::error_code ec;
  std::string aside = path + ".corrupt";
  for (int i = 1; std::filesystem::exists(aside, ec); ++i) aside = path + ".corrupt" + std::to_string(i);
  std::filesystem::rename(path, aside, ec);
  if (ec) {
    error = ec.message();
    return std::nullopt;
  }
  // An empty log (a reader leaves one behind) holds nothing worth keeping beside the file.
  std::error_code walError;
  if (std::filesystem::file_size(path + "-wal", walError) > 0 && !walError)
    std::filesystem::rename(path + "-wal", aside + "-wal", walError);
  else
    std::filesystem::remove(path + "-wal", walError);
  std::filesystem::remove(path + "-shm", walError);
  return aside;
}

const Value* ValueOf(const Value& v) {
  return &v;
}
const Value* ValueOf(const std::optional<Value>& v) {
  return v ? &*v : nullptr;
}

// Writes each row of `rows` (key -> value, or no value for a delete) inside the caller's
// transaction; SQLite's result code of the first failure, with its key and message.
template <class Rows>
int WriteRows(sqlite3* db, const Rows& rows, std::string& error) {
  int rc = SQLITE_OK;
  Statement put = Prepare(db, "INSERT OR REPLACE INTO prefs(key, kind, value) VALUES(?, ?, ?);", rc);
  if (rc == SQLITE_OK) {
    Statement del = Prepare(db, "DELETE FROM prefs WHERE key = ?;", rc);
    for (auto it = rows.begin(); rc == SQLITE_OK && it != rows.end(); ++it) {
      const std::string& key = it->first;
      const Value* v = ValueOf(it->second);
      sqlite3_stmt* st = v ? put.get() : del.get();
      sqlite3_reset(st);
      sqlite3_bind_text(st, 1, key.c_str(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
      if (v) {
        sqlite3_bind_text(st, 2, KindOf(*v), -1, SQLITE_STATIC);
        if (const int* i = std::get_if<int>(v))
          sqlite3_bind_int64(st, 3, *i);
        else if (const float* f = std::get_if<float>(v))
          sqlite3_bind_double(st, 3, *f);
        else
          sqlite3_bind_text(st, 3, std::get<std::string>(*v).c_str(),
                            static_cast<int>(std::get<std::string>(*v).size()), SQLITE_TRANSIENT);
      }
      if ((rc = sqlite3_step(st)) != SQLITE_DONE) {
        error = "saving '" + key + "' failed: " + sqlite3_errmsg(db);
        return rc;
      }
      rc = SQLITE_OK;
    }
  }
  if (rc != SQLITE_OK) error = sqlite3_errmsg(db);
  return rc;
}

// A new store file at `path` holding exactly `values`; false with the reason in `error`.
bool WriteFreshStore(const std::string& path, const Values& values, std::string& error) {
  int rc = SQLITE_OK;
  Connection db = OpenConnection(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, rc);
  if (!db) {
    error = sqlite3_errstr(rc);
    return false;
  }
  char* err = nullptr;
  rc = sqlite3_exec(db.get(),
                    "CREATE TABLE prefs(key TEXT PRIMARY KEY, kind TEXT NOT NULL "
                    "CHECK(kind IN ('int','float','string')), value); BEGIN;",
                    nullptr, nullptr, &err);
  if (rc == SQLITE_OK) rc = WriteRows(db.get(), values, error);
  if (rc == SQLITE_OK) rc = sqlite3_exec(db.get(), "COMMIT;", nullptr, nullptr, &err);
  if (rc != SQLITE_OK && error.empty()) error = err ? err : sqlite3_errstr(rc);
  sqlite3_free(err);
  return rc == SQLITE_OK;
}

// Damage SQLite finds in the file itself, as opposed to a refusal (a constraint, a lock).
bool IsDamage(int rc) {
  return (rc & 0xFF) == SQLITE_CORRUPT || (rc & 0xFF) == SQLITE_NOTADB;
}

template <class T>
std::optional<T> ParseNumber(const std::string& text) {
  T number{};
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, number);
  if (ec != std::errc() || ptr != end) return std::nullopt;
  if constexpr (std::is_floating_point_v<T>)
    if (!std::isfinite(number)) return std::nullopt;
  return number;
}

std::string Describe(const Value& v) {
  if (const int* i = std::get_if<int>(&v)) return "the int " + std::to_string(*i);
  if (const float* f = std::get_if<float>(&v)) return "the float " + std::to_string(*f);
  return "the text \"" + std::get<std::string>(v) + "\"";
}

template <class T>
const char* KindName() {
  if constexpr (std::is_same_v<T, int>) return "an int";
  if constexpr (std::is_same_v<T, float>) return "a float";
  return "a string";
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
  // The value of `key` read as a T (a number held as text reads as that number), else the default.
  template <class T>
  T Get(const std::string& key, T defaultValue);

  // Every call takes it; recursive because Open closes (and so saves) a store already open.
  std::recursive_mutex mutex;

 private:
  void EnsureOpen() {
    if (!opened_) Open(Application::PersistentDataPath());
  }
  // `readTheLog`: the values came through SQLite's write-ahead log, not around it.
  void ReportCannotWrite(int rc, const std::string& userDataDir, bool readTheLog) const;
  bool ReplaceDamaged(const Values& keep, const std::string& why);

  Connection db_;
  std::string path_;
  bool opened_ = false;
  Values values_;                                      // what the game reads
  std::map<std::string, std::optional<Value>> dirty_;  // pending writes; nullopt = delete
  bool deleteAll_ = false;
  std::set<std::string> misread_;  // keys already named for holding another kind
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
  if (rc == SQLITE_OK && sqlite3_db_readonly(db_.get(), "main") == 1) {
    // Readable through its log, but every save would fail.
    values_ = std::move(loaded);
    db_.reset();
    ReportCannotWrite(SQLITE_READONLY, userDataDir, true);
    return;
  }
  if (rc == SQLITE_OK) {
    values_ = std::move(loaded);
    return;
  }
  bool exists = std::filesystem::exists(path_, ec);
  if (!IsUnreadableContent(rc)) {
    // The store may be fine: keep it as it is and play on what it holds.
    if (exists) ReadWithoutWriting(path_, values_);
    ReportCannotWrite(rc, userDataDir, false);
    return;
  }
  if (exists) {
    values_ = RecoverRows(path_);
    if (ReplaceDamaged(values_, std::string("unreadable (") + sqlite3_errstr(rc) + ")")) return;
  }
  LogF("PlayerPrefs: no store could be opened at ", path_, "; progress will not be saved this run");
}

void Store::ReportCannotWrite(int rc, const std::string& userDataDir, bool readTheLog) const {
  const int code = rc & 0xFF;
  std::string why = code == SQLITE_BUSY || code == SQLITE_LOCKED
                        ? " is locked by another process (is the game running twice?)"
                        : std::string(" cannot be written (") + sqlite3_errstr(rc) + "; is the folder " +
                              userDataDir + " not writable?)";
  // Reading without writing skips the log a crashed run left beside the file.
  std::error_code ec;
  if (!readTheLog && std::filesystem::file_size(path_ + "-wal", ec) > 0 && !ec)
    why +=
        "; its write-ahead log holds the newest saves, which cannot be read here, so older values are shown";
  LogF("PlayerPrefs: the store ", path_, why, "; progress will not be saved this run");
}

// Writes `keep` into a fresh store beside the damaged file, moves the damaged file aside and puts
// the fresh one in its place, with one log line. False, logged, when that cannot be done: the
// game then plays on without saving, on what it holds in memory.
bool Store::ReplaceDamaged(const Values& keep, const std::string& why) {
  db_.reset();
  const std::string fresh = path_ + ".fresh";
  std::error_code ignored;
  std::filesystem::remove(fresh, ignored);  // left by a crash in the middle of an earlier replacement
  std::filesystem::remove(fresh + "-journal", ignored);
  std::string error;
  std::optional<std::string> aside;
  if (!WriteFreshStore(fresh, keep, error)) {
    error = "cannot write a fresh store beside it: " + error;
  } else if (!(aside = MoveAside(path_, error))) {
    std::filesystem::remove(fresh, ignored);
  } else {
    std::error_code ec;
    std::filesystem::rename(fresh, path_, ec);
    if (ec) error = "cannot move the fresh store " + fresh + " into its place: " + ec.message();
  }
  if (!error.empty()) {
    std::filesystem::remove(fresh + "-journal", ignored);
    LogF("PlayerPrefs: the store ", path_, " is ", why, " and could not be moved aside (", error,
         "); playing on ", keep.empty() ? "defaults" : "the values read from it", " without saving");
    return false;
  }
  if (keep.empty())
    LogF("PlayerPrefs: the store ", path_, " is ", why, "; moved it to ", *aside,
         " and starting from defaults");
  else
    LogF("PlayerPrefs: the store ", path_, " is ", why, "; moved it to ", *aside, " and kept its ",
         keep.size(), " values in a fresh store");
  Values reread;
  if (TryOpen(path_, db_, reread) != SQLITE_OK)
    LogF("PlayerPrefs: the fresh store ", path_, " cannot be opened; progress will not be saved this run");
  return true;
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
  misread_.clear();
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

template <class T>
T Store::Get(const std::string& key, T defaultValue) {
  const Value* v = Find(key);
  if (!v) return defaultValue;
  if (const T* same = std::get_if<T>(v)) return *same;
  std::optional<T> number;
  if constexpr (!std::is_same_v<T, std::string>)
    if (const std::string* text = std::get_if<std::string>(v)) number = ParseNumber<T>(*text);
  if (misread_.insert(key).second) {
    if (number)
      LogF("PlayerPrefs: '", key, "' holds ", Describe(*v), " where ", KindName<T>(),
           " is read; reading it as ", *number);
    else
      LogF("PlayerPrefs: '", key, "' holds ", Describe(*v), ", not ", KindName<T>(),
           "; reading the default \"", defaultValue, "\"");
  }
  return number ? *number : defaultValue;
}

void Store::Save() {
  if (!opened_ || !db_) return;
  if (dirty_.empty() && !deleteAll_) return;
  sqlite3* db = db_.get();
  std::string error;
  auto exec = [&](const char* sql) {
    int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) error = std::string(sql) + " failed: " + sqlite3_errmsg(db);
    return rc;
  };
  int rc = exec("BEGIN IMMEDIATE;");
  if (rc == SQLITE_OK && deleteAll_) rc = exec("DELETE FROM prefs;");
  if (rc == SQLITE_OK) rc = WriteRows(db, dirty_, error);
  if (rc == SQLITE_OK) rc = exec("COMMIT;");
  if (rc == SQLITE_OK) {
    dirty_.clear();
    deleteAll_ = false;
    return;
  }
  sqlite3_exec(db, "ROLLBACK;", nullptr, nullptr, nullptr);
  // What the game holds is every readable old value with the pending writes on top: all of it
  // goes into a fresh store, so the damage costs nothing that was read or written.
  if (IsDamage(rc)) {
    if (ReplaceDamaged(values_, "damaged (" + std::string(sqlite3_errstr(rc)) + ")")) {
      dirty_.clear();
      deleteAll_ = false;
    }
    return;
  }
  LogF("PlayerPrefs: ", error);
  Log("PlayerPrefs: the save was rolled back; the values stay pending for the next save");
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
  return WithStore([&](Store& s) { return s.Get<int>(key, defaultValue); });
}

float GetFloat(const std::string& key, float defaultValue) {
  return WithStore([&](Store& s) { return s.Get<float>(key, defaultValue); });
}

std::string GetString(const std::string& key, const std::string& defaultValue) {
  return WithStore([&](Store& s) { return s.Get<std::string>(key, defaultValue); });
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
