#pragma once
// Scripted input for the whole-loop runs: the main menu's play control, the steer into the gap of
// level index 7, the swerve into the saw of level index 6, and a run of rope-run from a stored level in one
// ads mode.

#include <string>

#include "tests/app/RunGame.h"
#include "tests/support/TestSupport.h"

namespace testing_support {

inline constexpr const char* kPlay = R"({"time": 2.0, "type": "click", "target": "UI/MainMenu/PlayButton"})";
// Steered left past the jump pad of level index 7, the runner falls into its gap.
inline constexpr const char* kIntoTheGap = R"({"time": 2.5, "type": "down", "x": 270, "y": 300},
    {"time": 2.6, "type": "move", "x": 180, "y": 300, "duration": 0.4},
    {"time": 10.0, "type": "up", "x": 180, "y": 300})";
// A short swerve right puts the runner of level index 6 in line with its saw blade, which kills it.
inline constexpr const char* kIntoTheSaw = R"({"time": 3.0, "type": "down", "x": 270, "y": 600},
    {"time": 3.1, "type": "move", "x": 330, "y": 600, "duration": 0.3},
    {"time": 3.6, "type": "up", "x": 330, "y": 600})";

inline std::string ClickAt(double time, const std::string& target) {
  return R"({"time": )" + std::to_string(time) + R"(, "type": "click", "target": ")" + target + R"("})";
}

// Plays `events` (comma-separated JSON events) from the stored level index `level`.
inline RunResult PlayFrom(const TempDir& dir, int level, const std::string& ads, double seconds,
                          const std::string& events, const std::string& extraFlags = "") {
  if (!WriteStoredInt(dir.str(), "LEVEL", level)) return RunResult{};
  std::string input = dir.Write("input.json", "[" + events + "]");
  return RunGame("--headless --seed 1 --seconds " + std::to_string(seconds) + " --ads " + ads +
                 " --user-data " + dir.str() + " --input " + input + " " + extraFlags);
}

}  // namespace testing_support
