/*
 * Moves the camera rig one physics step at a time along one of four paths, tried in order: the
 * hold at a finish, the ramp follow, the forced follow and the normal follow. Each step reads the
 * runner's state afresh and turns it into a follow rate, which sets how much of the gap to the
 * goal is closed. Start measures the offsets between rig and target that the hold, forced and
 * normal paths build on, so the authored placement decides the framing. The flags
 * forceUpdateCamera and isOnRamp select the driven paths, and a game start clears both.
 */
#include "core/CameraMovement.h"

#include <cmath>

#include "core/GameManager.h"
#include "finishes/FinishCastleAttack.h"
#include "platform/core/Singleton.h"
#include "platform/core/Time.h"
#include "platform/tween/Shortcuts.h"
#include "runners/CharacterManager.h"
#include "runners/CharacterMovement.h"

namespace game {

namespace {
// What the camera reads of the player's runner this step.
struct Runner {
  engine::Transform* body = nullptr;
  bool playing = false;
  bool paused = false;
  bool grounded = true;
  bool onVehicle = false;
};

// Without a player the defaults come back: no body, not playing and on the ground, which gives a
// follow rate of 0.
Runner ReadRunner() {
  Runner r;
  CharacterManager* cm = GameManager::Player();
  if (!cm) return r;
  r.body = cm->GetTransform();
  r.playing = cm->isPlaying;
  r.paused = cm->pauseRunning;
  if (CharacterMovement* m = cm->CharacterMovement.Get()) {
    r.grounded = m->isGrounded();
    r.onVehicle = m->isOnBike;
  }
  return r;
}

// The follow rate of the step: still before play, fast in the air or while the run is paused.
float FollowRate(const Runner& r) {
  if (!r.playing) return 0.0f;
  // At a step of 0.02 s, 60 gives 1.2, clamped to 1, so the normal follow reaches its goal at
  // once; 5 closes a tenth of the gap.
  if (!r.grounded || r.paused) return 60.0f;
  return 5.0f;
}

// A ramp offset component a / b, or none when b is 0.
float Ratio(float a, float b) {
  return b == 0.0f ? 0.0f : a / b;
}
}  // namespace

void CameraMovement::Describe(engine::Fields<CameraMovement>& f) {
  f.Field("target", &CameraMovement::target)
      .Field("finishLine", &CameraMovement::finishLine)
      .Field("childCamera", &CameraMovement::childCamera)
      .Field("wallCamera", &CameraMovement::wallCamera)
      .Field("camera", &CameraMovement::camera)
      .Field("cameraA", &CameraMovement::cameraA)
      .Field("windSpeed", &CameraMovement::windSpeed)
      .Field("skyboxRoot", &CameraMovement::skyboxRoot)
      .Field("skyboxDistance", &CameraMovement::skyboxDistance)
      .Field("isSmootingBall", &CameraMovement::isSmootingBall)
      .Field("rampDampConfigsMoto", &CameraMovement::rampDampConfigsMoto)
      .Field("rampDampConfigsBall", &CameraMovement::rampDampConfigsBall)
      .Field("yDamp", &CameraMovement::yDamp)
      .Field("dampMulti", &CameraMovement::dampMulti);
  f.Method("AlignCamera", &CameraMovement::AlignCamera)
      .Method("SetFinalRunConfig", &CameraMovement::SetFinalRunConfig)
      .Method("SetWallCamera", &CameraMovement::SetWallCamera)
      .Method("ShakeCamera", &CameraMovement::ShakeCamera);
}

void CameraMovement::Awake() {
  engine::ClaimSingleton(agent, this, engine::SingletonPolicy::ReplaceOlder);
}

void CameraMovement::OnDestroy() {
  if (agent.Get() == this) agent.Reset();
}

void CameraMovement::Start() {
  engine::Transform* rig = GetTransform();
  // Both spaces are needed: the finish hold uses the world z offset, the normal follow the local y
  // offset. Without a target they stay zero.
  if (target) {
    offset = rig->Position() - target->Position();
    localOffset = rig->LocalPosition() - target->LocalPosition();
  }
  startRot = rig->EulerAngles();
  if (childCamera) startPos = childCamera->LocalPosition();
  cullDistances.fill(120.0f);
  // Layer numbers index a 32-entry array, so they must stay below 32.
  for (int layer : {2, 6, 7, 10, 14, 17, 19, 23, 29}) cullDistances[static_cast<size_t>(layer)] = 5000.0f;
  if (camera) camera->layerCullDistances = cullDistances;
  if (cameraA) cameraA->SetActive(true);
  if (skyboxRoot && camera) {
    engine::Transform* lens = camera->GetTransform();
    skyboxRoot->SetPosition(lens->Position() + lens->Forward() * skyboxDistance);
  }
  if (GameManager* gm = GameManager::agent.Get())
    gm->onGameStart.AddListener(this, [this] { OnGameStart(); });
}

void CameraMovement::OnGameStart() {
  forceUpdateCamera = isOnRamp = false;
}

void CameraMovement::FitSkybox() {
  if (!skyboxRoot || !camera) return;
  // The height of the view at the skybox's distance: a 60 degree field of view at 2900 gives about
  // 3349. The 1.1 factor lets the plane reach past the screen edges.
  const float h = std::tan(camera->fieldOfView * 0.017453292f * 0.5f) * skyboxDistance * 2.0f;
  skyboxRoot->SetLocalScale({h * camera->Aspect() * 1.1f, h * 1.1f, 1.1f});
}

void CameraMovement::_FixedUpdate() {
  // Runs ahead of the early returns, so the skybox keeps fitting the lens on every path, even with
  // the component disabled.
  FitSkybox();
  const Runner runner = ReadRunner();
  GameManager* gm = GameManager::agent.Get();
  engine::Transform* rig = GetTransform();
  const float step = engine::Time::FixedDeltaTime();

  // Holds x on the finish line and y at finalRunTargetY while z trails the runner.
  // SetFinalRunConfig has to store that height beforehand, or the rig drops to 0.
  if (gm && gm->isFinish && !gm->isBonusLevel() && !gm->isRaceLevel() && !forceUpdateCamera) {
    const float x = finishLine ? finishLine->Position().x : rig->Position().x;
    const float z = runner.body ? runner.body->Position().z + offset.z : rig->Position().z;
    rig->SetPosition({x, finalRunTargetY, z});
    return;
  }

  const float rate = FollowRate(runner);
  if (forceUpdateCamera) {
    // A finish drives the camera; the normal follow would pull it back behind the runner.
    if (isOnRamp)
      FollowRamp(rate, step);
    else
      FollowForced(rate, step);
    return;
  }
  // Tested only here, so disabling the component stops the normal follow but not the finish hold
  // or a driven camera.
  if (!Enabled()) return;

  if (windSpeed && runner.body) {
    engine::Vector3 p = windSpeed->Position();
    windSpeed->SetPosition({p.x, runner.body->Position().y, p.z});
  }
  // A vehicle gets 13 even before play starts, when a runner on foot gets 0. In play, being
  // airborne or paused overrides both with 60.
  float normalRate = runner.onVehicle ? 13.0f : rate;
  if (runner.playing && (!runner.grounded || runner.paused)) normalRate = 60.0f;
  // A runner at local x 3.236 puts the rig at 2; on a vehicle the rig stays centred.
  const float sideX = runner.body && !runner.onVehicle ? runner.body->LocalPosition().x / kGoldenRatio : 0.0f;
  const float y = (target ? target->LocalPosition().y : 0.0f) + localOffset.y;
  rig->SetLocalPosition(engine::Vec3::Lerp(rig->LocalPosition(), {sideX, y, kFollowDistance},
                                           engine::Mathf::Clamp01(normalRate * step)));
}

void CameraMovement::FollowRamp(float rate, float step) {
  if (!target) return;
  // Eases the ramp follow in: at a step of 0.02 s, each step adds 1% of what is left to 1.
  smoothDamp += (1.0f - smoothDamp) * engine::Mathf::Clamp01(step * 0.5f);
  const Runner runner = ReadRunner();
  const engine::Vector4 c = runner.onVehicle ? rampDampConfigsMoto : rampDampConfigsBall;
  engine::Vector3 d(0.0f, 0.0f, 1.0f), u(0.0f, 1.0f, 0.0f);
  // Without a castle finish, world forward and up serve as the ramp's axes.
  if (FinishCastleAttack* siege = FinishCastleAttack::agent.Get()) {
    d = siege->movementDirection;
    u = siege->upVector;
  }
  engine::Transform* rig = GetTransform();
  // A config of (8, -6, 2, 3) puts the goal 4 behind the target along d and 2 above it along u.
  const engine::Vector3 goal = target->Position() - d * Ratio(c.x, c.z) - u * Ratio(c.y, c.w);
  const float f = engine::Mathf::Clamp01(rate / 3.0f * step * smoothDamp);
  rig->SetPosition(engine::Vec3::Lerp(rig->Position(), goal, f));
  const engine::Vector3 look = target->Position() - rig->Position();
  // A rig sitting on the target has no direction to look in, so it keeps its rotation.
  if (engine::Vec3::SqrMagnitude(look) > 1e-10f)
    rig->SetRotation(engine::Quat::Slerp(rig->Rotation(), engine::Quat::LookRotation(look), f));
}

void CameraMovement::FollowForced(float rate, float step) {
  // Makes the next ramp follow ease in from zero again.
  smoothDamp = 0.0f;
  engine::Transform* rig = GetTransform();
  // The turn does not depend on the follow rate, so it goes on even while the rate is 0.
  rig->SetLocalRotation(
      engine::Quat::Slerp(rig->LocalRotation(), engine::Quat::Euler(19.0f, 0.0f, 0.0f), step * 4.0f));
  if (!target) return;
  const float r = isSmootingBall ? rate / 2.0f : rate;
  const engine::Transform* parent = rig->Parent();
  // The rig is moved in its parent's space, so the target's z is converted into it before the
  // offset is added.
  const engine::Vector3 targetInParent =
      parent ? parent->InverseTransformPoint(target->Position()) : target->Position();
  const engine::Vector3 goal(target->LocalPosition().x, target->LocalPosition().y + localOffset.y,
                             targetInParent.z + offset.z);
  rig->SetLocalPosition(engine::Vec3::Lerp(rig->LocalPosition(), goal, engine::Mathf::Clamp01(r * step)));
}

// Jumps to the spot the normal follow approaches gradually for a runner on foot, and also sets the
// pitch, which the normal follow leaves alone.
void CameraMovement::AlignCamera() {
  const Runner runner = ReadRunner();
  const float sideX = runner.body ? runner.body->LocalPosition().x / kGoldenRatio : 0.0f;
  const float y = (target ? target->LocalPosition().y : 0.0f) + localOffset.y;
  GetTransform()->SetLocalPosition({sideX, y, kFollowDistance});
  GetTransform()->SetLocalRotation(engine::Quat::Euler(19.021f, 0.0f, 0.0f));
}

void CameraMovement::SetFinalRunConfig() {
  // Call this while the rig is at the height the finish should keep.
  finalRunTargetY = GetTransform()->Position().y;
}

void CameraMovement::SetWallCamera(bool status) {
  if (wallCamera) wallCamera->SetActive(status);
}

void CameraMovement::ShakeCamera() {
  // Updated on the fixed step, the same clock the follow moves the rig by.
  engine::tween::ShakePosition(GetTransform(), 1.5f, 20.0f, 10, 90.0f, false, true)
      .SetUpdate(engine::tween::UpdateType::Fixed);
}

}  // namespace game
