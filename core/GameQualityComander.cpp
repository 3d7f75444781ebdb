/*
 * Applies the quality panel's controls to live objects. Moving the slider reaches the cameras
 * through the listener that Start adds, while the object switches and the rope setting act when
 * called by name. The methods share no state and need no order among themselves.
 */
#include "core/GameQualityComander.h"

#include "platform/core/GameObject.h"
#include "platform/services/QualityChooser.h"
#include "rope/RopeRenderer.h"

namespace game {

void GameQualityComander::Describe(engine::Fields<GameQualityComander>& f) {
  f.Field("trackedObjects", &GameQualityComander::trackedObjects)
      .Field("virtaulCameras", &GameQualityComander::virtaulCameras)
      .Field("drawDistanceSlider", &GameQualityComander::drawDistanceSlider);
  f.Method("SetObject", &GameQualityComander::SetObject)
      .Method("SetVirtualCameras", &GameQualityComander::SetVirtualCameras)
      .Method("SetLow", &GameQualityComander::SetLow)
      .Method("SetLowQualityMeshes", &GameQualityComander::SetLowQualityMeshes);
}

// Only a change of the slider triggers the update, so the cameras keep their own far clip until
// the slider is first moved.
void GameQualityComander::Start() {
  if (drawDistanceSlider)
    drawDistanceSlider->onValueChanged.AddListener([this](float) { SetVirtualCameras(); });
}

// Each call flips the object's own active flag, so calling twice with the same id restores it.
void GameQualityComander::SetObject(int id) {
  if (id < 0 || id >= static_cast<int>(trackedObjects.size())) return;
  engine::GameObject* g = trackedObjects[static_cast<size_t>(id)].Get();
  if (g) g->SetActive(!g->ActiveSelf());
}

void GameQualityComander::SetVirtualCameras() {
  if (!drawDistanceSlider) return;
  // A slider at 0.5 gives a far clip of 500 units.
  float farClip = drawDistanceSlider->Value() * 1000.0f;
  for (const auto& cam : virtaulCameras)
    if (cam) cam->farClipPlane = farClip;
}

// SAMPLE_COUNT is static and so shared by the rope renderers. At quality level 1 or above it is
// left as it is.
void GameQualityComander::SetLow() {
  if (engine::AutoQualityChooser::Instance().currentQualityLevel <= 0)
    RopeRenderer::SAMPLE_COUNT = kLowRopeSamples;
}

}  // namespace game
