// The debug-line view: lines given during a frame are drawn through every camera over the scene,
// only while the view is on, and only for the frame they were given in.

#include <gtest/gtest.h>

#include <cmath>

#include "platform/render/DebugLines.h"
#include "tests/platform/render/RenderFixture.h"

using namespace engine;

namespace {

const Color kRed(1, 0, 0, 1);
constexpr int kShotSize = 64;  // the fixture's target

// Whether column x shows the line in the rows around the middle (a one-pixel line lands on one
// of the two rows the centre lies between).
bool LineAt(const Texture2D& shot, int x) {
  for (int y = kShotSize / 2 - 2; y <= kShotSize / 2 + 1; ++y)
    if (NearColor(shot.GetPixel(x, y), kRed)) return true;
  return false;
}

// Gives one line across the view, behind the origin, every frame it runs.
class LineFeeder : public Behaviour {
 public:
  bool feed = true;

 protected:
  void Update() override {
    if (feed) DebugLines::Line(Vector3(-10, 0, 2), Vector3(10, 0, 2), kRed);
  }
};

class DebugLinesTest : public RenderTest {};

TEST_F(DebugLinesTest, ALineIsDrawnOverTheSceneOnlyWhileTheViewIsOn) {
  MakeCamera();
  // A cube between the camera and the line: the line still shows over it.
  MakeCube(Vector3(0, 0, 0), Color(0, 1, 0, 1));
  auto* feeder = GameObject::Create("Feeder")->AddComponent<LineFeeder>();

  auto shot = Shot();
  EXPECT_FALSE(LineAt(*shot, kSize / 2)) << "the view starts off";

  DebugLines::SetEnabled(true);
  shot = Shot();
  EXPECT_TRUE(LineAt(*shot, kSize / 2)) << "drawn over the cube";
  EXPECT_TRUE(LineAt(*shot, 3)) << "across the whole view";
  EXPECT_TRUE(NearColor(shot->GetPixel(kSize / 2, 5), kClear)) << "nowhere else";

  feeder->feed = false;
  shot = Shot();
  EXPECT_FALSE(LineAt(*shot, kSize / 2)) << "a line lasts one frame";
}

TEST_F(DebugLinesTest, ShapesAreMadeOfSegmentsOnTheirOutline) {
  DebugLines::WireBox(Bounds(Vector3(1, 2, 3), Vector3(2, 4, 6)), kRed);
  EXPECT_TRUE(DebugLines::Current().empty()) << "nothing is kept while the view is off";

  DebugLines::SetEnabled(true);
  DebugLines::WireBox(Bounds(Vector3(1, 2, 3), Vector3(2, 4, 6)), kRed);
  const auto& box = DebugLines::Current();
  ASSERT_EQ(box.size(), 24u) << "twelve edges";
  for (size_t i = 0; i < box.size(); i += 2) {
    Vector3 d = glm::abs(box[i + 1].position - box[i].position);
    // Each edge runs along one axis, the box's full size on it.
    int axes = (d.x > 0) + (d.y > 0) + (d.z > 0);
    EXPECT_EQ(axes, 1) << "edge " << i / 2;
    EXPECT_TRUE(d.x == 2 || d.y == 4 || d.z == 6) << "edge " << i / 2;
  }

  Frames(1);
  EXPECT_TRUE(DebugLines::Current().empty()) << "the next frame starts empty";
  DebugLines::WireSphere(Vector3(0, 5, 0), 0.05f, kRed);
  const auto& sphere = DebugLines::Current();
  ASSERT_FALSE(sphere.empty());
  for (const auto& v : sphere) EXPECT_NEAR(glm::length(v.position - Vector3(0, 5, 0)), 0.05f, 1e-5f);
}

}  // namespace
