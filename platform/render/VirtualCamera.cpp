/*
 * Drives real cameras from poses computed by virtual ones. A render-phase hook visits the cameras
 * that carry an active brain; the brain picks a live virtual camera, updates the poses of all
 * active ones, then writes the live pose, blended during a switch, to its own transform and
 * Camera. The two sides meet through the virtual camera list in RenderWorld, which enabling and
 * disabling maintain. Poses must be updated before the live one is read, or the camera would trail
 * by a frame.
 */
#include "platform/render/VirtualCamera.h"

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderWorld.h"

namespace engine {

void VirtualCamera::Describe(Fields<VirtualCamera>& f) {
  f.Field("priority", &VirtualCamera::priority)
      .Field("follow", &VirtualCamera::follow)
      .Field("lookAt", &VirtualCamera::lookAt)
      .Field("followOffset", &VirtualCamera::followOffset)
      .Field("lookAtOffset", &VirtualCamera::lookAtOffset)
      .Field("followDamping", &VirtualCamera::followDamping)
      .Field("lookAtDamping", &VirtualCamera::lookAtDamping)
      .Field("fieldOfView", &VirtualCamera::fieldOfView)
      .Field("farClipPlane", &VirtualCamera::farClipPlane);
}

void CameraBlendOverride::Describe(Fields<CameraBlendOverride>& f) {
  f.Field("from", &CameraBlendOverride::from)
      .Field("to", &CameraBlendOverride::to)
      .Field("time", &CameraBlendOverride::time);
}

void CameraBrain::Describe(Fields<CameraBrain>& f) {
  f.Field("defaultBlend", &CameraBrain::defaultBlend).Field("customBlends", &CameraBrain::customBlends);
}

namespace {

// Returns the share of the remaining gap to close in this step. The exponential makes the result
// independent of frame rate for a still target: two steps of dt / 2 leave the same gap as one of
// dt. With damping 0.5 and dt 0.5 it is 1 - 1/e, about 0.63. Zero or negative damping jumps the
// whole way and avoids a division by zero.
float Follow(float damping, float dt) {
  return damping <= 0.0f ? 1.0f : 1.0f - std::exp(-dt / damping);
}

CameraPose Blend(const CameraPose& a, const CameraPose& b, float t) {
  return {Vec3::LerpUnclamped(a.position, b.position, t), Quat::Slerp(a.rotation, b.rotation, t),
          Mathf::Lerp(a.fieldOfView, b.fieldOfView, t), Mathf::Lerp(a.farClipPlane, b.farClipPlane, t)};
}

struct RigState {
  int hook = 0;
};

// One hook per runtime drives every brain, first in the render phase.
void EnsureRigHook() {
  RigState& s = Runtime::Get().Service<RigState>();
  // A nonzero hook means this runtime already has one, so brains that wake later do not add
  // another.
  if (s.hook) return;
  s.hook = Runtime::Get().AddHook(
      Phase::Render,
      [] {
        for (Camera* c : Camera::AllCameras())
          if (auto* brain = c->GetComponent<CameraBrain>(); brain && brain->IsActiveAndEnabled())
            brain->UpdateRig(Time::DeltaTime());
      },
      -1000);
}

}  // namespace

void VirtualCamera::SnapToTargets() {
  pose_.fieldOfView = fieldOfView;
  pose_.farClipPlane = farClipPlane;
  pose_.position = follow ? follow->Position() + followOffset : GetTransform()->Position();
  if (lookAt) {
    Vector3 dir = lookAt->Position() + lookAtOffset - pose_.position;
    // A target closer than about 1e-5 units gives no usable direction, so the object's own
    // rotation stands in.
    pose_.rotation = Vec3::SqrMagnitude(dir) > 1e-10f ? Quat::LookRotation(dir) : GetTransform()->Rotation();
  } else {
    pose_.rotation = GetTransform()->Rotation();
  }
  posed_ = true;
}

void VirtualCamera::UpdatePose(float dt) {
  // The first update after enabling jumps to the targets, because there is no current pose to ease
  // from.
  if (!posed_) {
    SnapToTargets();
    return;
  }
  pose_.fieldOfView = fieldOfView;
  pose_.farClipPlane = farClipPlane;
  Vector3 target = follow ? follow->Position() + followOffset : GetTransform()->Position();
  pose_.position = Vec3::LerpUnclamped(pose_.position, target, Follow(followDamping, dt));
  Quaternion aim = GetTransform()->Rotation();
  if (lookAt) {
    // Aims from the damped position computed just above, not from the follow target, so the view
    // points at the subject from where the shot is now.
    Vector3 dir = lookAt->Position() + lookAtOffset - pose_.position;
    if (Vec3::SqrMagnitude(dir) > 1e-10f) aim = Quat::LookRotation(dir);
  }
  pose_.rotation = Quat::Slerp(pose_.rotation, aim, Follow(lookAtDamping, dt));
  // The shot's own object moves with it, so game code reading its transform sees the shot.
  GetTransform()->SetPositionAndRotation(pose_.position, pose_.rotation);
}

void VirtualCamera::OnEnable() {
  RenderWorld& w = RenderWorld::Get();
  RenderWorld::Add(w.virtualCameras, this);
  // Each enabling takes a higher serial, so switching a shot off and on again puts it ahead of
  // others of equal priority in ChooseLive.
  activation_ = ++w.activationSerial;
  posed_ = false;
}

void VirtualCamera::OnDisable() {
  if (auto* w = RenderWorld::Find()) RenderWorld::Remove(w->virtualCameras, this);
}

void VirtualCamera::OnDestroy() {
  OnDisable();
}

void CameraBrain::Awake() {
  EnsureRigHook();
}

float CameraBrain::BlendWeight() const {
  if (blendTime_ <= 0.0f) return 1.0f;
  float t = Mathf::Clamp01(blendElapsed_ / blendTime_);
  // At a quarter of the blend time the weight is 0.0625 * 2.5, about 0.16, and at half time it is
  // 0.5.
  return t * t * (3.0f - 2.0f * t);  // ease in-out
}

float CameraBrain::BlendTimeBetween(const VirtualCamera* from, const VirtualCamera* to) const {
  std::string a = from ? from->GetGameObject()->name : "", b = to ? to->GetGameObject()->name : "";
  // The first match wins, and an empty name matches any shot. Specific pairs must therefore stand
  // before general ones: an entry with both names empty hides everything after it.
  for (const auto& o : customBlends)
    if ((o.from.empty() || o.from == a) && (o.to.empty() || o.to == b)) return o.time;
  return defaultBlend;
}

VirtualCamera* CameraBrain::ChooseLive() const {
  VirtualCamera* best = nullptr;
  auto* w = RenderWorld::Find();
  if (!w) return nullptr;
  // Highest priority wins; among equals, the one enabled last.
  for (VirtualCamera* v : w->virtualCameras)
    if (v->IsActiveAndEnabled() &&
        (!best || v->priority > best->priority ||
         (v->priority == best->priority && v->ActivationOrder() > best->ActivationOrder())))
      best = v;
  return best;
}

void CameraBrain::UpdateRig(float dt) {
  VirtualCamera* next = ChooseLive();
  auto* w = RenderWorld::Find();
  // Idle shots are updated too, so their poses and transforms keep following their targets while
  // another shot is live.
  if (w)
    for (VirtualCamera* v : w->virtualCameras)
      if (v->IsActiveAndEnabled()) v->UpdatePose(dt);
  if (next != live_.Get()) {
    // Blend from where the camera is now, so a switch mid-blend does not jump.
    fromPose_ = {GetTransform()->Position(), GetTransform()->Rotation(),
                 GetComponent<Camera>() ? GetComponent<Camera>()->fieldOfView : 60.0f,
                 GetComponent<Camera>() ? GetComponent<Camera>()->farClipPlane : 1000.0f};
    // Must be read before from_ and live_ change. With neither an earlier nor a current shot there
    // is nothing to blend from, so the camera cuts straight to the new one.
    bool first = !live_ && !from_;
    from_ = live_;
    live_ = next;
    blendElapsed_ = 0.0f;
    blendTime_ = first || !next ? 0.0f : BlendTimeBetween(from_.Get(), next);
    // Drops any damping lag the shot had built up, so the blend heads for a pose already on its
    // targets.
    if (next) next->SnapToTargets();
  } else if (blendTime_ > 0.0f) {
    // The frame of the switch adds no time, so a timed blend starts at weight 0.
    blendElapsed_ += dt;
  }
  // With no live shot the camera stays where it was last put.
  if (!live_) return;
  CameraPose pose = live_->GetPose();
  // The starting pose stays fixed while the live pose keeps moving, so the blend ends on the
  // shot's current place, not where it was at the switch.
  if (IsBlending()) pose = Blend(fromPose_, pose, BlendWeight());
  Apply(pose);
}

void CameraBrain::Apply(const CameraPose& pose) {
  GetTransform()->SetPositionAndRotation(pose.position, pose.rotation);
  if (auto* cam = GetComponent<Camera>()) {
    cam->fieldOfView = pose.fieldOfView;
    cam->farClipPlane = pose.farClipPlane;
  }
}

}  // namespace engine
