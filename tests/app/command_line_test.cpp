/*
 * Judges rope-run's command line from the outside: which values are refused with exit code 2,
 * which are accepted, and what reaches stdout and stderr. A test makes a temporary user-data
 * folder, adds a stored preference or an input script if it needs one, calls RunGame and compares
 * only the returned exit code and texts. The child inherits the environment of the test process,
 * so a variable has to be changed before RunGame and put back afterwards.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "tests/app/RunGame.h"
#include "tests/support/TestSupport.h"

using testing_support::RunGame;
using testing_support::TempDir;

namespace {

// Counts matches that do not overlap, as the search resumes behind the whole needle: "aa" is found
// twice in "aaaa". The needle must not be empty, or the search would stay at the same offset for
// good.
int Count(const std::string& text, const std::string& needle) {
  int n = 0;
  for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + needle.size()))
    ++n;
  return n;
}

// Unsets an environment variable for the life of the object (the child rope-run inherits it).
class UnsetEnv {
 public:
  explicit UnsetEnv(const char* name) : name_(name) {
    // The value is copied before unsetenv, because the pointer from getenv may not outlive a
    // change to the environment.
    if (const char* v = std::getenv(name)) saved_ = v;
    unsetenv(name);
  }
  ~UnsetEnv() {
    // A variable that was not set to begin with stays unset.
    if (saved_) setenv(name_, saved_->c_str(), 1);
  }

 private:
  // Only the pointer is kept, so the name must outlive the object; string literals do.
  const char* name_;
  // Holds no value when the variable was unset, which is not the same as set to an empty string.
  std::optional<std::string> saved_;
};

}  // namespace

// Numbers that parse but make no sense: a NaN frame time draws nothing, an infinite or NaN limit
// never ends the run, and a frame count beyond an int used to wrap around.
TEST(CommandLine, NonFiniteAndOutOfRangeNumbersExitTwo) {
  TempDir user;
  // The large counts probe narrowing to 32 bits: 4294967297 is 2^32 + 1 and would come out as a
  // valid 1, while 2147483648 is one past the largest int. The frame time 1e-300 is finite and
  // positive, yet still expected to be refused.
  struct Case {
    std::string args;
    std::string message;
  } cases[] = {
      {"--dt nan --frames 1", "--dt takes a frame time"},
      {"--dt inf --frames 1", "--dt takes a frame time"},
      {"--dt 1e-300 --frames 1", "--dt takes a frame time"},
      {"--dt 0 --frames 1", "--dt takes a frame time"},
      {"--dt 1.5 --frames 1", "--dt takes a frame time"},
      {"--seconds nan", "--seconds takes a number of seconds"},
      {"--seconds inf", "--seconds takes a number of seconds"},
      {"--seconds 1e999", "--seconds takes a number of seconds"},
      {"--seconds 0", "--seconds takes a number of seconds"},
      {"--seconds -1", "--seconds takes a number of seconds"},
      {"--frames 0", "--frames takes a whole number of frames from 1 to 2147483647"},
      {"--frames 2147483648", "--frames takes a whole number of frames from 1 to 2147483647"},
      {"--frames 4294967297", "--frames takes a whole number of frames from 1 to 2147483647"},
      {"--frames 99999999999", "--frames takes a whole number of frames from 1 to 2147483647"},
      {"--frames 1 --screenshot a.png --screenshot-at 4294967297", "--screenshot-at takes a frame number"},
      {"--frames 1 --user-data ''", "--user-data needs a value, not an empty string"},
      {"--frames 1 --data ''", "--data needs a value, not an empty string"},
      {"--frames 1 --until-level 0", "--until-level takes a whole number of levels from 1 to 2147483647"},
      {"--frames 1 --until-level next", "--until-level takes a whole number of levels"},
  };
  for (const auto& c : cases) {
    // The line goes through a shell, so '' in a case arrives as an empty argument. The valid
    // --user-data added at the end must not make up for an empty one given earlier.
    auto r = RunGame("--headless " + c.args + " --user-data " + user.str());
    EXPECT_EQ(r.exitCode, 2) << c.args << "\n" << r.out << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args << "\n" << r.err;
  }
}

TEST(CommandLine, TheEndsOfTheRangesAreAccepted) {
  TempDir user;
  // Accepted counterparts of the values refused above: --dt 1 passes where 1.5 does not, and
  // 0.0001 where 1e-300 does not. The last case asks for a run exactly as long as one frame.
  for (std::string args : {"--frames 3 --dt 1", "--frames 3 --dt 0.0001", "--seconds 0.05 --dt 0.05"}) {
    auto r = RunGame("--headless " + args + " --user-data " + user.str());
    EXPECT_EQ(r.exitCode, 0) << args << "\n" << r.err;
  }
}

// A run stops, with exit 0, once the stored level reaches --until-level, and plays on below it.
TEST(CommandLine, UntilLevelStopsOnceTheStoredLevelReachesIt) {
  struct Case {
    int until;
    const char* summary;
  };
  // With level 3 stored, a target of 3 is met before the first frame, hence frames=0. A target of
  // 4 is not met, so the run goes on to its limit of 20 frames.
  for (const Case& c : {Case{3, "rope-run: frames=0 level=3"}, Case{4, "rope-run: frames=20 level=3"}}) {
    TempDir user;
    ASSERT_TRUE(testing_support::WriteStoredInt(user.str(), "LEVEL", 3));
    auto r = RunGame("--headless --frames 20 --until-level " + std::to_string(c.until) + " --user-data " +
                     user.str());
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find(c.summary), std::string::npos) << c.until << "\n" << r.out;
  }
}

TEST(CommandLine, WithoutADisplayAWindowedRunSaysSoAndExitsTwo) {
  // Both variables have to go, since either one could lead the child to a display on a desktop
  // machine.
  UnsetEnv display("DISPLAY"), wayland("WAYLAND_DISPLAY");
  TempDir user;
  auto r = RunGame("--frames 1 --user-data " + user.str());
  EXPECT_EQ(r.exitCode, 2) << r.out << r.err;
  EXPECT_NE(r.err.find("no display found"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("--headless"), std::string::npos) << r.err;
  // The missing summary line shows that the refusal came instead of a run, not after one.
  EXPECT_EQ(r.out.find("rope-run: frames="), std::string::npos) << r.out;
}

TEST(CommandLine, AnUnknownRemoteKeyWarnsOnceAndAKnownOneNever) {
  TempDir user;
  auto r = RunGame(
      "--headless --frames 2 --remote NoSuchKey=1 --remote NoSuchKey=2 --remote BalanceStartStop=1 "
      "--user-data " +
      user.str());
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // Two different values for the same unknown key still make one warning, and a count of exactly 1
  // also fails when there is none.
  EXPECT_EQ(Count(r.err, "--remote NoSuchKey"), 1) << r.err;
  EXPECT_EQ(Count(r.err, "BalanceStartStop"), 0) << r.err;
}

TEST(CommandLine, APlainRunDoesNotPrintTheCacheFolder) {
  TempDir user;
  auto r = RunGame("--headless --frames 5 --user-data " + user.str());
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.err.find("rope-run-cache"), std::string::npos) << r.err;
}

TEST(CommandLine, AFailureDuringTheRunIsPrintedOnce) {
  TempDir user;
  // Frame 2 lies inside the 5 frames of the run, so the failure comes from playing the script and
  // not from the command line; that is why the exit code is 1 and not 2.
  std::string script = user.Write("in.json", R"([{"frame": 2, "type": "click", "target": "No/Such"}])");
  auto r = RunGame("--headless --frames 5 --input " + script + " --user-data " + user.str());
  EXPECT_EQ(r.exitCode, 1) << r.err;
  EXPECT_EQ(Count(r.err, "click on 'No/Such'"), 1) << r.err;
  EXPECT_EQ(r.out.find("rope-run: frames="), std::string::npos) << r.out;
}
