/*
 * Each frame Update passes the mouse state to HandlePointer, which starts, clears or extends a
 * line; DrawHeld does the extending by casting the pointer onto touchPlane at currentHeight. The
 * line's state is spread over drawSpline, pointIndex, lastAddedPoint, lastDirection and
 * currentHeight, which have to stay in step. Reaching the end circle calls EndDrawing, which
 * switches the scene over at once and starts FinalizeDraw. That coroutine builds the final track
 * over several frames, has the level filled and then disables this component.
 */
#include "editor/LevelEditorDraw.h"

#include <cmath>

#include "core/AudioController.h"
#include "core/GameManager.h"
#include "core/GameTypes.h"
#include "core/LevelManager.h"
#include "editor/LevelEditorCamera.h"
#include "editor/LevelEditorManager.h"
#include "finishes/FinishLineRun.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/tween/Tween.h"

namespace game {

namespace {
// Within this horizontal distance of a circle's centre the finger counts as on it.
constexpr float kCircleRadius = 5.0f;

engine::Plane HorizontalPlaneAt(float height) {
  // A plane (n, d) holds dot(n, p) + d = 0, so y = height needs d = -height.
  return engine::Plane(engine::Vector3(0, 1, 0), -height);
}

// A vector too short to have a direction becomes zero instead of being divided by a length near
// zero.
engine::Vector3 NormalizedOrZero(engine::Vector3 v) {
  float length = glm::length(v);
  return length > 1e-5f ? v / length : engine::Vector3(0.0f);
}
}  // namespace

float FlatDistance(engine::Vector3 a, engine::Vector3 b) {
  return std::hypot(a.x - b.x, a.z - b.z);
}

bool IsOnCircle(engine::Vector3 point, engine::Vector3 centre) {
  return FlatDistance(point, centre) < kCircleRadius;
}

void LevelEditorDraw::Describe(engine::Fields<LevelEditorDraw>& f) {
  f.Field("drawSpline", &LevelEditorDraw::drawSpline)
      .Field("finalSpline", &LevelEditorDraw::finalSpline)
      .Field("pointSampleDistance", &LevelEditorDraw::pointSampleDistance)
      .Field("renderingCamera", &LevelEditorDraw::renderingCamera)
      .Field("startPoint", &LevelEditorDraw::startPoint)
      .Field("endPoint", &LevelEditorDraw::endPoint)
      .Field("currentHeight", &LevelEditorDraw::currentHeight)
      .Field("maxAngle", &LevelEditorDraw::maxAngle)
      .Field("transCamera", &LevelEditorDraw::transCamera);
  f.Validate([](const LevelEditorDraw& d) -> std::string {
    if (!d.drawSpline || !d.finalSpline) return "drawSpline and finalSpline must be set";
    if (!d.startPoint || !d.endPoint) return "startPoint and endPoint must be set";
    if (d.pointSampleDistance <= 0.0f) return "pointSampleDistance must be above 0";
    return "";
  });
}

// Puts the level's own start and finish on the two circles, so the run begins and ends where the
// line is drawn. Without a game manager only the plane is set.
void LevelEditorDraw::OnEnable() {
  if (!startPoint) return;
  touchPlane = HorizontalPlaneAt(startPoint->Position().y);
  LevelManager* levels = GameManager::agent ? GameManager::agent->levelManager.Get() : nullptr;
  if (!levels) return;
  if (levels->start) levels->start->SetPosition(startPoint->Position());
  if (levels->finish && endPoint) levels->finish->GetTransform()->SetPosition(endPoint->Position());
}

void LevelEditorDraw::Update() {
  HandlePointer(engine::Input::MousePosition(), engine::Input::GetMouseButtonDown(0),
                engine::Input::GetMouseButtonUp(0), engine::Input::GetMouseButton(0));
}

bool LevelEditorDraw::Intersect(engine::Vector3 screen, engine::Vector3& hit) const {
  engine::Camera* camera = renderingCamera ? renderingCamera.Get() : engine::Camera::Main();
  if (!camera) return false;
  engine::Ray ray = camera->ScreenPointToRay(screen);
  float enter = 0.0f;
  if (!touchPlane.Raycast(ray, enter)) return false;
  hit = ray.origin + ray.direction * enter;
  return true;
}

// The press is handled before the hold, so a frame reporting both already lays the first point.
// The current height restarts from the start circle at each accepted press.
void LevelEditorDraw::HandlePointer(engine::Vector3 screen, bool pressed, bool released, bool held) {
  if (!startPoint || !endPoint || !drawSpline) return;
  engine::Vector3 hit;
  if (pressed && Intersect(screen, hit) && IsOnCircle(hit, startPoint->Position())) {
    isDrawing = true;
    currentHeight = startPoint->Position().y;
  }
  if (released && isDrawing && Intersect(screen, hit) && !IsOnCircle(hit, endPoint->Position()))
    ClearSpline();
  if (held && isDrawing) DrawHeld(screen);
}

// Measures the bend at the second newest point as its distance from the midpoint of its
// neighbours. Points (0,0,0), (2,0,0), (2,0,2) have the midpoint (1,0,1), which gives about 1.41;
// an evenly spaced straight line gives 0. Results below 1 count as straight, so small wobbles do
// not make the track climb.
float LevelEditorDraw::Rise() const {
  int count = drawSpline->PointCount();
  if (count < 4) return 0.0f;
  engine::Vector3 p1 = drawSpline->GetPoint(count - 1).position;
  engine::Vector3 p2 = drawSpline->GetPoint(count - 2).position;
  engine::Vector3 p3 = drawSpline->GetPoint(count - 3).position;
  float rise = glm::length((p1 + p3) * 0.5f - p2);
  return rise < 1.0f ? 0.0f : rise;
}

void LevelEditorDraw::DrawHeld(engine::Vector3 screen) {
  // The height may have risen since the last frame, so the plane is rebuilt before the ray is
  // cast.
  touchPlane = HorizontalPlaneAt(currentHeight);
  engine::Vector3 point;
  if (!Intersect(screen, point)) return;
  int count = drawSpline->PointCount();
  // The newest point follows the pointer between samples, while lastAddedPoint stays where that
  // point was added. The next sample therefore starts on top of this one and takes over the
  // following.
  if (count > 0) {
    engine::SplinePoint last = drawSpline->GetPoint(count - 1);
    last.position = engine::Vector3(point.x, currentHeight, point.z);
    drawSpline->SetPoint(count - 1, last);
    drawSpline->RebuildImmediate();
  }
  // lastAddedPoint starts at infinity, so the very first sample passes this test. Its direction is
  // not finite either, but the second sample is accepted by the point count below without
  // comparing directions.
  if (FlatDistance(lastAddedPoint, point) > pointSampleDistance) {
    // Taken before the new point changes the last three, and applied only afterwards. The new
    // point is laid at the old height and lifted when it follows the pointer in the next held
    // frame.
    float rise = Rise();
    engine::Vector3 newDirection(point.x - lastAddedPoint.x, 0.0f, point.z - lastAddedPoint.z);
    bool noDirection = lastDirection == engine::Vector3(0.0f);
    if (drawSpline->PointCount() < 2 || noDirection ||
        IsAngleAcceptable(lastDirection, newDirection, maxAngle)) {
      AddPointToSpline(point, true);
    } else {
      engine::Log("Invalid Draw");
      ClearSpline();
      isDrawing = false;
    }
    lastDirection = newDirection;
    currentHeight += rise;
  }
  // A line the turn check just cleared is no drawing any more: it must not be finished here.
  if (isDrawing && IsOnCircle(point, endPoint->Position())) {
    // Straight on along world z, so the run ends on a straight stretch past the end circle.
    engine::Vector3 last = lastAddedPoint;
    // AddPointToSpline overwrites lastAddedPoint, which is why a copy is used: from z 40 the two
    // points land at 50 and 60, not at 50 and 70.
    AddPointToSpline(engine::Vector3(last.x, currentHeight, last.z + 10.0f), false);
    AddPointToSpline(engine::Vector3(last.x, currentHeight, last.z + 20.0f), false);
    EndDrawing();
  }
}

// Points already in the spline are overwritten up to pointIndex before new ones are appended. With
// setHeight false the caller's y is kept, as the closing stretch needs.
void LevelEditorDraw::AddPointToSpline(engine::Vector3 point, bool setHeight) {
  engine::SplinePoint p;
  p.position = setHeight ? engine::Vector3(point.x, currentHeight, point.z) : point;
  p.size = 1.0f;
  if (pointIndex < drawSpline->PointCount())
    drawSpline->SetPoint(pointIndex, p);
  else
    drawSpline->AddPoint(p);
  lastAddedPoint = point;
  ++pointIndex;
  drawSpline->RebuildImmediate();
  AudioController::PlaySFX(SFX_Type::CollectGem);
}

// pointIndex has to return to 0 together with the emptied spline, since it decides where the next
// point is written.
void LevelEditorDraw::ClearSpline() {
  drawSpline->SetPoints({});
  drawSpline->RebuildImmediate();
  // Back to the start circle's height, so a new line does not float at the cleared one's climb.
  currentHeight = startPoint ? startPoint->Position().y : 0.0f;
  pointIndex = 0;
}

// Compares directions in degrees: from (0,0,1) to (1,0,1) is 45 and passes a limit of 60, while to
// (1,0,0) is 90 and fails. A zero direction leaves the angle at 0 and passes. The clamp keeps
// rounding from pushing acos out of its domain.
bool LevelEditorDraw::IsAngleAcceptable(engine::Vector3 lastDirection, engine::Vector3 newDirection,
                                        float maxAngle) {
  engine::Vector3 a = NormalizedOrZero(lastDirection);
  engine::Vector3 b = NormalizedOrZero(newDirection);
  float root = std::sqrt(glm::dot(a, a) * glm::dot(b, b));
  float angle = 0.0f;
  if (root >= 1e-15f) angle = std::acos(std::clamp(glm::dot(a, b) / root, -1.0f, 1.0f)) * 57.29578f;
  return angle <= maxAngle;
}

void LevelEditorDraw::EndDrawing() {
  isDrawing = false;
  if (auto* camera = GetGameObject()->GetComponent<LevelEditorCamera>()) camera->SetEnabled(true);
  engine::Transform* self = GetTransform();
  if (self->ChildCount() > 0) self->GetChild(0)->GetGameObject()->SetActive(true);
  if (LevelEditorManager::agent) LevelEditorManager::agent->ActivateDesignStage();
  startPoint->GetGameObject()->SetActive(false);
  endPoint->GetGameObject()->SetActive(false);
  if (transCamera) {
    transCamera->SetActive(true);
    // The delayed call holds its own reference and tests it again, as the object may be gone after
    // half a second.
    engine::Ref<engine::GameObject> shown = transCamera;
    engine::tween::DelayedCall(0.5f, [shown] {
      if (shown) shown->SetActive(false);
    });
  }
  StartCoroutine(FinalizeDraw());
}

// Works on a copy of the points, so drawSpline keeps its order. After the reversal the last entry
// is the first point drawn; if that lies at z 0, the track is extended to -10 and -20, giving a
// straight stretch at that end too.
engine::Routine LevelEditorDraw::FinalizeDraw() {
  std::vector<engine::SplinePoint> points = drawSpline->GetPoints();
  std::reverse(points.begin(), points.end());
  if (!points.empty()) {
    engine::Vector3 first = points.back().position;
    for (float back : {10.0f, 20.0f}) {
      engine::SplinePoint p;
      p.position = first - engine::Vector3(0, 0, back);
      p.size = 1.0f;
      points.push_back(p);
    }
  }
  // The spline object is active a frame before it gets its points, and the rebuild waits one more
  // frame. Play setup and filling come after that, because the filling measures and samples a
  // finished track.
  if (finalSpline) finalSpline->GetGameObject()->SetActive(true);
  co_await engine::WaitForEndOfFrame();
  if (finalSpline) finalSpline->SetPoints(points);
  co_await engine::WaitForEndOfFrame();
  if (finalSpline) finalSpline->RebuildImmediate();
  co_await engine::WaitForEndOfFrame();
  if (GameManager::agent) GameManager::agent->SetupCustomLevelPlay();
  co_await engine::WaitForEndOfFrame();
  // Difficulty 1 spaces the slots 10 track units apart.
  if (LevelEditorManager::agent) LevelEditorManager::agent->CreateLevelWithDifficulty(1);
  SetEnabled(false);
}

void LevelEditorDraw::DistributeEvenly() {
  if (!drawSpline) return;
  drawSpline->GetGameObject()->SetActive(false);
  drawSpline->RebuildImmediate();
}

}  // namespace game
