// The game started twice on a preference store with a damaged page: the progress it still holds
// is played on both times, and only the first start has anything to say about it.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/app/RunGame.h"
#include "tests/support/StoreFile.h"
#include "tests/support/TestSupport.h"

using testing_support::RunGame;
using testing_support::StoreFile;
using testing_support::TempDir;

namespace {

// A store as earlier sessions left it: the player's progress and enough other rows that the
// table spans several pages.
void WriteProgress(const std::string& path) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  std::string sql =
      "CREATE TABLE prefs(key TEXT PRIMARY KEY, kind TEXT NOT NULL CHECK(kind IN ('int','float','string')), "
      "value); BEGIN; INSERT INTO prefs VALUES('LEVEL', 'int', 5), ('GEMS', 'int', 120);";
  for (int i = 0; i < 300; ++i)
    sql += "INSERT INTO prefs VALUES('note" + std::to_string(i) + "', 'string', '" + std::string(60, 'x') +
           "');";
  sql += "COMMIT;";
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);
}

TEST(DamagedPrefs, TheGamePlaysOnTheProgressADamagedStoreStillHolds) {
  TempDir user;
  const std::string store = user.file("prefs.sqlite3");
  WriteProgress(store);
  // A middle leaf: the first two rows (the progress) sit on the first one.
  StoreFile file(store);
  const std::vector<int> leaves = file.Leaves("prefs");
  ASSERT_GE(leaves.size(), 3u);
  file.Zero(leaves[leaves.size() / 2]);

  for (int run = 1; run <= 2; ++run) {
    auto r = RunGame("--headless --seconds 1 --user-data " + user.str());
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("level=5 gems=120"), std::string::npos) << "run " << run << "\n" << r.out << r.err;
    EXPECT_EQ(r.err.find("moved it to " + store + ".corrupt") != std::string::npos, run == 1) << r.err;
    EXPECT_EQ(r.err.find("PlayerPrefs") != std::string::npos, run == 1) << r.err;
  }
  EXPECT_TRUE(std::filesystem::exists(store + ".corrupt"));
}

}  // namespace
