#pragma once
// Runs rope-run as a child process and captures what it printed.

#include <string>

namespace testing_support {

struct RunResult {
  int exitCode = -1;
  std::string out;  // stdout
  std::string err;  // stderr
};

// `args` is appended to the rope-run path as one shell command line.
RunResult RunGame(const std::string& args);

// Writes the integer preference `key` straight into the store of a user-data folder, as a
// player's device (or an editor) might hold it. False when the store cannot be written.
bool WriteStoredInt(const std::string& userDataDir, const std::string& key, long long value);

// The integer preference `key` of a user-data folder's store, or `missing` when it is not there.
long long ReadStoredInt(const std::string& userDataDir, const std::string& key, long long missing = -1);

}  // namespace testing_support
