/*
 * Switches cameras by activating their objects, with the enum value as the index into the list;
 * ResetCameras goes through SetCamera for each slot.
 */
#include "core/CameraMan.h"

#include "platform/core/Singleton.h"

namespace game {

void CameraMan::Describe(engine::Fields<CameraMan>& f) {
  f.Field("cameras", &CameraMan::cameras).Field("cameraRollB", &CameraMan::cameraRollB);
  f.Method("ResetCameras", &CameraMan::ResetCameras);
}

void CameraMan::Awake() {
  engine::ClaimSingleton(agent, this, engine::SingletonPolicy::ReplaceOlder);
}

void CameraMan::OnDestroy() {
  // A camera set that was already replaced must not clear its successor's reference.
  if (agent.Get() == this) agent.Reset();
}

void CameraMan::SetCamera(ActionCameraType type, bool activeStatus) {
  auto i = static_cast<size_t>(type);
  // A type past the end of the list or an empty slot is ignored.
  if (i < cameras.size() && cameras[i]) cameras[i]->SetActive(activeStatus);
}

bool CameraMan::IsOn(ActionCameraType type) const {
  auto i = static_cast<size_t>(type);
  return i < cameras.size() && cameras[i] && cameras[i]->ActiveSelf();
}

void CameraMan::ResetCameras() {
  for (size_t i = 0; i < cameras.size(); ++i) {
    auto type = static_cast<ActionCameraType>(i);
    SetCamera(type, type == ActionCameraType::Running || type == ActionCameraType::MainMenu);
  }
}

}  // namespace game
