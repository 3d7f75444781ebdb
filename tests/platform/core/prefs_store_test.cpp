// The engine preference store: kinds, explicit saves in one transaction, deletes, crashes in the
// middle of saves, unreadable files and folders it cannot write.

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cfloat>
#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/PlayerPrefs.h"
#include "platform/core/Runtime.h"
#include "tests/support/StoreFile.h"
#include "tests/support/TestSupport.h"

using namespace engine;
using testing_support::StoreFile;
using testing_support::TempDir;

namespace {

// A second connection to the store file, as another process would see it.
class Observer {
 public:
  explicit Observer(const std::string& path) {
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
      ADD_FAILURE() << path;
  }
  ~Observer() { sqlite3_close(db_); }
  Observer(const Observer&) = delete;
  Observer& operator=(const Observer&) = delete;

  // key -> "kind:value" of every committed row.
  std::map<std::string, std::string> Rows() {
    std::map<std::string, std::string> rows;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_, "SELECT key, kind, value FROM prefs;", -1, &st, nullptr) != SQLITE_OK) {
      ADD_FAILURE() << sqlite3_errmsg(db_);
      return rows;
    }
    while (sqlite3_step(st) == SQLITE_ROW) rows[Text(st, 0)] = Text(st, 1) + ":" + Text(st, 2);
    sqlite3_finalize(st);
    return rows;
  }
  // The first column of the first row of `sql`, as text.
  std::string Text(const char* sql) {
    sqlite3_stmt* st = nullptr;
    std::string out;
    if (sqlite3_prepare_v2(db_, sql, -1, &st, nullptr) != SQLITE_OK)
      ADD_FAILURE() << sql << ": " << sqlite3_errmsg(db_);
    else if (sqlite3_step(st) == SQLITE_ROW)
      out = Text(st, 0);
    sqlite3_finalize(st);
    return out;
  }
  void Exec(const char* sql) {
    char* err = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &err) != SQLITE_OK) ADD_FAILURE() << sql << ": " << err;
    sqlite3_free(err);
  }

 private:
  static std::string Text(sqlite3_stmt* st, int col) {
    const unsigned char* t = sqlite3_column_text(st, col);
    return t ? std::string(reinterpret_cast<const char*>(t),
                           static_cast<size_t>(sqlite3_column_bytes(st, col)))
             : "";
  }
  sqlite3* db_ = nullptr;
};

class PrefsStoreTest : public ::testing::Test {
 protected:
  void SetUp() override { PlayerPrefs::Open(dir_.str()); }
  void TearDown() override { PlayerPrefs::Close(); }
  void Reopen() {
    PlayerPrefs::Close();
    PlayerPrefs::Open(dir_.str());
  }
  std::string StorePath() const { return dir_.file("prefs.sqlite3"); }

  TempDir dir_;
};

TEST_F(PrefsStoreTest, ValuesOfEachKindSurviveSaveAndReopen) {
  const std::string withNul("a\0b", 3);
  PlayerPrefs::SetInt("min", INT_MIN);
  PlayerPrefs::SetInt("max", INT_MAX);
  PlayerPrefs::SetFloat("f", -0.1f);
  PlayerPrefs::SetFloat("big", FLT_MAX);
  PlayerPrefs::SetString("s", "héllo");
  PlayerPrefs::SetString("empty", "");
  PlayerPrefs::SetString("nul", withNul);
  EXPECT_EQ(PlayerPrefs::GetInt("min"), INT_MIN);  // readable before any save
  PlayerPrefs::Save();
  Reopen();
  EXPECT_EQ(PlayerPrefs::GetInt("min"), INT_MIN);
  EXPECT_EQ(PlayerPrefs::GetInt("max"), INT_MAX);
  EXPECT_EQ(PlayerPrefs::GetFloat("f"), -0.1f);
  EXPECT_EQ(PlayerPrefs::GetFloat("big"), FLT_MAX);
  EXPECT_EQ(PlayerPrefs::GetString("s"), "héllo");
  EXPECT_TRUE(PlayerPrefs::HasKey("empty"));
  EXPECT_EQ(PlayerPrefs::GetString("empty", "default"), "");
  EXPECT_EQ(PlayerPrefs::GetString("nul"), withNul);
  EXPECT_FALSE(PlayerPrefs::HasKey("never"));
  EXPECT_EQ(PlayerPrefs::GetInt("never", 42), 42);
}

TEST_F(PrefsStoreTest, KindsDoNotMix) {
  PlayerPrefs::SetFloat("f", 1.5f);
  PlayerPrefs::SetInt("i", 3);
  PlayerPrefs::SetString("s", "7");
  PlayerPrefs::SetString("changes", "text");
  PlayerPrefs::SetInt("changes", 5);  // the latest kind wins
  for (bool reopened : {false, true}) {
    if (reopened) {
      PlayerPrefs::Save();
      Reopen();
    }
    EXPECT_EQ(PlayerPrefs::GetInt("f", -1), -1) << reopened;
    EXPECT_EQ(PlayerPrefs::GetString("f", "d"), "d");
    EXPECT_EQ(PlayerPrefs::GetFloat("i", -1.0f), -1.0f);
    EXPECT_EQ(PlayerPrefs::GetInt("s", -1), 7);  // a number held as text reads as that number
    EXPECT_EQ(PlayerPrefs::GetInt("changes", -1), 5);
    EXPECT_EQ(PlayerPrefs::GetString("changes", "d"), "d");
    EXPECT_TRUE(PlayerPrefs::HasKey("f"));
  }
}

TEST_F(PrefsStoreTest, WritesReachTheFileOnlyAtSave) {
  PlayerPrefs::SetInt("a", 1);
  PlayerPrefs::Save();
  Observer disk(StorePath());
  PlayerPrefs::SetInt("a", 2);
  PlayerPrefs::SetString("b", "x");
  PlayerPrefs::DeleteKey("a");
  PlayerPrefs::SetInt("a", 3);
  EXPECT_EQ(disk.Rows(), (std::map<std::string, std::string>{{"a", "int:1"}}));
  PlayerPrefs::Save();
  EXPECT_EQ(disk.Rows(), (std::map<std::string, std::string>{{"a", "int:3"}, {"b", "string:x"}}));
}

// A save that fails part way commits none of its writes and keeps them for the next save.
TEST_F(PrefsStoreTest, EachSaveIsOneTransaction) {
  PlayerPrefs::SetInt("keep", 1);
  PlayerPrefs::Save();
  Observer disk(StorePath());
  disk.Exec(
      "CREATE TRIGGER refuse BEFORE INSERT ON prefs WHEN NEW.key = 'poison' "
      "BEGIN SELECT RAISE(ABORT, 'refused'); END;");
  PlayerPrefs::SetInt("a", 1);  // written before "poison" in the save's key order
  PlayerPrefs::SetInt("b", 2);
  PlayerPrefs::SetInt("poison", 3);
  PlayerPrefs::DeleteKey("keep");
  {
    LogCapture log;
    PlayerPrefs::Save();
    EXPECT_EQ(log.Count("rolled back"), 1) << log.Text();
  }
  EXPECT_EQ(disk.Rows(), (std::map<std::string, std::string>{{"keep", "int:1"}}));
  EXPECT_EQ(PlayerPrefs::GetInt("a"), 1);
  disk.Exec("DROP TRIGGER refuse;");
  PlayerPrefs::Save();
  EXPECT_EQ(disk.Rows(),
            (std::map<std::string, std::string>{{"a", "int:1"}, {"b", "int:2"}, {"poison", "int:3"}}));
}

TEST_F(PrefsStoreTest, DeleteKeyAndDeleteAll) {
  PlayerPrefs::SetInt("a", 1);
  PlayerPrefs::SetInt("b", 2);
  PlayerPrefs::SetInt("c", 3);
  PlayerPrefs::Save();
  PlayerPrefs::DeleteKey("a");
  EXPECT_FALSE(PlayerPrefs::HasKey("a"));
  EXPECT_EQ(PlayerPrefs::GetInt("a", -1), -1);
  PlayerPrefs::Save();
  Reopen();
  EXPECT_FALSE(PlayerPrefs::HasKey("a"));
  EXPECT_EQ(PlayerPrefs::GetInt("b"), 2);

  PlayerPrefs::DeleteAll();
  EXPECT_FALSE(PlayerPrefs::HasKey("b"));
  PlayerPrefs::SetInt("d", 4);  // written after DeleteAll, before the save: kept
  PlayerPrefs::Save();
  Reopen();
  EXPECT_FALSE(PlayerPrefs::HasKey("b"));
  EXPECT_FALSE(PlayerPrefs::HasKey("c"));
  EXPECT_EQ(PlayerPrefs::GetInt("d"), 4);
}

// A child process writes three keys per save in a loop and reports each finished save; it is
// killed at once after some report, often in the middle of the next save. The reopened store
// holds one whole save: the three keys agree, and no reported save is lost.
TEST_F(PrefsStoreTest, ValuesSurviveAProcessKilledInTheMiddleOfSaves) {
  PlayerPrefs::Close();
  int last = 0;
  for (int round = 0; round < 6; ++round) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(fds[0]);
      PlayerPrefs::Open(dir_.str());
      for (int i = PlayerPrefs::GetInt("a") + 1;; ++i) {
        PlayerPrefs::SetInt("a", i);
        PlayerPrefs::SetFloat("b", static_cast<float>(i));
        PlayerPrefs::SetString("c", std::to_string(i));
        PlayerPrefs::Save();
        if (write(fds[1], &i, sizeof i) != sizeof i) _exit(1);
      }
    }
    close(fds[1]);
    int reported = 0, n = 0;
    for (int reports = 0; reports < 20 + round * 7 && read(fds[0], &n, sizeof n) == sizeof n; ++reports)
      reported = n;
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    while (read(fds[0], &n, sizeof n) == sizeof n) reported = n;  // saves finished before the kill
    close(fds[0]);

    PlayerPrefs::Open(dir_.str());
    int a = PlayerPrefs::GetInt("a");
    EXPECT_GE(a, reported) << "round " << round;
    EXPECT_GT(a, last);
    EXPECT_EQ(PlayerPrefs::GetFloat("b"), static_cast<float>(a));
    EXPECT_EQ(PlayerPrefs::GetString("c"), std::to_string(a));
    last = a;
    PlayerPrefs::Close();
  }
  PlayerPrefs::Open(dir_.str());
}

TEST_F(PrefsStoreTest, AFileThatIsNotAStoreIsMovedAsideAndPlayStartsFromDefaults) {
  PlayerPrefs::Close();
  const std::string garbage(4096, 'x');
  for (const char* aside : {"prefs.sqlite3.corrupt", "prefs.sqlite3.corrupt1"}) {
    dir_.Write("prefs.sqlite3", garbage);
    LogCapture log;
    PlayerPrefs::Open(dir_.str());
    EXPECT_EQ(log.Count("moved it to " + dir_.file(aside)), 1) << log.Text();
    EXPECT_EQ(log.Count("starting from defaults"), 1) << log.Text();
    EXPECT_EQ(PlayerPrefs::GetInt("a", -1), -1);
    // The unreadable file is kept as it was, beside any earlier one.
    std::ifstream in(dir_.file(aside), std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), garbage);
    // The new store works.
    PlayerPrefs::SetInt("a", 1);
    PlayerPrefs::Save();
    Reopen();
    EXPECT_EQ(PlayerPrefs::GetInt("a"), 1);
    PlayerPrefs::Close();
  }
  PlayerPrefs::Open(dir_.str());
}

// Runs `body` in a child process that cannot write into `folder` (as root, by dropping to an
// unprivileged user) and returns what the child logged.
std::string LogOfChildWithoutWriteAccess(const std::string& folder, const std::function<void()>& body) {
  chmod(folder.c_str(), 0555);
  int fds[2];
  if (pipe(fds) != 0) return "pipe failed";
  pid_t child = fork();
  if (child == 0) {
    close(fds[0]);
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(2);
    std::string text;
    {
      LogCapture log;
      body();
      text = log.Text();
    }
    if (write(fds[1], text.data(), text.size()) < 0) _exit(3);
    _exit(0);
  }
  close(fds[1]);
  std::string text;
  char buf[512];
  for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) text.append(buf, static_cast<size_t>(n));
  close(fds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  chmod(folder.c_str(), 0755);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
  return text;
}

TEST_F(PrefsStoreTest, AFolderThatCannotBeWrittenIsReportedAndNothingIsLost) {
  PlayerPrefs::SetInt("level", 12);
  PlayerPrefs::Close();
  // A folder with a store, and an empty one.
  TempDir emptyParent;
  const std::string empty = emptyParent.file("user");
  std::filesystem::create_directory(empty);
  chmod(dir_.str().c_str(), 0755);
  chmod(emptyParent.str().c_str(), 0755);

  for (const std::string& folder : {dir_.str(), empty}) {
    std::string log = LogOfChildWithoutWriteAccess(folder, [&] {
      PlayerPrefs::Open(folder);
      LogF("level=", PlayerPrefs::GetInt("level", -1));  // what the game plays on
      PlayerPrefs::SetInt("level", 13);
      PlayerPrefs::Save();
      PlayerPrefs::Close();
    });
    EXPECT_NE(log.find(folder), std::string::npos) << log;
    EXPECT_NE(log.find("not writable"), std::string::npos) << log;
    EXPECT_NE(log.find("will not be saved"), std::string::npos) << log;
    EXPECT_EQ(log.find("moved"), std::string::npos) << log;
    EXPECT_NE(log.find(folder == empty ? "level=-1" : "level=12"), std::string::npos) << log;
  }
  // An unreadable store that cannot be moved aside is said so, and left where it is.
  TempDir garbageDir;
  chmod(garbageDir.str().c_str(), 0755);
  garbageDir.Write("prefs.sqlite3", std::string(4096, 'x'));
  std::string log =
      LogOfChildWithoutWriteAccess(garbageDir.str(), [&] { PlayerPrefs::Open(garbageDir.str()); });
  EXPECT_NE(log.find("could not be moved aside"), std::string::npos) << log;
  EXPECT_EQ(log.find("moved it to"), std::string::npos) << log;
  EXPECT_EQ(std::filesystem::file_size(garbageDir.file("prefs.sqlite3")), 4096u);

  // The store in the folder is untouched.
  EXPECT_FALSE(std::filesystem::exists(dir_.file("prefs.sqlite3.corrupt")));
  PlayerPrefs::Open(dir_.str());
  EXPECT_EQ(PlayerPrefs::GetInt("level"), 12);
}

// Each runtime holds its own store, like its other services; calls outside any runtime reach a
// store apart from all of them.
TEST_F(PrefsStoreTest, EachRuntimeHoldsItsOwnStore) {
  PlayerPrefs::SetInt("where", 0);
  TempDir firstDir, secondDir;
  {
    Runtime first;
    PlayerPrefs::Open(firstDir.str());
    PlayerPrefs::SetInt("where", 1);
    {
      Runtime second;  // the current runtime while it lives
      PlayerPrefs::Open(secondDir.str());
      EXPECT_FALSE(PlayerPrefs::HasKey("where"));
      PlayerPrefs::SetInt("where", 2);
      PlayerPrefs::Close();
    }
    EXPECT_EQ(PlayerPrefs::GetInt("where"), 1);
    PlayerPrefs::Close();
  }
  EXPECT_EQ(PlayerPrefs::GetInt("where"), 0);
  EXPECT_EQ(Observer(firstDir.file("prefs.sqlite3")).Rows()["where"], "int:1");
  EXPECT_EQ(Observer(secondDir.file("prefs.sqlite3")).Rows()["where"], "int:2");
}

// ---------------------------------------------------------------- damaged files

// Every later write touches the key index, so with an index page zeroed each save used to fail and
// roll back while every row still read fine: each run started again from the same old values.
TEST_F(PrefsStoreTest, AStoreWithADamagedIndexKeepsEachSessionsProgress) {
  PlayerPrefs::SetInt("LEVEL", 5);
  PlayerPrefs::SetInt("GEMS", 100);
  PlayerPrefs::SetString("NAME", "rope");
  PlayerPrefs::SetFloat("OLD", 1.5f);
  PlayerPrefs::Close();
  StoreFile file(StorePath());
  file.Zero(file.RootPage("sqlite_autoindex_prefs_1"));

  for (int run = 1; run <= 2; ++run) {
    LogCapture log;
    PlayerPrefs::Open(dir_.str());
    EXPECT_EQ(PlayerPrefs::GetInt("LEVEL"), 4 + run) << "run " << run << "\n" << log.Text();
    EXPECT_EQ(PlayerPrefs::GetInt("GEMS"), 99 + run);
    PlayerPrefs::SetInt("LEVEL", 5 + run);
    PlayerPrefs::SetInt("GEMS", 100 + run);
    PlayerPrefs::DeleteKey("OLD");
    PlayerPrefs::Close();
    EXPECT_EQ(log.Count("rolled back"), 0) << log.Text();
    // The first save finds the damage, says so once and keeps everything in a fresh store.
    const std::string aside = "moved it to " + dir_.file("prefs.sqlite3.corrupt");
    EXPECT_EQ(log.Count(aside), run == 1 ? 1 : 0) << log.Text();
    EXPECT_EQ(log.Count("damaged"), run == 1 ? 1 : 0) << log.Text();
  }
  PlayerPrefs::Open(dir_.str());
  EXPECT_EQ(PlayerPrefs::GetInt("LEVEL"), 7);
  EXPECT_EQ(PlayerPrefs::GetInt("GEMS"), 102);
  EXPECT_EQ(PlayerPrefs::GetString("NAME"), "rope");
  EXPECT_FALSE(PlayerPrefs::HasKey("OLD"));
  EXPECT_TRUE(std::filesystem::exists(dir_.file("prefs.sqlite3.corrupt")));
  EXPECT_EQ(Observer(StorePath()).Text("PRAGMA integrity_check;"), "ok");
}

// With a page of the table itself zeroed the store cannot be read whole: the rows on that page
// are gone, every other row is kept in a fresh store. The damaged page sits at the start, in the
// middle and at the end of the rows, so the reader has to step over it in each position.
TEST_F(PrefsStoreTest, AStoreWithADamagedTablePageKeepsEveryRowStillReadable) {
  enum class Where { First, Middle, Last };
  const struct {
    const char* name;
    Where where;
  } cases[] = {{"first leaf", Where::First}, {"middle leaf", Where::Middle}, {"last leaf", Where::Last}};
  const int total = 400;
  auto valueOf = [](int i) { return "progress of slot " + std::to_string(i) + std::string(40, '.'); };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string path = dir.file("prefs.sqlite3");
    PlayerPrefs::Open(dir.str());
    for (int i = 0; i < total; ++i) PlayerPrefs::SetString("slot" + std::to_string(i), valueOf(i));
    PlayerPrefs::Close();

    StoreFile file(path);
    const std::vector<int> leaves = file.Leaves("prefs");
    ASSERT_GE(leaves.size(), 3u);
    const int leaf = c.where == Where::First    ? leaves.front()
                     : c.where == Where::Middle ? leaves[leaves.size() / 2]
                                                : leaves.back();
    const int lost = file.RowsOn(leaf);
    file.Zero(leaf);

    for (bool reopened : {false, true}) {
      LogCapture log;
      PlayerPrefs::Open(dir.str());
      int kept = 0;
      for (int i = 0; i < total; ++i) {
        const std::string key = "slot" + std::to_string(i);
        if (!PlayerPrefs::HasKey(key)) continue;
        ++kept;
        EXPECT_EQ(PlayerPrefs::GetString(key), valueOf(i)) << key;
      }
      EXPECT_EQ(kept, total - lost) << log.Text();
      EXPECT_EQ(log.Count("moved it to " + path + ".corrupt"), reopened ? 0 : 1) << log.Text();
      PlayerPrefs::Close();  // nothing saved: the kept rows are already in the fresh store
    }
  }
}

// Rows the game did not write itself (an older build, a hand edit) may hold another kind than
// the game reads. A number held as text reads as that number; anything else reads the default.
// Either way the key is named once, however often it is read.
TEST_F(PrefsStoreTest, AValueOfAnotherKindIsNamedOnceAndANumberInTextReadsAsTheNumber) {
  PlayerPrefs::Close();
  Observer(StorePath())
      .Exec(
          "INSERT INTO prefs VALUES ('LEVEL', 'string', '12'), ('RATE', 'string', '2.5'), "
          "('NAME', 'string', 'twelve'), ('COINS', 'int', 'lots'), ('SPEED', 'float', 1.5), "
          "('HUGE', 'string', '99999999999');");
  const struct {
    const char* key;
    bool asFloat;
    float defaultValue;
    float expected;
  } cases[] = {
      {"LEVEL", false, 0, 12},   // the number, not the 0 that the next win would turn into 1
      {"RATE", true, 0, 2.5f},   //
      {"NAME", false, 7, 7},     // not a number
      {"COINS", false, 3, 3},    // an int row whose value is not one
      {"SPEED", false, -1, -1},  // a float is not read as an int
      {"HUGE", false, -1, -1},   // beyond an int
  };
  LogCapture log;
  PlayerPrefs::Open(dir_.str());
  for (int read = 0; read < 2; ++read)
    for (const auto& c : cases) {
      float got = c.asFloat
                      ? PlayerPrefs::GetFloat(c.key, c.defaultValue)
                      : static_cast<float>(PlayerPrefs::GetInt(c.key, static_cast<int>(c.defaultValue)));
      EXPECT_EQ(got, c.expected) << c.key;
    }
  for (const auto& c : cases)
    EXPECT_EQ(log.Count(std::string("'") + c.key + "'"), 1) << c.key << "\n" << log.Text();
  // The next write stores the number with its own kind.
  PlayerPrefs::SetInt("LEVEL", PlayerPrefs::GetInt("LEVEL") + 1);
  PlayerPrefs::Save();
  EXPECT_EQ(Observer(StorePath()).Rows()["LEVEL"], "int:13");
}

// Another process holding the store's lock is not a folder that cannot be written.
TEST_F(PrefsStoreTest, AStoreLockedByAnotherProcessIsSaidSoAndItsValuesRead) {
  PlayerPrefs::SetInt("level", 12);
  PlayerPrefs::Close();
  Observer other(StorePath());
  other.Exec("PRAGMA locking_mode=EXCLUSIVE;");
  other.Exec("BEGIN EXCLUSIVE;");
  LogCapture log;
  PlayerPrefs::Open(dir_.str());
  EXPECT_EQ(PlayerPrefs::GetInt("level"), 12);
  EXPECT_EQ(log.Count("locked by another process"), 1) << log.Text();
  EXPECT_EQ(log.Count("will not be saved"), 1) << log.Text();
  EXPECT_EQ(log.Count("writable"), 0) << log.Text();
  other.Exec("COMMIT;");
}

// A save that only reached the write-ahead log before a crash, in a folder this process may not
// write. With the log's shared-memory index beside it SQLite reads the log read-only and the
// newest save shows; without it (a copied or restored folder) only the main file can be read, and
// the line says that the values shown are older. Either way the save is still there once the
// folder can be written.
TEST_F(PrefsStoreTest, AReadOnlyFolderWithACrashLeftLogSaysWhetherItsNewestSavesAreShown) {
  PlayerPrefs::SetInt("level", 12);
  PlayerPrefs::Close();
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    PlayerPrefs::Open(dir_.str());
    PlayerPrefs::SetInt("level", 13);
    PlayerPrefs::Save();
    _exit(0);  // without closing: the save stays in the log
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_GT(std::filesystem::file_size(dir_.file("prefs.sqlite3-wal")), 0u);
  chmod(dir_.str().c_str(), 0755);
  for (bool withIndex : {true, false}) {
    SCOPED_TRACE(withIndex ? "with the -shm index" : "without the -shm index");
    if (!withIndex) std::filesystem::remove(dir_.file("prefs.sqlite3-shm"));
    std::string log = LogOfChildWithoutWriteAccess(dir_.str(), [&] {
      PlayerPrefs::Open(dir_.str());
      LogF("level=", PlayerPrefs::GetInt("level", -1));
      PlayerPrefs::SetInt("level", 14);
      PlayerPrefs::Close();
    });
    EXPECT_NE(log.find(withIndex ? "level=13" : "level=12"), std::string::npos) << log;
    EXPECT_NE(log.find("not writable"), std::string::npos) << log;
    EXPECT_NE(log.find("will not be saved"), std::string::npos) << log;
    EXPECT_EQ(log.find("write-ahead log holds the newest saves") != std::string::npos, !withIndex) << log;
    EXPECT_EQ(log.find("rolled back"), std::string::npos) << log;  // no save is tried
  }
  PlayerPrefs::Open(dir_.str());
  EXPECT_EQ(PlayerPrefs::GetInt("level"), 13);
}

}  // namespace
