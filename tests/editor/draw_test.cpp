// The finger's line on the drawing plane: where a line may start, where its points go (also when
// it climbs or the start circle is off the ground), and how a line is cleared or refused.

#include <gtest/gtest.h>

#include "editor/LevelEditorCamera.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "tests/editor/EditorFixture.h"

using namespace engine;

namespace game_test {
namespace {

void ExpectNear(Vector3 a, Vector3 b, float tolerance, const char* what) {
  EXPECT_NEAR(a.x, b.x, tolerance) << what;
  EXPECT_NEAR(a.y, b.y, tolerance) << what;
  EXPECT_NEAR(a.z, b.z, tolerance) << what;
}

TEST_F(EditorTest, APressStartsALineOnlyInsideTheStartCircle) {
  struct Case {
    float offset;  // horizontally from the start circle's centre
    bool starts;
  };
  // Through the camera a screen point comes back a few millionths off, so the finger stays clear
  // of the edge; the edge itself is checked on the plane below.
  const Case cases[] = {{0.0f, true}, {4.9f, true}, {5.1f, false}, {7.0f, false}};
  EXPECT_TRUE(game::IsOnCircle(Vector3(4.9f, 7, 0), Vector3(0, 2, 0))) << "height is ignored";
  EXPECT_FALSE(game::IsOnCircle(Vector3(5.0f, 2, 0), Vector3(0, 2, 0)));
  EXPECT_FALSE(game::IsOnCircle(Vector3(3.0f, 2, 4.0f), Vector3(0, 2, 0))) << "5 from the centre, diagonally";
  BuildEditor(Vector3(0, 2, -20), Vector3(0, 2, 20));
  for (const Case& c : cases) {
    draw->isDrawing = false;
    // On the start circle's own height, so the offset is exactly the horizontal distance.
    Press(Vector3(c.offset, 2, -20));
    EXPECT_EQ(draw->isDrawing, c.starts) << "offset " << c.offset;
  }
}

TEST_F(EditorTest, PointsLieUnderTheFingerOnThePlaneAtTheStartHeight) {
  // Off 0 on purpose: a plane at -height would put the points below the ground and off the finger.
  const Vector3 start(6, 3, -20);
  BuildEditor(start, Vector3(6, 3, 20));
  Press(start);
  ASSERT_TRUE(draw->isDrawing);
  EXPECT_FLOAT_EQ(draw->currentHeight, 3.0f);
  // The first point comes in the first held frame: nothing was added before it.
  Hold(Vector3(6.5f, 3, -19));
  ASSERT_EQ(drawn->PointCount(), 1);
  ExpectNear(drawn->GetPoint(0).position, Vector3(6.5f, 3, -19), 1e-3f, "first point");
  HoldTo(Vector3(6.5f, 3, -19), Vector3(6.5f, 3, -5));
  for (const Vector3& p : DrawnPoints()) {
    EXPECT_NEAR(p.y, 3.0f, 1e-4f);
    EXPECT_NEAR(p.x, 6.5f, 1e-3f);
  }
  // A straight line (its last three points collinear) does not climb.
  EXPECT_GE(drawn->PointCount(), 5);
  EXPECT_FLOAT_EQ(draw->currentHeight, 3.0f);
}

TEST_F(EditorTest, ARisingLineKeepsItsPointsUnderTheFinger) {
  const Vector3 start(0, 0, -30);
  BuildEditor(start, Vector3(0, 0, 60));
  draw->maxAngle = 80.0f;
  Press(start);
  // A tight zigzag: every bend pulls the middle of the last three points off their chord by more
  // than one unit, so the line climbs. The finger stays on screen pixels; each added point must
  // be seen exactly where the finger was when it was added.
  std::vector<std::pair<Vector3, Vector3>> added;  // (point, finger pixel)
  for (int i = 1; i <= 8; ++i) {
    Vector3 next(i % 2 == 0 ? 0.0f : 2.0f, draw->currentHeight, -30.0f + 2.6f * static_cast<float>(i));
    Vector3 pixel = Screen(next);
    int before = drawn->PointCount();
    draw->HandlePointer(pixel, false, false, true);
    if (drawn->PointCount() > before)
      added.emplace_back(drawn->GetPoint(drawn->PointCount() - 1).position, pixel);
    Frames(1);
  }
  ASSERT_TRUE(draw->isDrawing);
  EXPECT_GT(draw->currentHeight, 1.0f) << "the bends should have raised the line";
  ASSERT_GE(added.size(), 6u);
  bool sawRaisedPoint = false;
  for (const auto& [point, pixel] : added) {
    Vector3 seen = Screen(point);
    EXPECT_NEAR(seen.x, pixel.x, 0.05f);
    EXPECT_NEAR(seen.y, pixel.y, 0.05f);
    sawRaisedPoint = sawRaisedPoint || point.y > 1.0f;
  }
  EXPECT_TRUE(sawRaisedPoint);
}

TEST_F(EditorTest, ASharpTurnClearsTheLineWithInvalidDrawAndStops) {
  const Vector3 start(0, 0, -20);
  BuildEditor(start, Vector3(0, 0, 20));
  Press(start);
  HoldTo(start, Vector3(0, 0, -10));
  ASSERT_GE(drawn->PointCount(), 3);
  LogCapture log;
  // Back the way it came: 180 degrees against a limit of 45.
  HoldTo(Vector3(0, 0, -10), Vector3(0, 0, -18));
  EXPECT_EQ(log.Count("Invalid Draw"), 1);
  EXPECT_FALSE(draw->isDrawing);
  EXPECT_EQ(drawn->PointCount(), 0);
  EXPECT_EQ(draw->pointIndex, 0);
  // A turn of exactly the limit is allowed; one past it is not.
  EXPECT_TRUE(game::LevelEditorDraw::IsAngleAcceptable(Vector3(0, 0, 1), Vector3(1, 0, 1), 45.0f));
  EXPECT_FALSE(game::LevelEditorDraw::IsAngleAcceptable(Vector3(0, 0, 1), Vector3(1.05f, 0, 1), 45.0f));
  // A zero direction counts as no turn at all.
  EXPECT_TRUE(game::LevelEditorDraw::IsAngleAcceptable(Vector3(0.0f), Vector3(-1, 0, 0), 0.0f));
}

TEST_F(EditorTest, ASharpTurnInsideTheEndCircleDoesNotFinishTheTrack) {
  const Vector3 start(0, 0, -20);
  const Vector3 end(-7, 0, 9);
  BuildEditor(start, end);
  Press(start);
  HoldTo(start, Vector3(0, 0, 7.5f));
  ASSERT_TRUE(draw->isDrawing);
  // Hard left into the end circle: too sharp a turn, but within 5 of its centre.
  const Vector3 into(-4, 0, 6);
  ASSERT_LT(game::FlatDistance(into, end), 5.0f);
  LogCapture log;
  Hold(into);
  EXPECT_EQ(log.Count("Invalid Draw"), 1);
  Frames(6);
  // Nothing was finished: no extension points, no design camera, no final track.
  EXPECT_EQ(drawn->PointCount(), 0);
  EXPECT_EQ(finalSpline->PointCount(), 0);
  EXPECT_FALSE(finalSpline->GetGameObject()->ActiveSelf());
  EXPECT_TRUE(draw->Enabled());
  EXPECT_TRUE(startCircle->GetGameObject()->ActiveSelf());
}

TEST_F(EditorTest, AReleaseAwayFromTheEndClearsTheLineAndTheNextStartsAtTheStartHeight) {
  const Vector3 start(0, 1.5f, -30);
  BuildEditor(start, Vector3(0, 1.5f, 60));
  draw->maxAngle = 80.0f;
  Press(start);
  for (int i = 1; i <= 8; ++i)
    Hold(Vector3(i % 2 == 0 ? 0.0f : 2.0f, draw->currentHeight, -30.0f + 2.6f * static_cast<float>(i)));
  ASSERT_GT(draw->currentHeight, 2.5f);
  Vector3 lastAdded = draw->lastAddedPoint;
  Release(Vector3(0, draw->currentHeight, -5));
  EXPECT_EQ(drawn->PointCount(), 0);
  EXPECT_FLOAT_EQ(draw->currentHeight, 1.5f);
  // Still drawing: the next press anywhere goes on with a new line on the start circle's plane.
  EXPECT_TRUE(draw->isDrawing);
  Vector3 far(20, 1.5f, 30);
  ASSERT_GT(game::FlatDistance(far, lastAdded), draw->pointSampleDistance);
  Hold(far);
  ASSERT_EQ(drawn->PointCount(), 1);
  ExpectNear(drawn->GetPoint(0).position, far, 1e-3f, "new line's first point");
}

}  // namespace
}  // namespace game_test
