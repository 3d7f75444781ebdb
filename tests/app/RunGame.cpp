#include "tests/app/RunGame.h"

#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "tests/support/TestSupport.h"

namespace testing_support {

RunResult RunGame(const std::string& args) {
  TempDir capture;
  std::string out = capture.file("out.txt"), err = capture.file("err.txt");
  std::string cmd = std::string(ROPE_RUN_PATH) + " " + args + " >" + out + " 2>" + err;
  int status = std::system(cmd.c_str());
  RunResult r;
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

}  // namespace testing_support
