#pragma once
// The pages of a closed SQLite file, for tests that damage one: a page of an index, or one leaf of
// a table, zeroed as a failing disk would leave it. Pages are numbered from 1 as SQLite numbers
// them; a table's root must be one interior page over its leaves (a few hundred short rows).

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>
#include <string>
#include <vector>

namespace testing_support {

class StoreFile {
 public:
  explicit StoreFile(std::string path) : path_(std::move(path)) {
    pageSize_ = std::stoi(Query("PRAGMA page_size;"));
  }

  // The root page of the table or index `name`.
  int RootPage(const std::string& name) const {
    return std::stoi(Query("SELECT rootpage FROM sqlite_master WHERE name = '" + name + "';"));
  }

  // The leaves of table `name` in rowid order: the root's cells point at them left to right, the
  // last hangs off the root's right-most pointer.
  std::vector<int> Leaves(const std::string& name) const {
    const std::string root = Page(RootPage(name));
    std::vector<int> leaves;
    if (root[0] != 0x05) {
      ADD_FAILURE() << name << ": the root is not an interior page; write more rows";
      return leaves;
    }
    for (int i = 0, cells = BigEndian(root, 3, 2); i < cells; ++i)
      leaves.push_back(
          BigEndian(root, static_cast<size_t>(BigEndian(root, 12 + 2 * static_cast<size_t>(i), 2)), 4));
    leaves.push_back(BigEndian(root, 8, 4));
    return leaves;
  }

  // How many rows the table leaf `page` holds.
  int RowsOn(int page) const {
    const std::string bytes = Page(page);
    if (bytes[0] != 0x0D) ADD_FAILURE() << "page " << page << " is not a table leaf";
    return BigEndian(bytes, 3, 2);
  }

  void Zero(int page) const {
    std::fstream out(path_, std::ios::binary | std::ios::in | std::ios::out);
    out.seekp(static_cast<std::streamoff>(page - 1) * pageSize_);
    const std::string zeros(static_cast<size_t>(pageSize_), '\0');
    out.write(zeros.data(), pageSize_);
  }

 private:
  std::string Page(int page) const {
    std::ifstream in(path_, std::ios::binary);
    in.seekg(static_cast<std::streamoff>(page - 1) * pageSize_);
    std::string bytes(static_cast<size_t>(pageSize_), '\0');
    in.read(bytes.data(), pageSize_);
    return bytes;
  }

  static int BigEndian(const std::string& bytes, size_t at, int width) {
    int v = 0;
    for (int i = 0; i < width; ++i)
      v = v * 256 + static_cast<unsigned char>(bytes[at + static_cast<size_t>(i)]);
    return v;
  }

  // The first column of the first row of `sql`, as text.
  std::string Query(const std::string& sql) const {
    sqlite3* db = nullptr;
    sqlite3_stmt* st = nullptr;
    std::string out = "0";
    if (sqlite3_open_v2(path_.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
      out = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    else
      ADD_FAILURE() << path_ << ": " << sql << ": " << sqlite3_errmsg(db);
    sqlite3_finalize(st);
    sqlite3_close(db);
    return out;
  }

  std::string path_;
  int pageSize_ = 0;
};

}  // namespace testing_support
