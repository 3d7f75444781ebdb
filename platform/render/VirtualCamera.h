#pragma once
// The camera rig: virtual cameras are authored shots (priority, follow and look-at targets with
// offsets and damping, lens), and the brain on the real camera shows the highest-priority enabled
// one, blending (ease in-out) from the shot it showed before. Switching shots is enabling or
// disabling their objects. The rig runs at the start of Phase::Render, after every LateUpdate,
// so targets have moved for the frame.

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "platform/core/Transform.h"

namespace engine {

// Where a shot puts the camera this frame.
struct CameraPose {
  Vector3 position{0.0f};
  Quaternion rotation{1, 0, 0, 0};
  float fieldOfView = 60.0f;
  float farClipPlane = 1000.0f;
};

class VirtualCamera : public Behaviour {
 public:
  int priority = 10;
  Ref<Transform> follow;
  Ref<Transform> lookAt;
  // The camera sits at follow + followOffset (world axes); it aims at lookAt + lookAtOffset.
  Vector3 followOffset{0.0f, 5.0f, -10.0f};
  Vector3 lookAtOffset{0.0f};
  // Seconds to close most of the gap to the target (0: none, the camera sticks to it).
  float followDamping = 0.0f;
  float lookAtDamping = 0.0f;
  float fieldOfView = 60.0f;
  float farClipPlane = 1000.0f;

  // The pose of the last rig update (before any update: the object's own transform).
  const CameraPose& GetPose() const { return pose_; }
  // Moves the shot towards its targets by `dt` seconds.
  void UpdatePose(float dt);
  // Jumps to the targets at once (no damping), as a newly live shot does.
  void SnapToTargets();
  int ActivationOrder() const { return activation_; }

  static void Describe(Fields<VirtualCamera>& f);

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  CameraPose pose_;
  bool posed_ = false;
  int activation_ = 0;
};

// A blend time for one pair of shots by object name ("" matches any).
struct CameraBlendOverride {
  std::string from;
  std::string to;
  float time = 0.5f;
  static void Describe(Fields<CameraBlendOverride>& f);
};

class CameraBrain : public Behaviour {
 public:
  float defaultBlend = 0.5f;
  std::vector<CameraBlendOverride> customBlends;

  // The shot being shown (the target of a running blend), or null.
  VirtualCamera* ActiveVirtualCamera() const { return live_.Get(); }
  bool IsBlending() const { return blendTime_ > 0.0f && blendElapsed_ < blendTime_; }
  // The blend weight of the live shot, 0..1 (eased).
  float BlendWeight() const;
  // Chooses the live shot and moves the camera (the rig's render-phase hook calls it).
  void UpdateRig(float dt);
  float BlendTimeBetween(const VirtualCamera* from, const VirtualCamera* to) const;

  static void Describe(Fields<CameraBrain>& f);

 protected:
  void Awake() override;

 private:
  VirtualCamera* ChooseLive() const;
  void Apply(const CameraPose& pose);

  Ref<VirtualCamera> live_;
  Ref<VirtualCamera> from_;
  CameraPose fromPose_;  // where the camera was when the blend began
  float blendTime_ = 0.0f;
  float blendElapsed_ = 0.0f;
};

}  // namespace engine
