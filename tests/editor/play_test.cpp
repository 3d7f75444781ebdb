// Finishing a drawing: the end circle extends the line, the final track runs backwards from the
// end circle to behind the start circle, and the runner is handed that track.

#include <gtest/gtest.h>

#include "finishes/FinishLineRun.h"
#include "platform/physics/Rigidbody.h"
#include "platform/spline/SplineFollower.h"
#include "tests/editor/EditorFixture.h"

using namespace engine;

namespace game_test {
namespace {

void ExpectNear(Vector3 a, Vector3 b, const char* what) {
  EXPECT_NEAR(a.x, b.x, 1e-3f) << what;
  EXPECT_NEAR(a.y, b.y, 1e-3f) << what;
  EXPECT_NEAR(a.z, b.z, 1e-3f) << what;
}

TEST_F(EditorTest, ReachingTheEndCircleHandsTheReversedTrackToTheRunner) {
  const Vector3 start(0, 0, -20);
  BuildEditor(start, Vector3(4, 0, 20), true);
  SplineFollower* follower = lm->_splineFollower.Get();
  Rigidbody* body = player->myRigidbody.Get();
  body->SetIsKinematic(false);

  Press(start);
  // Toward the end circle until it ends the drawing; the frame that does is the one to check.
  Vector3 lastDrawn(0.0f);
  for (int i = 1; i <= 80 && draw->isDrawing; ++i) {
    lastDrawn = draw->lastAddedPoint;
    draw->HandlePointer(Screen(glm::mix(start, Vector3(4, 0, 16.5f), i / 80.0f)), false, false, true);
  }
  ASSERT_FALSE(draw->isDrawing) << "the end circle should have ended the drawing";
  std::vector<Vector3> line = DrawnPoints();
  ASSERT_GE(line.size(), 6u);
  // The end: two points straight on along world z, 10 and 20 past the last one added.
  ExpectNear(line[line.size() - 2], lastDrawn + Vector3(0, 0, 10), "first end extension");
  ExpectNear(line.back(), lastDrawn + Vector3(0, 0, 20), "second end extension");
  EXPECT_FALSE(startCircle->GetGameObject()->ActiveSelf());
  EXPECT_FALSE(endCircle->GetGameObject()->ActiveSelf());

  // The hand-over comes a few frames later; until then the runner keeps its old track.
  int frames = 0;
  while (follower->spline.Get() != finalSpline && frames < 10) {
    EXPECT_FALSE(body->IsKinematic());
    Frames(1);
    ++frames;
  }
  // Reversing, taking the points and rebuilding come first, each a frame after the other.
  ASSERT_EQ(follower->spline.Get(), finalSpline);
  EXPECT_GE(frames, 2);
  EXPECT_NEAR(follower->Percent(), 0.991, 1e-9);
  EXPECT_TRUE(body->IsKinematic()) << "held still while it lands on the new track";

  // Reversed, with two more points 10 and 20 behind the first point drawn.
  std::vector<SplinePoint> track = finalSpline->GetPoints();
  ASSERT_EQ(track.size(), line.size() + 2);
  for (size_t i = 0; i < line.size(); ++i)
    ExpectNear(track[i].position, line[line.size() - 1 - i], "reversed");
  ExpectNear(track[track.size() - 2].position, line[0] - Vector3(0, 0, 10), "first start extension");
  ExpectNear(track.back().position, line[0] - Vector3(0, 0, 20), "second start extension");
  EXPECT_TRUE(finalSpline->GetGameObject()->ActiveSelf());

  // The level's start marker behind the start circle, the finish past the end circle.
  ExpectNear(lm->start->Position(), finalSpline->EvaluatePosition(1.0), "start marker");
  ExpectNear(lm->finish->GetTransform()->Position(), finalSpline->EvaluatePosition(0.0), "finish marker");
  EXPECT_FALSE(ui->GetGameObject()->ActiveSelf());

  Seconds(0.1f);
  EXPECT_TRUE(body->IsKinematic());
  Seconds(0.15f);
  EXPECT_FALSE(body->IsKinematic()) << "free again 0.2 s after the hand-over";
  EXPECT_FALSE(draw->Enabled());
}

}  // namespace
}  // namespace game_test
