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
#include <fstream>
#include <map>
#include <sstream>

#include "platform/core/Log.h"
#include "platform/core/PlayerPrefs.h"
#include "tests/support/TestSupport.h"

using namespace engine;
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
    EXPECT_EQ(PlayerPrefs::GetInt("s", -1), -1);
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

}  // namespace
