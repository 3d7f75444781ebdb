#pragma once
// The follow camera: a rig under the player's track follower that trails the runner, stepped once
// per physics step by the update dispatcher. It keeps the skybox plane in front of the lens, gives
// the lens its per-layer draw distances, frames the castle finish and, when a finish drives it,
// follows the ball or the ramp. Its enabled state is the camera-follow switch of the normal mode.

#include <array>

#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"

namespace game {

class CameraMovement : public engine::Behaviour {
 public:
  static inline engine::Ref<CameraMovement> agent;
  // The distance behind the player under the track, and the golden ratio that scales the player's
  // side offset down for the rig.
  static constexpr float kFollowDistance = -8.439857f;
  static constexpr float kGoldenRatio = 1.618034f;

  engine::Ref<engine::Transform> target;
  engine::Ref<engine::Transform> finishLine;
  engine::Ref<engine::Transform> childCamera;
  engine::Ref<engine::GameObject> wallCamera;
  engine::Ref<engine::Camera> camera;
  engine::Vector3 offset{0.0f};
  engine::Vector3 localOffset{0.0f};
  engine::Vector3 startPos{0.0f};
  engine::Vector3 startRot{0.0f};
  std::array<float, 32> cullDistances{};
  engine::Ref<engine::GameObject> cameraA;
  engine::Ref<engine::Transform> windSpeed;
  engine::Ref<engine::Transform> skyboxRoot;
  float skyboxDistance = 2900.0f;
  float finalRunTargetY = 0.0f;
  bool forceUpdateCamera = false;
  bool isOnRamp = false;
  bool isSmootingBall = false;
  engine::Vector4 rampDampConfigsMoto{1.0f};
  engine::Vector4 rampDampConfigsBall{1.0f};
  float smoothDamp = 0.0f;
  float yDamp = 2.0f;
  float dampMulti = 1.0f;

  void _FixedUpdate();
  void AlignCamera();
  void SetFinalRunConfig();
  void SetWallCamera(bool status);
  void ShakeCamera();
  void OnGameStart();
  void OnShopOpen() {}
  void OnShopClose() {}

  static void Describe(engine::Fields<CameraMovement>& f);

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void FitSkybox();
  void FollowRamp(float rate, float step);
  void FollowForced(float rate, float step);
  void FollowNormal(float rate, float step);
};

}  // namespace game
