/*
 * Assembles the drawing setup and turns world points into pointer input for it. BuildEditor must
 * run first, since the gestures need its camera and drawing component. Each gesture projects its
 * point to the screen, passes it directly to HandlePointer and runs one engine frame, after which
 * DrawnPoints can read the resulting line.
 */
#include "tests/editor/EditorFixture.h"

#include <cmath>

#include "platform/core/GameObject.h"

using namespace engine;

namespace game_test {

void EditorTest::BuildEditor(Vector3 start, Vector3 end, bool withGame) {
  if (withGame) {
    BuildScene();
    ASSERT_TRUE(RunUntilPlayable());
  }
  GameObject* cam = GameObject::Create("DrawCamera");
  cam->GetTransform()->SetPosition(Vector3(0, 80, 0));
  cam->GetTransform()->SetRotation(Quat::Euler(90, 0, 0));
  camera = cam->AddComponent<Camera>();
  camera->farClipPlane = 500;
  startCircle = GameObject::Create("StartCircle")->GetTransform();
  startCircle->SetPosition(start);
  endCircle = GameObject::Create("EndCircle")->GetTransform();
  endCircle->SetPosition(end);
  drawn = GameObject::Create("DrawnLine")->AddComponent<SplineComputer>();
  GameObject* track = GameObject::Create("Track");
  track->SetActive(false);
  finalSpline = track->AddComponent<SplineComputer>();
  if (withGame) gm->customLevel.Reset(finalSpline);

  GameObject* drawing = GameObject::Create("Draw");
  // Kept inactive while the references and limits are filled in, so that enabling the component at
  // the end finds them all set.
  drawing->SetActive(false);
  draw = drawing->AddComponent<game::LevelEditorDraw>();
  draw->drawSpline.Reset(drawn);
  draw->finalSpline.Reset(finalSpline);
  draw->renderingCamera.Reset(camera);
  draw->startPoint.Reset(startCircle);
  draw->endPoint.Reset(endCircle);
  draw->pointSampleDistance = 2.0f;
  draw->maxAngle = 45.0f;
  drawing->SetActive(true);
}

Vector3 EditorTest::Screen(Vector3 world) const {
  Vector3 s = camera->WorldToScreenPoint(world);
  // The projected z is a depth, which a pointer position does not carry, so it is dropped.
  return Vector3(s.x, s.y, 0.0f);
}

void EditorTest::Press(Vector3 world) {
  draw->HandlePointer(Screen(world), true, false, true);
  Frames(1);
}
void EditorTest::Hold(Vector3 world) {
  draw->HandlePointer(Screen(world), false, false, true);
  Frames(1);
}
void EditorTest::Release(Vector3 world) {
  draw->HandlePointer(Screen(world), false, true, false);
  Frames(1);
}

void EditorTest::HoldTo(Vector3 from, Vector3 to, float step) {
  // Rounding up keeps each move within `step`: 10.2 units at 0.5 give 21 holds. Equal endpoints
  // still give one hold.
  int steps = std::max(1, static_cast<int>(std::ceil(glm::length(to - from) / step)));
  for (int i = 1; i <= steps; ++i)
    Hold(glm::mix(from, to, static_cast<float>(i) / static_cast<float>(steps)));
}

std::vector<Vector3> EditorTest::DrawnPoints() const {
  std::vector<Vector3> out;
  for (const SplinePoint& p : drawn->GetPoints()) out.push_back(p.position);
  return out;
}

}  // namespace game_test
