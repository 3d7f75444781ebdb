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

}  // namespace testing_support
