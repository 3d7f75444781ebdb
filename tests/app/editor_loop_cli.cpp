// The level editor from the shipped data, by scripted pointer input: the menu bar's editor page
// opens it, a sharp turn is refused, a curving track is drawn from the start circle to the end
// circle, a tile is dragged onto it, and the run on the drawn track reaches an end screen.

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

#include "tests/app/LoopScripts.h"

namespace {

using testing_support::ClickAt;
using testing_support::PlayFrom;
using testing_support::TempDir;

// The drawing camera looks straight down from 100 above z = 12.5 with a 60-degree view, on the
// default 540x960 screen: world (x, z) on the drawing plane to screen pixels.
struct Screen {
  double x, y;
};
Screen ToScreen(double x, double z) {
  const double half = 100.0 * std::tan(30.0 * M_PI / 180.0);
  return {270.0 + x / half * 480.0, 480.0 + (z - 12.5) / half * 480.0};
}

std::string Pointer(double time, const char* type, Screen s, double duration = 0.0) {
  std::ostringstream e;
  e << R"({"time": )" << time << R"(, "type": ")" << type << R"(", "x": )" << s.x << R"(, "y": )" << s.y;
  if (duration > 0.0) e << R"(, "duration": )" << duration;
  e << "}";
  return e.str();
}

// A finger from the start circle (0, -15) along `path` (t in 0..1 to world x, z), released at its end.
template <class Path>
std::string Stroke(double& time, Path path, int steps) {
  std::string events = Pointer(time, "down", ToScreen(0, -15));
  time += 0.1;
  Screen last{};
  for (int i = 1; i <= steps; ++i) {
    double t = static_cast<double>(i) / steps;
    auto [x, z] = path(t);
    last = ToScreen(x, z);
    events += "," + Pointer(time, "move", last, 0.05);
    time += 0.06;
  }
  events += "," + Pointer(time + 0.1, "up", last);
  time += 0.5;
  return events;
}

TEST(EditorLoop, ADrawnTrackWithADraggedTileIsRunToItsEnd) {
  double t = 3.5;
  // Up 12, then back down and to the left: far past the sharpest turn allowed.
  std::string sharp = Stroke(
      t,
      [](double s) {
        return s < 0.5 ? std::pair{0.0, -15.0 + 24.0 * s}
                       : std::pair{-8.0 * (s - 0.5), -3.0 - 24.0 * (s - 0.5)};
      },
      20);
  std::string track = Stroke(
      t,
      [](double s) {
        return std::pair{8.0 * s + 6.0 * std::sin(s * M_PI), -15.0 + 55.0 * s};
      },
      40);
  const double drag = t + 1.5;
  std::string events =
      ClickAt(2.0, "UI/MainMenu/MenuBar/Buttons/Button2") + "," +
      ClickAt(3.0, "UI/MainMenu/MenuPages/EditorPage/Card/DrawButton") + "," + sharp + "," + track + "," +
      Pointer(drag, "down", {105, 144}) + "," + Pointer(drag + 0.1, "move", {200, 350}, 0.5) + "," +
      Pointer(drag + 0.7, "move", {260, 480}, 0.3) + "," + Pointer(drag + 1.2, "up", {260, 480}) + "," +
      ClickAt(drag + 2.5, "UI/MainMenu/PlayButton");
  TempDir dir;
  auto r = PlayFrom(dir, 4, "unavailable", 45, events);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.err.find("Invalid Draw"), std::string::npos) << "the sharp turn is refused";
  EXPECT_NE(r.err.find("level started"), std::string::npos) << r.err;
  const bool ended =
      r.err.find("level completed") != std::string::npos || r.err.find("level failed") != std::string::npos;
  EXPECT_TRUE(ended) << "the run on the drawn track ends: " << r.out;
  EXPECT_TRUE(r.out.find("screen=Win") != std::string::npos || r.out.find("screen=Lose") != std::string::npos)
      << r.out;
}

}  // namespace
