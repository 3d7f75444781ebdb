#pragma once
// Cameras. Stand-ins until the camera rig is built: the switcher keeps which action cameras are
// on, the follow camera does nothing.

#include <array>

#include "core/GameTypes.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace game {

class CameraMan : public engine::Behaviour {
 public:
  static inline engine::Ref<CameraMan> agent;
  std::array<bool, 10> on{};
  void Awake() override { agent.Reset(this); }
  void SetCamera(ActionCameraType type, bool active) { on[static_cast<size_t>(type)] = active; }
  void ResetCameras() {
    on.fill(false);
    on[static_cast<size_t>(ActionCameraType::Running)] = true;
    on[static_cast<size_t>(ActionCameraType::MainMenu)] = true;
  }
};

class CameraMovement : public engine::Behaviour {
 public:
  static inline engine::Ref<CameraMovement> agent;
  engine::Ref<engine::GameObject> wallCamera;
  int aligned = 0;
  void Awake() override { agent.Reset(this); }
  void OnGameStart() {}
  void AlignCamera() { ++aligned; }
  void _FixedUpdate() {}
};

}  // namespace game
