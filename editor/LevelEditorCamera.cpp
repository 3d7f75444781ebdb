/*
 * Poses a rig and its first child from one number, currentPercent, which Update reads each frame.
 * GoToNextObstacle lowers that number through a half-second tween, so the two methods meet only
 * there and the rig glides between sections. When the sections run out, the whole root object goes
 * off and the UI manager's object comes on.
 */
#include "editor/LevelEditorCamera.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/tween/Tween.h"
#include "ui/UIManager.h"

namespace game {

void LevelEditorCamera::Describe(engine::Fields<LevelEditorCamera>& f) {
  f.Field("levelSpline", &LevelEditorCamera::levelSpline)
      .Field("distance", &LevelEditorCamera::distance)
      .Field("lookDistance", &LevelEditorCamera::lookDistance)
      .Field("offset", &LevelEditorCamera::offset)
      .Method("GoToNextObstacle", &LevelEditorCamera::GoToNextObstacle);
}

void LevelEditorCamera::Update() {
  if (!levelSpline || levelSpline->PointCount() < 2) return;
  currentPercent = std::clamp(currentPercent, 0.0f, 1.0f);
  engine::Transform* rig = GetTransform();
  engine::SplineSample at = levelSpline->Evaluate(currentPercent);
  rig->SetPosition(at.position);
  // The rig travels toward percent 0, against the spline's own forward, hence the minus sign.
  rig->SetRotation(engine::Quat::LookRotation(-at.forward, at.up));
  double length = levelSpline->CalculateLength();
  // Turns a distance into a share of the length: at 0.5 on a track 100 long, a lookDistance of 15
  // gives 0.35. A zero length would divide by zero, so the rig's own percent stands in.
  double lookPercent =
      length > 0.0 ? std::clamp(currentPercent - lookDistance / length, 0.0, 1.0) : currentPercent;
  engine::Vector3 look = levelSpline->EvaluatePosition(lookPercent);
  if (rig->ChildCount() == 0) return;
  engine::Transform* camera = rig->GetChild(0);
  engine::Vector3 toLook = look - camera->Position();
  if (glm::length(toLook) > 1e-5f) camera->SetRotation(engine::Quat::LookRotation(toLook));
  engine::Vector3 localToward = rig->InverseTransformDirection(look - rig->Position());
  float l = glm::length(localToward);
  if (l > 1e-5f) localToward /= l;
  camera->SetLocalPosition(offset + localToward * distance);
}

// With 7 obstacles the first call aims at 1 - 1/7, about 0.857, and the sixth at about 0.143. The
// seventh closes the editor; later calls only raise the index.
void LevelEditorCamera::GoToNextObstacle() {
  ++currentObstacleIndex;
  if (currentObstacleIndex < obstacleCount) {
    float target = 1.0f - static_cast<float>(currentObstacleIndex) / static_cast<float>(obstacleCount);
    engine::tween::To([this] { return currentPercent; }, [this](float v) { currentPercent = v; }, target,
                      0.5f)
        .SetTarget(this);
    return;
  }
  if (currentObstacleIndex == obstacleCount) {
    GetTransform()->Root()->GetGameObject()->SetActive(false);
    if (UIManager::agent) UIManager::agent->GetGameObject()->SetActive(true);
  }
}

}  // namespace game
