/*
 * Carries the player up a ramp, along an arc and into the enemy castle, then turns the damage into
 * hammers and the next screen. OnFixedUpdate picks the phase from the player's z and the flags
 * shouldShoot and reachedEnd, while OnUpdate gathers the drag that the flight eases into. Touching
 * the castle and reaching the arc's end both call ExplodeCastle, and the exploded flag lets the
 * first one through. A hit then runs through HitFeedback and CollectHammers to
 * CheckNextScreenAfterCastleHit; a miss goes there directly. OnReset clears the flags for another
 * attempt and rebuilds a castle that fell.
 */
#include "finishes/FinishCastleAttack.h"

#include <algorithm>
#include <cmath>

#include "core/AudioController.h"
#include "core/CameraMovement.h"
#include "core/FXManager.h"
#include "core/GameManager.h"
#include "economy/CastleScript.h"
#include "economy/CurrencyManager.h"
#include "economy/GameBalance.h"
#include "economy/UpgradeManager.h"
#include "finishes/EnemyCastleBreaker.h"
#include "finishes/EnemyCastleManager.h"
#include "finishes/IslandLoot.h"
#include "finishes/SphereCastExplosion.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/Show.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/services/Trajectory.h"
#include "platform/spline/SplineComputer.h"
#include "platform/tween/Shortcuts.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIParticleImage.h"
#include "platform/ui/UITweens.h"
#include "prefs/PlayerPrefsUtility.h"
#include "rope/StringCharacter.h"
#include "runners/CharacterAnimator.h"
#include "runners/CharacterManager.h"
#include "runners/CharacterMovement.h"
#include "runners/InputHelper.h"
#include "runners/PowerUpsController.h"
#include "runners/TargetBooser.h"
#include "services/AnalitycsManager.h"
#include "ui/ScreenType.h"
#include "ui/UIManager.h"
#include "ui/UIScreen.h"
#include "ui/UIScreenController.h"

namespace game {

namespace tw = engine::tween;
namespace Mathf = engine::Mathf;
using engine::Vector3;

namespace {

constexpr float kNotificationScale = 0.890747f;
constexpr float kOfferScale = 1.309996f;

using engine::Show;

// Depth is left out: ball and targets are compared as seen against the castle's face, however far
// the ball still has to fly.
float XYDistance(const Vector3& a, const Vector3& b) {
  return glm::length(engine::Vector2(a.x - b.x, a.y - b.y));
}

// A target counts as flown through within three times the length of its local scale.
bool IsAimedAt(const engine::Transform& target, const Vector3& ball) {
  // A target with local scale (1, 1, 1) has length 1.73 and so a reach of about 5.2 units.
  return XYDistance(ball, target.Position()) < 3.0f * glm::length(target.LocalScale());
}

}  // namespace

void FinishCastleAttack::Describe(engine::Fields<FinishCastleAttack>& f) {
  DescribeBase(f);
  f.Field("finishLaneSpline", &FinishCastleAttack::finishLaneSpline)
      .Field("shootPoint", &FinishCastleAttack::shootPoint)
      .Field("shootTarget", &FinishCastleAttack::shootTarget)
      .Field("castleAnchor", &FinishCastleAttack::castleAnchor)
      .Field("castleManager", &FinishCastleAttack::castleManager)
      .Field("explosionManager", &FinishCastleAttack::explosionManager)
      .Field("time", &FinishCastleAttack::time)
      .Field("sensivity", &FinishCastleAttack::sensivity)
      .Field("additionalScaleEase", &FinishCastleAttack::additionalScaleEase)
      .Field("onEngage", &FinishCastleAttack::onEngage)
      .Field("multipliersTargets", &FinishCastleAttack::multipliersTargets)
      .Field("castleViewCamera", &FinishCastleAttack::castleViewCamera)
      .Field("raidViewCamera", &FinishCastleAttack::raidViewCamera)
      .Field("castlePlayerCanvas", &FinishCastleAttack::castlePlayerCanvas)
      .Field("IslandLoot", &FinishCastleAttack::islandLoot)
      .Field("healthBar", &FinishCastleAttack::healthBar)
      .Field("castleBreakSFX", &FinishCastleAttack::castleBreakSFX)
      .Field("buyUpgradesNotification", &FinishCastleAttack::buyUpgradesNotification)
      .Field("flightSignal", &FinishCastleAttack::flightSignal)
      .Field("emojis", &FinishCastleAttack::emojis)
      .Field("hammerParticles", &FinishCastleAttack::hammerParticles)
      .Field("rv_scale", &FinishCastleAttack::rv_scale)
      .Field("rv_force", &FinishCastleAttack::rv_force)
      .Method("SkipMoreShovelRV", &FinishCastleAttack::SkipMoreShovelRV)
      .Method("Calibrate", &FinishCastleAttack::Calibrate);
  // Group 2 places up to two targets, each a different entry: fewer would index past the list.
  f.Validate([](const FinishCastleAttack& s) -> std::string {
    if (s.multipliersTargets.size() < 2)
      return "multipliersTargets: needs at least two boost targets, has " +
             std::to_string(s.multipliersTargets.size());
    for (size_t i = 0; i < s.multipliersTargets.size(); ++i)
      if (!s.multipliersTargets[i]) return "multipliersTargets[" + std::to_string(i) + "]: missing";
    return "";
  });
}

// --- the rules ---

float FinishCastleAttack::LaunchDuration(int speedLevel) {
  // Level 1 flies for 5 seconds and level 100 or more for 3. In between it is linear, so level 34
  // is a third of the way and takes about 4.33 seconds.
  return 5.0f - 2.0f * Mathf::Clamp01((static_cast<float>(speedLevel) - 1.0f) / 99.0f);
}

// Adds one drag to the steering offset. Dividing by the screen size makes the same share of the
// screen steer equally at any resolution: 100 pixels of 2000 at a sensivity of 50 move 2.5 units.
// The running total itself is clamped, so dragging back from an edge responds at once.
Vector3 FinishCastleAttack::DragOffset(const Vector3& offset, const engine::Vector2& delta, float screenSize,
                                       float sensivity, int abGroup) {
  // An unmeasured screen would divide by zero, so the offset stays as it was.
  if (screenSize <= 0.0f) return offset;
  float side = abGroup == 2 ? 30.0f : 25.0f;
  Vector3 out = offset;
  out.x = std::clamp(out.x + delta.x / screenSize * sensivity, -side, side);
  out.y = std::clamp(out.y + delta.y / screenSize * sensivity, -8.0f, 105.0f);
  out.z = 0.0f;
  return out;
}

// Each upgrade is weighed against the castle's efficiency level e, from 0 at ten levels below it
// to 1 at e. With e at 20 and all three levels at 15, every weight is 0.5 and group 2 gets 8.5 +
// 0.35 * o before the percentage is applied.
float FinishCastleAttack::ExplosionRadius(int efficiencyLevel, int scaleLevel, int speedLevel, int forceLevel,
                                          float radiusPercent, int abGroup) {
  float e = static_cast<float>(efficiencyLevel);
  auto weight = [e](int level) { return Mathf::InverseLerp(e - 10.0f, e, static_cast<float>(level)); };
  float s = weight(scaleLevel), v = weight(speedLevel), f = weight(forceLevel);
  float o = GameBalance::baseExplosionRadius * 0.5f;
  float base = s + 0.5f * o * f + 0.2f * o * v + 8.0f;
  // Outside group 2 the scale level counts a second time, weighted by o.
  if (abGroup != 2) base += o * Mathf::Clamp01(static_cast<float>(scaleLevel) / 100.0f);
  return base * radiusPercent;
}

// Levels 1 and 2 have fixed counts, and later levels go by the roll: below 10 gives none, 10 to 75
// one, 76 and up two.
int FinishCastleAttack::BoostTargetCount(int level, int roll) {
  if (level <= 0) return 0;
  if (level == 1) return 1;
  if (level == 2) return 2;
  return roll < 10 ? 0 : roll < 76 ? 1 : 2;
}

// Maps damage to 0 through 3, reaching the top at a third of the castle: 0.05 gives 0, 0.2 gives
// 2, and 0.33 or more gives 3. HitFeedback uses entry 4 for a castle that fell.
int FinishCastleAttack::EmojiIndex(float damage) {
  return static_cast<int>(Mathf::Round(Mathf::Clamp01(damage / 0.33f) * 3.0f));
}

// The floor of 15 also covers a hit that did very little damage.
int FinishCastleAttack::HammerRewardFor(int castleLevel, float damage) {
  return std::max(15, GameBalance::GetHammerReward(castleLevel, damage));
}

// --- lifecycle ---

void FinishCastleAttack::OnAwake() {
  engine::ClaimSingleton(agent, this, engine::SingletonPolicy::TakeNewest);
  // Remembered before PlaceCastle moves the castle to this finish, so that OnDisable can put it
  // back.
  if (castleManager) castleHome = castleManager->GetTransform()->Position();
  // An empty carrier that the path tween moves along the arc. The player is placed at the carrier
  // plus the steering offset, so steering never disturbs the tween.
  engine::GameObject* aux = engine::GameObject::Create("AUX");
  auxTransform = engine::Ref<engine::Transform>(aux->GetTransform());
  Calibrate();
}

// The longer side is used, so turning the screen does not change the steering speed. The value is
// cached, so a new resolution needs another call.
void FinishCastleAttack::Calibrate() {
  engine::Vector2Int size = engine::input::ScreenSize();
  screenSize = static_cast<float>(std::max(size.x, size.y));
}

void FinishCastleAttack::OnStart() {
  GetCastle();
  FinishHandler::OnStart();
}

void FinishCastleAttack::GetCastle() {
  if (!castleManager) return;
  const int level = GameManager::CastlLevel();
  const int index = castleManager->CastleIndexFor(level);
  if (!castleManager->LoadCastle(index)) return;
  engine::LogF("Siege: castle level ", level, " is tier ", GameBalance::GetCurrentCastleLevel(level),
               ", castle '", castleManager->currentCaslteModel->name, "' at health ",
               castleManager->currentCastleHealth());
}

void FinishCastleAttack::OnDisable() {
  if (castleManager) castleManager->GetTransform()->SetPosition(castleHome);
}

// The castle waits behind whichever track end the level put this finish at.
void FinishCastleAttack::PlaceCastle() {
  if (!castleManager || !castleAnchor) return;
  engine::Transform* castle = castleManager->GetTransform();
  // This runs in each late update while the finish is idle, and the comparison avoids writing the
  // transform when nothing moved.
  if (castle->Position() != castleAnchor->Position()) castle->SetPosition(castleAnchor->Position());
}

void FinishCastleAttack::LateUpdate() {
  if (!isActive && GetGameObject()->ActiveInHierarchy()) PlaceCastle();
  // The castle builder opens over the menu before a level: the enemy castle's health bar steps
  // aside for it, and comes back as it closes.
  bool builderOpen = CastleScript::agent && CastleScript::agent->isOpen;
  // Acts when the builder opens or closes and not on every frame, so it does not keep overriding
  // other calls that show or hide the same canvas.
  if (builderOpen != builderWasOpen_) {
    builderWasOpen_ = builderOpen;
    if (!isActive) Show(castlePlayerCanvas, !builderOpen);
  }
}

// A generator set on this object takes precedence over the runtime's, which lets the target rolls
// be reproduced.
engine::Random& FinishCastleAttack::Dice() {
  return random ? *random : engine::Runtime::Get().GetRandom();
}

bool FinishCastleAttack::IsRollingOrMounted(CharacterManager& manager) const {
  bool rolling = manager.CharacterAnimator && manager.CharacterAnimator->isInRollPose;
  bool mounted = manager.CharacterMovement && manager.CharacterMovement->isOnBike;
  return rolling || mounted;
}

// Turns the character into the rolling ball. It runs at engagement for a runner on foot, and in
// mid flight for one on a bike, just before the bike is dropped.
void FinishCastleAttack::SetRopeBallPose() {
  CharacterManager* manager = characterManager();
  if (!manager) return;
  if (manager->StringCharacter) manager->StringCharacter->SetConfigForRollFinish();
  if (manager->bigYarnCollider) manager->bigYarnCollider->SetEnabled(false);
  if (manager->myRigidbody) manager->myRigidbody->ResetCenterOfMass();
  CharacterAnimator* animator = manager->CharacterAnimator.Get();
  if (animator && animator->myAnimator) animator->myAnimator->SetLayerWeight(1, 0.0f);
  manager->GetTransform()->SetLocalRotation(engine::Quat::Identity());
  if (animator) {
    animator->ApplyRootMotion(false);
    animator->isInRollPose = true;
  }
  // From here the steps set the position directly, so physics must not move the body as well.
  if (manager->myRigidbody) manager->myRigidbody->SetIsKinematic(true);
  StringCharacter* figure = manager->StringCharacter.Get();
  float extra = additionalScaleEase.Evaluate(figure ? figure->CalculateBodyScore() : 0.0f) * 1.5f;
  // The tween goes on after this method returns, so its current value lives in shared storage held
  // by both callbacks. The figure is held by a reference that is tested on each update.
  auto scale = std::make_shared<float>(0.0f);
  engine::Ref<StringCharacter> target(figure);
  tw::To([scale] { return *scale; },
         [scale, target](float v) {
           *scale = v;
           if (target) target->UpdateScale(v);
         },
         extra, 1.0f)
      .From(0.0f)
      .SetEase(tw::Ease::OutBack)
      .SetTarget(this);
}

void FinishCastleAttack::OnEngage() {
  FinishHandler::OnEngage();
  onEngage.Invoke();
  if (CameraMovement* camera = CameraMovement::agent.Get()) {
    camera->forceUpdateCamera = true;
    camera->isOnRamp = true;
  }
  if (UIManager* ui = UIManager::agent.Get())
    if (UIScreenView* hud = ui->screenController ? ui->screenController->View(ScreenType::Gameplay) : nullptr)
      if (hud->uiScreen && hud->uiScreen->mainCanvas) hud->uiScreen->mainCanvas->SetEnabled(false);
  CharacterManager* manager = characterManager();
  if (!manager) return;
  if (manager->CharacterMovement && manager->CharacterMovement->isOnBike) {
    // A rider starts at full speed, while a runner on foot has both multipliers brought up by
    // StartRollRamps.
    speedMultiplier = rotationMultiplier = 1.0f;
  } else {
    StartRollRamps(speedMultiplier, rotationMultiplier);
    SetRopeBallPose();
  }
  shouldShoot = false;
  engine::LogF("Siege: engaged at frame ", engine::Time::FrameCount());
  engine::Transform* root = manager->GetTransform();
  initialBounds = engine::Bounds(root->Position(), Vector3(1.3f));
  // Gives the settling branch of RampHeightStep a height to aim for before the projection has
  // advanced for the first time.
  if (finishLaneSpline && finishLaneSpline->PointCount() > 0)
    currentBallY = finishLaneSpline->GetPoint(0).position.y;
  manager->pauseRunning = true;
  if (manager->PowerUpsController) manager->PowerUpsController->DisablePowerUps();
  if (FXManager::agent) FXManager::agent->SetSpeedLinesPosition(Vector3(-13.0f, 2.26f, 0.0f));
}

// Ramp until the shoot point's z is passed, then one launch, then flight. The launch sets
// shouldShoot, so the first flight step can follow in the same call. Without a shoot point the two
// z values are equal and the launch comes at once.
void FinishCastleAttack::OnFixedUpdate() {
  if (finishedSequence) return;
  CharacterManager* manager = characterManager();
  if (!manager) return;
  engine::Bounds b = manager->CalculateBounds();
  float dt = engine::Time::FixedDeltaTime();
  float z = manager->GetTransform()->Position().z;
  float shootZ = shootPoint ? shootPoint->Position().z : z;
  if (z < shootZ)
    RampStep(*manager, b, dt);
  else if (!shouldShoot)
    Launch(*manager);
  // On the ramp a character that is neither rolling nor mounted still moves, but flight and spin
  // wait for one of the two.
  if (!IsRollingOrMounted(*manager)) return;
  if (shouldShoot && !reachedEnd)
    FlightStep(*manager, b, dt);
  else if (isTargetsActive)
    DeactivateBoostTargets();
  SpinStep(*manager, b, dt);
}

void FinishCastleAttack::RampStep(CharacterManager& manager, const engine::Bounds& b, float dt) {
  engine::Transform* root = manager.GetTransform();
  engine::SplineSample sample;
  if (finishLaneSpline) sample = finishLaneSpline->Project(b.center);
  // The step follows the spline's direction where the ball projects onto it, so bends in the ramp
  // steer the body without player input.
  movementDirection = sample.forward;
  upVector = sample.up;
  if (CharacterMovement* movement = manager.CharacterMovement.Get()) {
    movement->MoveCharacter(true);
    if (movement->isOnBike) movement->UpdateRotation(sample.forward);
  }
  if (FXManager* fx = FXManager::agent.Get()) {
    fx->SetSpeedLines(100.0f);
    if (fx->speedLines) {
      engine::Transform* lines = fx->speedLines->GetTransform();
      engine::Transform* parent = lines->Parent();
      Vector3 at = root->Position() + Vector3(0.0f, 0.0f, 20.0f);
      // The lines stay 20 units ahead in world space, so the point is converted into the parent's
      // space before it is set as a local position.
      lines->SetLocalPosition(parent ? parent->InverseTransformPoint(at) : at);
    }
  }
  // At full speed a fixed step of 0.02 seconds advances 0.6 units.
  root->SetPosition(root->Position() + sample.forward * (30.0f * dt * speedMultiplier));
  if (manager.myRigidbody) manager.myRigidbody->SetIsKinematic(true);

  Vector3 p = root->Position();
  // Height is settled apart from the forward move: the spline gives the surface, and half the
  // ball's height keeps it resting on top.
  RampHeight h =
      RampHeightStep(p.y, sample.position.y, initialBounds.extents.y, static_cast<float>(sample.percent),
                     {.currentBallY = currentBallY, .lastPercent = lastPercent}, dt);
  p.y = h.y;
  currentBallY = h.currentBallY;
  lastPercent = h.lastPercent;
  root->SetPosition(p);
}

// The ball climbs with the ramp quickly and settles back slowly where the projection lags.
FinishCastleAttack::RampHeight FinishCastleAttack::RampHeightStep(float y, float sampleY, float halfHeight,
                                                                  float percent, RampHeight state, float dt) {
  // Progress past the furthest percent sets a new target height. With the surface at 4, a half
  // height of 0.65 and a step of 0.02, a ball at 4 covers 30% of the way to 4.65 and lands at
  // 4.195. Without progress it moves 4% towards the last target, and lastPercent stays put.
  if (percent > state.lastPercent) {
    float target = sampleY + halfHeight;
    return {.currentBallY = target,
            .lastPercent = percent,
            .y = Mathf::Lerp(y, target, Mathf::Clamp01(15.0f * dt))};
  }
  state.y = Mathf::Lerp(y, state.currentBallY, Mathf::Clamp01(2.0f * dt));
  return state;
}

void FinishCastleAttack::Launch(CharacterManager& manager) {
  // Set first, as this flag is what keeps OnFixedUpdate from launching again.
  shouldShoot = true;
  Show(flightSignal, true);
  if (CameraMovement* camera = CameraMovement::agent.Get()) {
    camera->isOnRamp = false;
    camera->isSmootingBall = true;
  }
  Vector3 start = manager.GetTransform()->Position();
  Vector3 aim = shootTarget ? shootTarget->Position() : start;
  // The arc keeps the starting x and bends in height and depth alone; any sideways movement comes
  // from the player's drag.
  arc = engine::Trajectory::ArcPoints(start, Vector3(start.x, aim.y, aim.z), time);
  if (arc.empty()) arc.push_back(Vector3(start.x, aim.y, aim.z));  // never for the authored distances
  auxTransform->SetPosition(arc.front());
  // Kept for the flight, where a rider leaves the bike after a set share of this distance.
  distanceToTarget = glm::length(arc.front() - aim);
  int speed = UpgradeManager::agent ? static_cast<int>(UpgradeManager::agent->speedLevel) : 1;
  // The tween advances on fixed updates, the same clock FlightStep runs on, so the carrier and the
  // player move in step.
  tw::Path(auxTransform.Get(), arc, LaunchDuration(speed))
      .SetEase(tw::Ease::Linear)
      .SetUpdate(tw::UpdateType::Fixed)
      .SetTarget(this)
      .OnComplete([this] { OnArcEnd(); });
  engine::LogF("Siege: launched at frame ", engine::Time::FrameCount(), " over ", arc.size(), " arc points, ",
               LaunchDuration(speed), " s");
}

// Ends a flight that touched nothing on the way. After an earlier contact the tween may still
// finish and call this, but ExplodeCastle ignores the second request.
void FinishCastleAttack::OnArcEnd() {
  CharacterManager* manager = characterManager();
  if (manager) {
    float score = manager->StringCharacter ? manager->StringCharacter->CalculateBodyGlobalScore() : 1.0f;
    ExplodeCastle(manager->GetTransform()->Position(), score);
  }
  reachedEnd = true;
  Show(flightSignal, false);
}

void FinishCastleAttack::FlightStep(CharacterManager& manager, const engine::Bounds& b, float dt) {
  engine::Transform* root = manager.GetTransform();
  if (AnalitycsManager::abTestValue == 2) {
    // Targets are placed at the start of the flight, not at engagement, and isTargetsActive keeps
    // later steps from placing them again.
    if (!isTargetsActive) ActivateBoostTargets();
    UpdateBoostTargetTints(root->Position());
  }
  CharacterMovement* movement = manager.CharacterMovement.Get();
  if (movement && movement->isOnBike) {
    // Taking the steering off leaves roughly the previous point on the arc, so the bike's pitch
    // follows the arc and not the player's dragging.
    Vector3 from = root->Position() - smoothOffset;
    Vector3 dir = auxTransform->Position() - from;
    // With almost no distance between the two points there is no direction to look along, so the
    // last rotation stays.
    if (glm::length(dir) > 1e-5f) {
      Vector3 euler = engine::Quat::ToEuler(engine::Quat::LookRotation(dir, engine::Vec3::up));
      root->SetRotation(engine::Quat::Euler(euler.x, 0.0f, 0.0f));
    }
    Vector3 aim = shootTarget ? shootTarget->Position() : auxTransform->Position();
    // From a launch distance of 135 the bike is dropped once fewer than 100 units remain, a little
    // over a quarter of the way in.
    if (glm::length(auxTransform->Position() - aim) < distanceToTarget / 1.35f) {
      SetRopeBallPose();
      if (manager.CharacterAnimator) manager.CharacterAnimator->GetRidOfBike(false);
    }
  }
  root->SetPosition(auxTransform->Position() + smoothOffset);
  // Eases towards the dragged offset by 10% of the gap at a step of 0.02, so an uneven drag does
  // not make the ball jump. The new value takes effect in the next step.
  smoothOffset = engine::Vec3::Lerp(smoothOffset, offset, Mathf::Clamp01(5.0f * dt));
  if (TouchedAnyPiece(b)) {
    float score = manager.StringCharacter ? manager.StringCharacter->CalculateBodyScore() : 1.0f;
    ExplodeCastle(b.center, score);
    reachedEnd = true;
    Show(flightSignal, false);
  }
}

// Spins the ball once the animator has actually reached the roll pose; before that the body is
// still in another shape and its bounds would not describe the ball.
void FinishCastleAttack::SpinStep(CharacterManager& manager, const engine::Bounds& b, float dt) {
  CharacterAnimator* animator = manager.CharacterAnimator.Get();
  engine::Animator* anim = animator ? animator->myAnimator.Get() : nullptr;
  if (!anim || !anim->GetCurrentAnimatorStateInfo(0).IsName("Roll Pose")) return;
  engine::Transform* root = manager.GetTransform();
  // The first spinning step fits the yarn collider to the measured ball and replaces the
  // provisional bounds, never going below 1.3 on a side. OnReset clears the flag so the next
  // attempt measures again.
  if (!settedUpCollider) {
    settedUpCollider = true;
    if (engine::SphereCollider* yarn = manager.bigYarnCollider.Get()) {
      yarn->SetCenter(root->InverseTransformPoint(b.center));
      yarn->SetRadius(0.25f * b.extents.y);
    }
    initialBounds = engine::Bounds(b.center, glm::max(b.Size(), Vector3(1.3f)));
  }
  // The turn is about the centre of the bounds, because turning about the character's own origin
  // would swing the ball in a circle. At full multiplier a step of 0.02 turns it by 16.
  root->RotateAround(b.center, root->Right(), 800.0f * dt * rotationMultiplier);
}

void FinishCastleAttack::OnUpdate() {
  // Drags made on the ramp are ignored; steering begins with the launch. The first touch alone
  // steers.
  if (!shouldShoot || !engine::Input::GetMouseButton(0)) return;
  const auto& touches = InputHelper::GetTouches();
  if (touches.empty()) return;
  offset =
      DragOffset(offset, touches.front().deltaPosition, screenSize, sensivity, AnalitycsManager::abTestValue);
}

// --- the castle ---

bool FinishCastleAttack::TouchedAnyPiece(const engine::Bounds& b) const {
  if (!castleManager) return false;
  // The ball is treated as a sphere whose radius is its largest half size.
  float r = std::max({b.extents.x, b.extents.y, b.extents.z});
  auto within = [&b](const engine::Bounds& box, float radius) {
    return glm::length(box.ClosestPoint(b.center) - b.center) <= radius;
  };
  for (const CastlePiece& piece : castleManager->piecesPool) {
    if (!piece.isInUse || piece.isDestroyed || !piece.transform() || !piece.meshRenderer) continue;
    // The distance to the piece's origin is a quick filter before the box test. With r at 1.5, the
    // origin must lie within 3 units and the nearest point of the box within 1.5.
    if (glm::length(piece.transform()->Position() - b.center) <= 2.0f * r &&
        within(piece.meshRenderer->GetBounds(), r))
      return true;
  }
  for (const PooledPart& part : castleManager->partsPool) {
    // A part whose unbroken mesh is switched off has been opened up, so just its pieces can be
    // touched.
    if (!part.gameObject() || !part.gameObject()->ActiveInHierarchy() || !part.meshRenderer ||
        !part.meshRenderer->Enabled())
      continue;
    if (within(part.meshRenderer->GetBounds(), r)) return true;
  }
  return false;
}

void FinishCastleAttack::ActivateBoostTargets() {
  int roll = Dice().Range(0, 100);
  int level = GameManager::level();
  int count = BoostTargetCount(level, roll);
  if (level == 0) return;
  // Works on a copy, since chosen entries are removed so that the same target cannot be placed
  // twice.
  std::vector<engine::Ref<engine::Transform>> candidates = multipliersTargets;
  std::vector<engine::Transform*> chosen;
  EnemyCastleBreaker* breaker = castleManager ? castleManager->CastleBreaker.Get() : nullptr;
  for (int k = 0; k < count && !candidates.empty(); ++k) {
    // Level 2 picks by position in the shrinking list. With three targets it takes the first, then
    // index 1 of the remaining two, which is the third; with two targets the index is held to 0
    // and it takes the second.
    int index = level == 2   ? std::min<int>(k, static_cast<int>(candidates.size()) - 1)
                : level == 1 ? 0
                             : Dice().Range(0, static_cast<int>(candidates.size()));
    engine::Transform* target = candidates[static_cast<size_t>(index)].Get();
    candidates.erase(candidates.begin() + index);
    if (!target) continue;
    Vector3 point = breaker ? breaker->GetBestShootPoint(k) : Vector3(0.0f);
    target->SetPosition(point);
    // A zero point means that too few rays met the castle, so the target is not shown.
    if (point != Vector3(0.0f)) target->GetGameObject()->SetActive(true);
    chosen.push_back(target);
  }
  // Two targets that overlap on the castle's face: the one further back is hidden.
  for (size_t i = 0; i < chosen.size(); ++i)
    for (size_t j = 0; j < chosen.size(); ++j) {
      if (i == j) continue;
      Vector3 a = chosen[i]->Position(), c = chosen[j]->Position();
      // Depth does not count here: two targets closer than 7 units in x and y overlap on screen
      // even if one lies far behind the other.
      if (XYDistance(a, c) < 7.0f) {
        (c.z > a.z ? chosen[j] : chosen[i])->GetGameObject()->SetActive(false);
        break;
      }
    }
  isTargetsActive = true;
}

void FinishCastleAttack::DeactivateBoostTargets() {
  // Hides every listed target, not just those chosen for this flight, so nothing needs to remember
  // the choice.
  for (auto& target : multipliersTargets)
    if (target) target->GetGameObject()->SetActive(false);
  isTargetsActive = false;
}

// Shows the player which target the ball would pass through, using the same IsAimedAt test that
// BoostedRadius applies on impact, so the tint and the bonus agree.
void FinishCastleAttack::UpdateBoostTargetTints(const Vector3& ball) {
  engine::Camera* camera = GameManager::agent ? GameManager::agent->mainCamera.Get() : nullptr;
  for (auto& target : multipliersTargets) {
    if (!target || !target->GetGameObject()->ActiveInHierarchy()) continue;
    TargetBooser* booster = target->GetGameObject()->GetComponent<TargetBooser>();
    auto* sprite = target->GetGameObject()->GetComponentInChildren<engine::SpriteRenderer>();
    if (booster && sprite) {
      engine::Color c = booster->originalColor;
      // A colour of (1, 0.5, 0.2, 0.5) becomes (0, 1, 0, 1) while aimed at. Starting from
      // originalColor each time keeps the doubling from building up.
      sprite->color = IsAimedAt(*target, ball) ? engine::Color(0.0f, c.g * 2.0f, 0.0f, c.a * 2.0f) : c;
    }
    if (camera) target->LookAt(camera->GetTransform()->Position());
  }
}

float FinishCastleAttack::BoostedRadius(float radiusPercent) const {
  const CastleModel* model = castleManager ? castleManager->currentCaslteModel.get() : nullptr;
  int e = model ? model->upgradesEfficiencyLevel : 0;
  UpgradeManager* up = UpgradeManager::agent.Get();
  int scale = up ? static_cast<int>(up->scaleLevel) : 1;
  int speed = up ? static_cast<int>(up->speedLevel) : 1;
  int force = up ? static_cast<int>(up->forceLevel) : 1;
  int group = AnalitycsManager::abTestValue;
  float r = ExplosionRadius(e, scale, speed, force, radiusPercent, group);
  // Boost targets and the bonus for castle level 0 belong to group 2; other groups stop at the
  // plain radius.
  if (group != 2) return r;
  CharacterManager* manager = characterManager();
  Vector3 ball = manager ? manager->GetTransform()->Position() : Vector3(0.0f);
  for (const auto& target : multipliersTargets) {
    if (!target || !target->GetGameObject()->ActiveInHierarchy() || !IsAimedAt(*target, ball)) continue;
    if (TargetBooser* booster = target->GetGameObject()->GetComponent<TargetBooser>())
      r *= booster->multiplier;
    // One target at most counts, the first in list order that is visible and aimed at. A radius of
    // 20 with a multiplier of 2 becomes 40, and 60 at castle level 0.
    break;
  }
  if (GameManager::CastlLevel() == 0) r *= 1.5f;
  return r;
}

// Passes group 0 whatever the player's real group, so the extra scale term is included and boost
// targets are not.
float FinishCastleAttack::GetCurrentPlayerExplosionRadius() const {
  const CastleModel* model = castleManager ? castleManager->currentCaslteModel.get() : nullptr;
  UpgradeManager* up = UpgradeManager::agent.Get();
  CharacterManager* manager = characterManager();
  float p = manager && manager->StringCharacter ? manager->StringCharacter->CalculateBodyScore() : 1.0f;
  return ExplosionRadius(model ? model->upgradesEfficiencyLevel : 0,
                         up ? static_cast<int>(up->scaleLevel) : 1, up ? static_cast<int>(up->speedLevel) : 1,
                         up ? static_cast<int>(up->forceLevel) : 1, p, 0);
}

void FinishCastleAttack::ExplodeCastle(const Vector3& contactPoint, float radiusPercent) {
  // Contact and the arc's end can both arrive for one flight. Without this guard the second would
  // overwrite damageDone and start the feedback again.
  if (exploded) return;
  exploded = true;
  ++explosionCount;
  if (FXManager::agent) FXManager::agent->SetSpeedLines(0.0f);
  if (castleBreakSFX) {
    castleBreakSFX->volume = Mathf::Clamp01(radiusPercent);
    castleBreakSFX->Play();
  }
  if (CameraMovement::agent) CameraMovement::agent->ShakeCamera();

  // Health is read right before and right after the trigger, so the difference is what this
  // explosion alone did. Saved damage from earlier attempts is already in the first reading.
  float before = castleManager ? castleManager->currentCastleHealth() : 1.0f;
  lastHealth = before;
  float radius = BoostedRadius(radiusPercent);
  if (explosionManager) {
    explosionManager->explosionRadius = radius;
    explosionManager->TriggerExplosion(contactPoint, Vector3(0.0f, 0.0f, 1.0f));
  }
  float after = castleManager ? castleManager->currentCastleHealth() : before;
  damageDone = before - after;
  engine::LogF("Siege: explosion radius ", radius, ", castle health ", before, " -> ", after, " at (",
               contactPoint.x, ", ", contactPoint.y, ", ", contactPoint.z, ")");
  if (damageDone > 0.0f) {
    if (HasFallen(after)) {
      if (castleManager && castleManager->CastleBreaker) castleManager->CastleBreaker->DestroyAllPieces();
      // Once the castle counts as fallen, the rest comes down too and all the health it had left
      // is credited: a castle at 0.6 yields 0.6, even if the blast itself left a little standing.
      damageDone = before;
      after = 0.0f;
    }
    tw::DelayedCall(1.5f, [this, before, after, contactPoint, radiusPercent] {
      HitFeedback(before, after, contactPoint, radiusPercent);
    }).SetTarget(this);
  } else {
    // The next screen is read from the bar, which may still show the castle that fell before this
    // one; a miss leaves the castle as it stands.
    if (healthBar) healthBar->SetValue(after);
    ShowNotification("MISSED THE TARGET...");
    tw::DelayedCall(1.0f, [this] { CheckNextScreenAfterCastleHit(); }).SetTarget(this);
  }
  if (CharacterManager* manager = characterManager()) manager->GetGameObject()->SetActive(false);
  Show(castleViewCamera, true);
}

// Runs the bar from the old health to the new, and pays out only when it arrives.
// CheckNextScreenAfterCastleHit reads the bar, so paying earlier could see a value from halfway
// through.
void FinishCastleAttack::HitFeedback(float before, float after, const Vector3& point, float radiusPercent) {
  if (healthBar) {
    healthBar->SetValue(before);
    tw::Value(healthBar.Get(), after, 1.0f).SetDelay(0.5f).SetTarget(this).OnComplete([this, point] {
      CollectHammers(point);
    });
  } else {
    CollectHammers(point);
  }
  auto play = [this](size_t i) {
    if (i < emojis.size() && emojis[i]) emojis[i]->Play(true);
  };
  if (HasFallen(after)) {
    play(4);
    return;
  }
  int k = EmojiIndex(damageDone);
  // Emoji 0 means damage below about 0.055. With a body score above 0.9 the ball was close to full
  // size, so the hint points at upgrades and not at the run.
  if (AnalitycsManager::abTestValue == 2 && k == 0 && radiusPercent > 0.9f)
    ShowNotification("BUY MORE UPGRADES!");
  play(static_cast<size_t>(k));
}

void FinishCastleAttack::CollectHammers(const Vector3& contactPoint) {
  int reward = HammerRewardFor(GameManager::CastlLevel(), damageDone);
  if (UIManager::agent) UIManager::agent->collectedHammers = reward;
  engine::ui::UIParticleImage* burst = hammerParticles.Get();
  // The last arrival decides the next screen; a burst that cannot fly (none authored, none
  // allowed in the air) lands at once, so a siege always ends and pays.
  if (!burst || burst->maxParticles <= 0) {
    engine::LogF("Siege: ", reward, " hammers credited");
    if (CurrencyManager::agent)
      CurrencyManager::agent->AddHammerOverTime(2.0f, reward);
    else
      CurrencyManager::SetHammerCount(CurrencyManager::HammerCount() + reward);
    tw::DelayedCall(0.0f, [this] { CheckNextScreenAfterCastleHit(); }).SetTarget(this);
    return;
  }
  burst->rateOverLifetime = static_cast<float>(reward);
  burst->duration = 0.5f;
  // The same burst object serves every siege. Listeners left from an earlier one would credit its
  // reward again.
  burst->onStarted.RemoveAllListeners();
  burst->onFirstArrived.RemoveAllListeners();
  burst->onEachArrived.RemoveAllListeners();
  burst->onLastArrived.RemoveAllListeners();
  burst->onStarted.AddListener([this, reward] {
    auto count = std::make_shared<int>(0);
    // Counts up to the reward in half a second and plays a pop at each tween update; the count
    // itself is not shown or paid.
    tw::To([count] { return *count; },
           [count](int v) {
             *count = v;
             AudioController::PlaySFX(SFX_Type::HammerPop);
           },
           reward, 0.5f)
        .From(0)
        .SetEase(tw::Ease::Linear)
        .SetTarget(this);
  });
  // The whole reward is credited at the first arrival, so the payout does not depend on how many
  // particles the burst manages to fly.
  burst->onFirstArrived.AddListener([reward] {
    engine::LogF("Siege: ", reward, " hammers credited");
    if (CurrencyManager::agent)
      CurrencyManager::agent->AddHammerOverTime(2.0f, reward);
    else
      CurrencyManager::SetHammerCount(CurrencyManager::HammerCount() + reward);
  });
  burst->onEachArrived.AddListener([] { AudioController::PlaySFX(SFX_Type::HammerReach); });
  // The burst may outlive this finish, so its callback holds a checked reference instead of a bare
  // pointer.
  engine::Ref<FinishCastleAttack> self(this);
  burst->onLastArrived.AddListener([self] {
    if (self) self->CheckNextScreenAfterCastleHit();
  });
  engine::Camera* camera = GameManager::agent ? GameManager::agent->mainCamera.Get() : nullptr;
  if (camera && burst->GetRectTransform()) {
    Vector3 screen = camera->WorldToScreenPoint(contactPoint);
    // The burst lives on the canvas, so the hit point is projected to the screen and its depth is
    // dropped.
    burst->GetTransform()->SetPosition(Vector3(screen.x, screen.y, 0.0f));
  }
  burst->GetGameObject()->SetActive(true);
  burst->Play();
}

// A castle still standing leads to the attack screen with upgrade offers, a fallen one to the raid
// and the next castle level. Without a bar, health is worked out from the reading before the hit
// and the damage.
void FinishCastleAttack::CheckNextScreenAfterCastleHit() {
  UIManager* ui = UIManager::agent.Get();
  // The bar shows the health after the hit (0 once the castle collapsed).
  float health = healthBar ? healthBar->Value() : lastHealth - damageDone;
  if (!HasFallen(health)) {
    if (ui) ui->SetScreen(ScreenType::CastleAttack, false);
    UpgradeManager* up = UpgradeManager::agent.Get();
    auto pulse = [this](engine::ui::Text* text, int level, float delay) {
      if (!text) return;
      // Each offer advertises five levels, so level 12 reads as 12 to 17.
      text->text =
          "LVL " + std::to_string(level) + " <color=green>></color> LVL " + std::to_string(level + 5);
      engine::Transform* parent = text->GetTransform()->Parent();
      engine::Transform* offer = parent ? parent->Parent() : nullptr;
      if (!offer) return;
      // The pulse loops without end, so the offer returns to its resting size first; otherwise a
      // repeat would start from wherever the last pulse stood.
      offer->SetLocalScale(Vector3(kOfferScale));
      tw::Scale(offer, 1.5f, 0.75f).SetDelay(delay).SetLoops(-1, tw::LoopType::Yoyo).SetTarget(this);
    };
    pulse(rv_force.Get(), up ? static_cast<int>(up->forceLevel) : 1, 0.0f);
    // The delay equals one half of the pulse, so this offer grows while the other shrinks.
    pulse(rv_scale.Get(), up ? static_cast<int>(up->scaleLevel) : 1, 0.75f);
    return;
  }
  if (ui) ui->SetScreen(ScreenType::CastleRaid, false);
  Show(raidViewCamera, true);
  Show(castlePlayerCanvas, false);
  if (islandLoot) islandLoot->Activate();
  PlayerPrefsUtility::SetEncryptedInt("CASTLE_LEVEL", GameManager::CastlLevel() + 1);
  // Without this the hits that felled the old castle would be replayed on its successor. The new
  // castle itself is built in OnReset, so the ruins remain for the raid.
  if (castleManager) castleManager->ResetCastleProgress();
  shouldRespawnCastle = true;
  engine::LogF("Siege: the castle fell; castle level ", GameManager::CastlLevel());
}

void FinishCastleAttack::ShowNotification(const std::string& text) {
  engine::GameObject* popup = buyUpgradesNotification.Get();
  if (!popup) return;
  engine::Transform* t = popup->GetTransform();
  popup->SetActive(true);
  t->SetLocalScale(Vector3(0.0f));
  if (auto* label = popup->GetComponentInChildren<engine::ui::Text>(true)) label->text = text;
  // Tweens of an earlier notice are stopped first, or its late shrink would hide the new one.
  tw::Kill(engine::tween::TweenId(t));
  tw::Scale(t, kNotificationScale, 1.0f).SetEase(tw::Ease::OutBack).SetTarget(t);
  // The notice pops in during the first second, pulses from 1 to 2.5, holds at the larger size,
  // then shrinks away from 4 to 4.25.
  tw::Scale(t, 1.2f * kNotificationScale, 0.5f).SetDelay(1.0f).SetLoops(3, tw::LoopType::Yoyo).SetTarget(t);
  engine::Ref<engine::GameObject> ref(popup);
  tw::Scale(t, 0.0f, 0.25f).SetDelay(4.0f).SetTarget(t).OnComplete([ref] {
    if (!ref) return;
    ref->SetActive(false);
    // Hidden first, then given back its resting size, so the restored scale is not seen.
    ref->GetTransform()->SetLocalScale(Vector3(kNotificationScale));
  });
}

// Readies the finish for another attempt. A castle that survived keeps its damage, because it is
// rebuilt only when shouldRespawnCastle was set by its fall.
void FinishCastleAttack::OnReset() {
  FinishHandler::OnReset();
  settedUpCollider = exploded = shouldShoot = reachedEnd = false;
  offset = smoothOffset = Vector3(0.0f);
  Show(flightSignal, false);
  Show(castleViewCamera, false);
  Show(raidViewCamera, false);
  Show(castlePlayerCanvas, true);
  if (UIManager::agent) UIManager::agent->collectedHammers = 0;
  if (islandLoot) islandLoot->Deactivate();
  if (shouldRespawnCastle) {
    shouldRespawnCastle = false;
    GetCastle();
  }
  // Left at its old value, this would make the next ramp treat all progress as lag until it passed
  // the last attempt's furthest point.
  lastPercent = 0.0f;
  if (islandLoot) islandLoot->OnReset();
}

}  // namespace game
