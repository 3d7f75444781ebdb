#pragma once
// The design stage's camera rig: it stands on the drawn track at currentPercent, facing the way the
// runner runs, and its child 0 (the camera) looks lookDistance further down the track. Each placed
// tile moves it one section on; after the last section the editor closes and the screens return.

#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "platform/spline/SplineComputer.h"

namespace game {

class LevelEditorCamera : public engine::Behaviour {
 public:
  engine::Ref<engine::SplineComputer> levelSpline;
  float distance = 10.0f;
  float lookDistance = 15.0f;
  engine::Vector3 offset{0.0f};
  float currentPercent = 0.999f;
  int currentObstacleIndex = 0;
  int obstacleCount = 7;

  static void Describe(engine::Fields<LevelEditorCamera>& f);

  void GoToNextObstacle();

 protected:
  void Update() override;
};

}  // namespace game
