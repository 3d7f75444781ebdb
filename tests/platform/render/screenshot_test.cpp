// rope-run's screenshots of an authored scene: registration, fields, assets and the offscreen path
// end to end.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/render/Texture2D.h"
#include "tests/support/TestSupport.h"

namespace {

// The scene path and the MainCamera tag used by kScene are both declared here, so the two literals
// have to change together.
const char* kProject = R"({"scenes": ["scenes/boot.json"], "tags": ["Untagged", "MainCamera"],
                           "fixedTimestep": 0.02})";
// The blue background and the red material give the pixel checks two colours to tell apart: a
// corner must show the background, the centre the cube.
const char* kScene = R"({"name": "Boot", "objects": [
  {"id": "cam", "name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -5],
   "components": [{"type": "Camera", "backgroundColor": [0, 0, 1, 1], "fieldOfView": 40}]},
  {"id": "cube", "name": "Cube", "rotation": [0, 0, 0],
   "components": [{"type": "MeshFilter", "mesh": "primitive:cube"},
                  {"type": "MeshRenderer", "materials": ["materials/red.json"]}]}
]})";

struct RunResult {
  int status;
  std::string err;
};

// Runs the rope-run binary through the shell and waits for it to end. The arguments are joined
// without quotes, so paths and args must hold no spaces or shell characters. The status returned
// is the raw value of std::system, not an exit code.
RunResult RopeRun(const testing_support::TempDir& dir, const std::string& args) {
  std::string errFile = dir.file("stderr.txt");
  // Both display variables are removed so that a desktop behaves like a machine without a screen.
  std::string cmd = "env -u DISPLAY -u WAYLAND_DISPLAY " + std::string(ROPE_RUN_PATH) + " --data " +
                    dir.str() + " --user-data " + dir.file("user") + " --seed 1 " + args + " >/dev/null 2>" +
                    errFile;
  int status = std::system(cmd.c_str());
  std::ifstream in(errFile);
  std::stringstream ss;
  ss << in.rdbuf();
  return {status, ss.str()};
}

class Screenshots : public ::testing::Test {
 protected:
  // The files must be on disk before RopeRun, because a separate process reads them.
  void SetUp() override {
    dir.Write("project.json", kProject);
    dir.Write("scenes/boot.json", kScene);
    dir.Write("materials/red.json", R"({"shader": "Lit", "properties": {"_BaseColor": [1, 0, 0, 1]}})");
  }
  testing_support::TempDir dir;
};

}  // namespace

TEST_F(Screenshots, HeadlessScreenshotShowsTheAuthoredScene) {
  RunResult r =
      RopeRun(dir, "--headless --size 64x48 --screenshot " + dir.file("shot.png") + " --screenshot-at 3");
  ASSERT_EQ(r.status, 0) << r.err;
  auto shot = engine::Texture2D::LoadFile(dir.file("shot.png"));
  EXPECT_EQ(shot->Width(), 64);
  EXPECT_EQ(shot->Height(), 48);
  // In a 64x48 image this pixel is next to the middle, where the cube is. Shading may change the
  // red, so ranges are checked instead of an exact colour.
  engine::Color centre = shot->GetPixel(32, 24);
  EXPECT_GT(centre.r, 0.4f);
  EXPECT_LT(centre.g, 0.2f);
  // The background takes no shading, so [0, 0, 1, 1] must come out exactly as 0, 0, 255, 255.
  EXPECT_EQ(shot->GetPixel32(0, 0), engine::Color32(0, 0, 255, 255));
}

// A demo nobody asked for would run in silence; a windowed run needs a display or --headless.
TEST_F(Screenshots, WithoutADisplayAWindowedRunSaysSoAndExitsTwo) {
  RunResult r = RopeRun(dir, "--frames 2");
  // WEXITSTATUS means something only when WIFEXITED holds; on Linux, exit code 2 arrives here as
  // the raw status 512.
  ASSERT_TRUE(WIFEXITED(r.status)) << r.err;
  EXPECT_EQ(WEXITSTATUS(r.status), 2) << r.err;
  EXPECT_NE(r.err.find("no display"), std::string::npos) << r.err;
}

TEST_F(Screenshots, AnUnwritableScreenshotIsAnError) {
  // The folder missing/dir is never created, so the write has to fail, and the error must name the
  // path.
  RunResult r = RopeRun(dir, "--headless --frames 2 --screenshot " + dir.file("missing/dir/shot.png"));
  EXPECT_NE(r.status, 0);
  EXPECT_NE(r.err.find("missing/dir/shot.png"), std::string::npos) << r.err;
}
