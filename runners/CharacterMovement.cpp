/*
 * Steers the runner across the road while a spline follower carries it forward, so the runner's
 * own transform holds just its offset from the follower. _Update gathers swipes into xMovement and
 * watches for falls; _FixedUpdate spends xMovement on sideways movement, then sets the follower's
 * speed and the rotation. The follower's percent falls from 1 towards 0 during a run, so
 * subtracting from it means going further. A jump splits into a vertical launch of the body and a
 * tween of that percent. A swing runs through Swing, StartSwinging and EndSwing, which share
 * hangPoint, the rope length and two flags.
 */
#include "runners/CharacterMovement.h"

#include <algorithm>
#include <cmath>

#include "core/AudioController.h"
#include "core/CameraMan.h"
#include "core/FXManager.h"
#include "core/GameManager.h"
#include "core/LevelManager.h"
#include "economy/UpgradeManager.h"
#include "platform/core/Log.h"
#include "platform/core/PlayerPrefs.h"
#include "platform/core/Project.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Material.h"
#include "platform/render/Shader.h"
#include "platform/services/Trajectory.h"
#include "platform/tween/Shortcuts.h"
#include "platform/tween/Tween.h"
#include "rope/StringCharacter.h"
#include "rope/StringEmitter.h"
#include "rope/StringPart.h"
#include "runners/CharacterAnimator.h"
#include "runners/CharacterGravity.h"
#include "runners/CharacterManager.h"
#include "runners/FollowerTweens.h"
#include "runners/InputHelper.h"
#include "runners/PowerUpsController.h"
#include "runners/StringMotocycle.h"
#include "services/AnalitycsManager.h"
#include "ui/UIManager.h"

namespace game {

namespace tw = engine::tween;
using engine::Mathf::Clamp01;
using engine::Mathf::InverseLerp;
using engine::Mathf::Lerp;

namespace {
// Rotation frozen only: how the runner stands while it runs on foot.
constexpr auto kRunningConstraints = engine::RigidbodyConstraints::FreezeRotation;
// The shortest flight: a pad touched exactly at its point would otherwise divide by zero.
constexpr float kMinimumJumpTime = 0.05f;

// Level 1 gives 0, level 50 gives 49 / 99, about 0.49, and level 100 or more gives 1. The physics
// step turns this into as much as 10 extra units of riding speed.
float SpeedLevelFactor() {
  int level = UpgradeManager::agent ? UpgradeManager::agent->speedLevel : 1;
  return Clamp01(std::max(0.0f, (level - 1) / 99.0f));
}
}  // namespace

// The property id is looked up on the first call and kept, so frames in fever do not repeat the
// lookup by name.
int CharacterMovement::Offset() {
  static const int id = engine::Shader::PropertyToID("_Offset");
  return id;
}

void CharacterMovement::Describe(engine::Fields<CharacterMovement>& f) {
  f.Field("fakeGround", &CharacterMovement::fakeGround)
      .Field("sensivity", &CharacterMovement::sensivity)
      .Field("movementDamp", &CharacterMovement::movementDamp)
      .Field("follower", &CharacterMovement::follower)
      .Field("speedlaneBoost", &CharacterMovement::speedlaneBoost);
  f.Method("StartSwinging", &CharacterMovement::StartSwinging);
}

void CharacterMovement::Start() {
  Calibrate();
  wallsLayerMask = engine::LayerMask::GetMask({"Split Wall", "Ramp"});
}

// Takes the longer side, so a swipe of the same pixel length steers equally in portrait and
// landscape.
void CharacterMovement::Calibrate() {
  engine::Vector2Int size = engine::input::ScreenSize();
  screenSize = static_cast<float>(std::max(size.x, size.y));
}

CharacterManager* CharacterMovement::Manager() const {
  return GetComponent<CharacterManager>();
}
CharacterGravity* CharacterMovement::Gravity() const {
  return GetComponent<CharacterGravity>();
}

// Without a gravity component the runner counts as grounded, so it gathers no air time and cannot
// die by falling.
bool CharacterMovement::isGrounded() {
  CharacterGravity* g = Gravity();
  return g ? g->isGrounded() : true;
}

void CharacterMovement::SetFollowSpeed(float speed) {
  if (follower) follower->followSpeed = speed;
}
float CharacterMovement::FollowSpeed() const {
  return follower ? follower->followSpeed : 0.0f;
}

// Layer 1 is the second layer, so the weight is set only when the animator has more than one.
// Layer1Weight reads 0 in the same case, which keeps the blends built on the pair harmless.
void CharacterMovement::SetLayer1Weight(float weight) {
  CharacterManager* m = Manager();
  engine::Animator* a = m && m->CharacterAnimator ? m->CharacterAnimator->myAnimator.Get() : nullptr;
  if (a && a->LayerCount() > 1) a->SetLayerWeight(1, weight);
}

float CharacterMovement::Layer1Weight() const {
  CharacterManager* m = Manager();
  engine::Animator* a = m && m->CharacterAnimator ? m->CharacterAnimator->myAnimator.Get() : nullptr;
  return a && a->LayerCount() > 1 ? a->GetLayerWeight(1) : 0.0f;
}

// Fades the boost by a share of what is left: with a step of 0.02 s, a boost of 10 is down to
// about 7 after one second.
void CharacterMovement::DecaySpeedlaneBoost(float dt) {
  speedlaneBoost = Lerp(speedlaneBoost, 0.0f, 0.35f * dt);
}

bool CharacterMovement::PrimaryPointerDown() const {
  return engine::Input::TouchCount() > 0;
}

// Keeps a margin of 0.1 inside each limit: with limits of -2.7 and 2.7 it holds between -2.6 and
// 2.6. The riding tilt uses it to straighten up at the edges.
bool CharacterMovement::IsInRange() const {
  float x = GetTransform()->LocalPosition().x;
  return x < maxX - 0.1f && x > minX + 0.1f;
}

// ---------------------------------------------------------------- frame step

void CharacterMovement::_Update() {
  CharacterManager* manager = Manager();
  if (!manager || !manager->isPlaying) return;
  const float dt = engine::Time::DeltaTime();

  if (PrimaryPointerDown() && canMove) {
    const auto& touches = InputHelper::GetTouches();
    // Only the first touch steers. A zero screen size is refused because the next line divides by
    // it.
    if (!touches.empty() && touches[0].phase == engine::TouchPhase::Moved && screenSize > 0.0f) {
      // Swipes add up between physics steps. On a screen 1920 long, a move of 96 pixels adds 0.05
      // times sensivity.
      xMovement += touches[0].deltaPosition.x / screenSize * sensivity;
      xMovement = engine::Mathf::Clamp(xMovement, -movementDamp, movementDamp);
    }
  }

  bool grounded = isGrounded();
  CharacterAnimator* animator = manager->CharacterAnimator.Get();
  if (!grounded) {
    // Never reset: a run's air time only adds up (rolls start after the first quarter second).
    inAirTime += dt;
    if (inAirTime > 0.25f && animator) animator->isRolling = true;
    GameManager* gm = GameManager::agent.Get();
    bool finishActive = gm && gm->isFinish;
    // A fall kills once the runner is more than 0.8 below its parent's origin, but not from the
    // start of a swing until its end, nor after the finish. Die clears isPlaying, so this cannot
    // fire again on the next frame.
    if (!startedSwing && !manager->isGameOver && manager->isPlaying && !finishActive &&
        GetTransform()->LocalPosition().y < -0.8f) {
      manager->Die(true);
      deadByFall = true;
    }
  }

  if (isOnBike) {
    if (!manager->pauseRunning) {
      // Unscaled time keeps slow motion from delaying the wheelie.
      onMotoTime += engine::Time::UnscaledDeltaTime();
      if (onMotoTime >= 0.01f && animator) animator->DoAWheelie();
    }
    // 0.5 is the middle of the tilt range. The doubled xMovement reaches full tilt at half of
    // movementDamp: with a damp of 10, an xMovement of 2.5 gives 0.75. At the road's edge the
    // target stays in the middle and is approached faster.
    float target = 0.5f;
    float rate = 25.0f;
    if (IsInRange()) {
      target = InverseLerp(-movementDamp, movementDamp, 2.0f * xMovement);
      rate = 15.0f;
    }
    // The clamp stops a long frame from overshooting: 25 * 0.05 would be 1.25.
    tilt = Lerp(tilt, target, Clamp01(rate * dt));
    if (animator) animator->SetMotocycleTilt(tilt);
  }

  LogRunProgress(engine::Time::UnscaledDeltaTime());
  if (animator) animator->SetGrounded(grounded);
  // The percent counts down, so 0.75 left shows as a quarter done.
  if (UIManager::agent && follower)
    UIManager::agent->SetSlider(SliderType::LevelSlider, 1.0f - static_cast<float>(follower->Percent()));
  if (manager->PowerUpsController && manager->PowerUpsController->isFever && manager->characterMaterial) {
    engine::Vector3 p = GetTransform()->Position();
    manager->characterMaterial->SetVector(Offset(), engine::Vector4(-p.x, -p.y, 0.0f, 0.0f));
  }
}

void CharacterMovement::LogRunProgress(float unscaledDt) {
  progressLogWait_ += unscaledDt;
  // While there is no follower or spline the wait keeps growing, so the first log after one
  // appears may be followed by more on the next frames.
  if (progressLogWait_ < 1.0f || !follower || !follower->spline) return;
  // Takes off one second instead of zeroing, so a wait of 1.25 carries 0.25 over and the log does
  // not drift.
  progressLogWait_ -= 1.0f;
  // Distance from the start: a percent of 0.75 on a track of 200 units gives 50.
  double along = (1.0 - follower->Percent()) * follower->spline->CalculateLength();
  engine::LogF("Run: ", std::round(along * 100.0) / 100.0, " units along the track at ",
               std::round(engine::Time::UnscaledTime() * 100.0f) / 100.0f, " s real, ",
               std::round(engine::Time::Time() * 100.0f) / 100.0f, " s game");
}

// ---------------------------------------------------------------- physics step

void CharacterMovement::_FixedUpdate() {
  CharacterManager* manager = Manager();
  GameManager* gm = GameManager::agent.Get();
  if (!manager || manager->isGameOver || !manager->isPlaying || (gm && gm->isFinish)) return;
  const float dt = engine::Time::FixedDeltaTime();

  // The move comes first, so the rope is drawn to the runner's new place and the rotation uses
  // what is left of xMovement.
  MoveCharacter(false);
  RedrawSwingRope();

  bool fever = manager->PowerUpsController && manager->PowerUpsController->isFever;
  // A pause wins over every other speed rule, then fever, then running on foot or riding. Both
  // riding cases blend slowly towards their target; fever on foot pulls to 15 much faster.
  if (manager->pauseRunning) {
    SetFollowSpeed(0.0f);
  } else if (fever) {
    if (isOnBike) {
      SetFollowSpeed(Lerp(FollowSpeed(), speedlaneBoost + 26.0f, 2.0f * dt));
      DecaySpeedlaneBoost(dt);
    } else {
      SetFollowSpeed(Lerp(FollowSpeed(), 15.0f, 15.0f * dt));
    }
    SetLayer1Weight(Lerp(Layer1Weight(), 0.0f, 4.0f * dt));
    if (FXManager* fx = FXManager::agent.Get()) fx->SetSpeedLines(20.0f);
  } else if (!isOnBike) {
    // This also sets the running speed, through UpdateFollowerSpeed, so it must run on each step
    // on foot.
    CheckForSlidingZone();
  } else {
    // With no boost left, a rider at speed level 100 heads for 36 and one at level 1 for 26. The
    // level does not count during fever.
    SetFollowSpeed(Lerp(FollowSpeed(), speedlaneBoost + 26.0f + 10.0f * SpeedLevelFactor(), 2.0f * dt));
    DecaySpeedlaneBoost(dt);
  }

  // A zero vector skips the absolute turn, leaving only the lean that follows steering.
  UpdateRotation(engine::Vec3::zero);
}

void CharacterMovement::OnStartPlaying() {
  int speedLevel = engine::PlayerPrefs::GetInt("SPEED_LVL", 1);
  // The bonus grows to one unit at level 40 and stays there: level 1 gives 10.415 and level 40
  // gives 11.39.
  _initialSpeed = 10.39f + Clamp01(speedLevel / 40.0f);
  canMove = true;
}

// With setZPosition false, the local z is held at zero and a grounded runner is kept from sinking
// below the track. Passing true leaves both alone.
void CharacterMovement::MoveCharacter(bool setZPosition) {
  CharacterManager* manager = Manager();
  engine::Transform* t = GetTransform();
  const float step = engine::Time::FixedDeltaTime();
  bool paused = manager && manager->pauseRunning;

  if (setZPosition || !paused) {
    float x = t->LocalPosition().x;
    // With a step of 0.02 s each step removes 30 percent, so 10 becomes 7. A runner more than 0.2
    // outside its limits loses all sideways movement at once. A pause skips this decay but not the
    // move below.
    if (x > minX - 0.2f && x < maxX + 0.2f)
      xMovement = Lerp(xMovement, 0.0f, Clamp01(15.0f * step));
    else
      xMovement = 0.0f;
  }
  // Moves along the runner's own right, which also shifts local z when it is turned. The z reset
  // below removes that shift, so only the follower brings the runner forward.
  t->Translate(engine::Vector3(xMovement * 1.5f * step, 0.0f, 0.0f), engine::Space::Self);

  engine::Vector3 local = t->LocalPosition();
  local.x = engine::Mathf::Clamp(local.x, minX, maxX);
  if (!setZPosition) local.z = 0.0f;
  t->SetLocalPosition(local);
  // The track point is brought into the parent's space to compare with local y. Only a grounded
  // runner is lifted, so one off the road can still fall.
  if (isGrounded() && !isSwinging && !setZPosition && follower) {
    engine::Transform* parent = t->Parent();
    engine::Vector3 sample = follower->Result().position;
    if (parent) sample = parent->InverseTransformPoint(sample);
    // A grown figure may sink deeper into the road, by a tenth of a unit at full growth.
    float growth = manager && manager->StringCharacter ? manager->StringCharacter->ScaleLevel() : 0.0f;
    local.y = std::max(local.y, sample.y - (0.2f + 0.1f * growth));
    t->SetLocalPosition(local);
  }
  // The walls are looked for from where the runner ends up, never from where the step's sideways
  // move would have put it: a hard swipe carries it up to a unit a step, past a wall half a unit
  // away, and rays cast from beyond the wall would find the road on the far side of it.
  CheckForWalls();
}

void CharacterMovement::CheckForWalls() {
  engine::Transform* t = GetTransform();
  if (isSwinging) {
    // A zero rope length would divide by zero below, so the old limits are kept.
    if (!hangPoint || swingRopeLenght <= 0.0f) return;
    float d = std::fabs(t->Position().z - hangPoint->Position().z);
    // The limits widen as the runner nears the hang point along z. With a rope of 8 and a distance
    // of 2, k is 0.75 and the limits are 10.5 each way; level with the point they are 13.
    float k = (swingRopeLenght - d) / swingRopeLenght;
    maxX = 10.0f * k + 3.0f;
    minX = -10.0f * k - 3.0f;
    return;
  }
  engine::Vector3 origin = t->Position() + engine::Vector3(0.0f, 0.5f, 0.0f);
  // Uses the follower's right because the runner's own swings round as it steers, which would aim
  // the rays along the road.
  engine::Vector3 axis = follower ? follower->GetTransform()->Right() : t->Right();
  axis = engine::Vec3::Magnitude(axis) > 1e-5f ? engine::Vec3::Normalized(axis) : engine::Vec3::zero;
  engine::Transform* parent = t->Parent();
  auto toParentX = [parent](const engine::Vector3& p) {
    return parent ? parent->InverseTransformPoint(p).x : p.x;
  };

  // Both rays share this slot, so maxX must be taken from it before the second ray overwrites it.
  engine::RaycastHit& hit = wallHits[0];
  // Limits are in the parent's space, where MoveCharacter clamps local x. Half a unit is kept free
  // for the body: a wall at 2.0 gives a limit of 1.5. With no wall within 20 units, the limit is
  // 2.7.
  if (engine::Physics::Raycast(origin, axis, hit, 20.0f, wallsLayerMask))
    maxX = toParentX(hit.point) - 0.5f;
  else
    maxX = 2.7f;
  if (engine::Physics::Raycast(origin, -axis, hit, 20.0f, wallsLayerMask))
    minX = toParentX(hit.point) + 0.5f;
  else
    minX = -2.7f;
}

void CharacterMovement::UpdateRotation(const engine::Vector3& forwardVector) {
  CharacterManager* manager = Manager();
  engine::Transform* t = GetTransform();
  const float step = engine::Time::FixedDeltaTime();
  if (isSwinging) {
    if (!hangPoint) return;
    engine::Vector3 up = hangPoint->Position() - t->Position();
    t->SetUp(up);
    // Puts the runner exactly one rope length below the hang point, along the up direction just
    // set. This must come before the next line, which eases the rotation away from that direction.
    t->SetPosition(hangPoint->Position() - engine::Vec3::Normalized(t->Up()) * swingRopeLenght);
    t->SetLocalRotation(engine::Quat::Slerp(t->LocalRotation(), engine::Quat::Identity(), 10.0f * step));
    return;
  }
  if (!manager || !manager->isPlaying) return;
  // A zero vector has no direction to look along, so it leaves the rotation to the lean below.
  if (engine::Vec3::SqrMagnitude(forwardVector) >= 1e-10f)
    t->SetRotation(engine::Quat::LookRotation(forwardVector));
  float k = (isSlideing || isOnBike) ? 1.0f : 2.5f;
  // The fixed 16 ahead limits the turn. An xMovement of 4 turns a runner on foot by about 32
  // degrees, from 10 over 16, but a sliding or riding one by about 14, from 4 over 16.
  engine::Quaternion look = engine::Quat::LookRotation(engine::Vector3(k * xMovement, 0.0f, 16.0f));
  t->SetLocalRotation(engine::Quat::Slerp(t->LocalRotation(), look, 10.0f * step));
}

void CharacterMovement::CheckForSlidingZone() {
  CharacterManager* manager = Manager();
  CharacterAnimator* animator = manager ? manager->CharacterAnimator.Get() : nullptr;
  // A forward y below -0.2 means pitched down by more than about 11.5 degrees. The pose is set
  // only when that changes, and isSlideing must be settled before UpdateFollowerSpeed reads it.
  float y = GetTransform()->Forward().y;
  if (y < -0.2f && !isSlideing) {
    if (animator) animator->SetSlideingPose(true);
    isSlideing = true;
  } else if (y >= -0.2f && isSlideing) {
    if (animator) animator->SetSlideingPose(false);
    isSlideing = false;
  }
  UpdateFollowerSpeed();
}

void CharacterMovement::UpdateFollowerSpeed() {
  CharacterManager* manager = Manager();
  if (!manager) return;
  const float dt = engine::Time::FixedDeltaTime();
  CharacterAnimator* animator = manager->CharacterAnimator.Get();
  engine::Animator* anim = animator ? animator->myAnimator.Get() : nullptr;
  StringCharacter* figure = manager->StringCharacter.Get();
  float maxScale = figure ? figure->maxScaleReachingTime : 0.0f;
  // Reaches 1 at two thirds of maxScaleReachingTime: with a value of 3, a scale of 2 is enough.
  // The zero test avoids an empty range and also covers a missing figure, whose scale must not be
  // read.
  float s = maxScale != 0.0f ? InverseLerp(0.0f, maxScale / 1.5f, figure->scale) : 0.0f;
  bool rolling = animator && animator->isRolling;
  int ab = AnalitycsManager::abTestValue;

  bool held = PrimaryPointerDown() || rolling;
  // With a test value of 1 the runner moves only while a finger is down or it is rolling. With
  // other values it runs by itself.
  bool mayRun = held || ab != 1;
  if (mayRun) shouldStopSmooth = false;
  bool grounded = isGrounded();

  // In the air or during a swing the speed is set even with no finger down, so the runner does not
  // stall there.
  if ((mayRun && !isSlideing) || isSwinging || !grounded || startedSwing) {
    smoothStart = Lerp(smoothStart, 1.0f, Clamp01(4.0f * dt));
    // With s at 0.5, an initial speed of 10.4, no damage and the start ramp complete, the speed is
    // 11.9. Sideways movement slows it only above 10: an xMovement of 20 halves it, and the
    // divisor stops at 5.
    float speed = smoothStart * (3.0f * s + _initialSpeed - damage) /
                  engine::Mathf::Clamp(std::fabs(xMovement) / 10.0f, 1.0f, 5.0f);
    if (ab == 1 && rolling) speed /= 1.5f;
    SetFollowSpeed(speed);
    SetLayer1Weight(Lerp(Layer1Weight(), 0.0f, Clamp01(4.0f * dt)));
  } else if ((mayRun || isSlideing) && !isOnBike && grounded) {
    // A grounded slide ends up here. Its speed is left alone, because the last line of the method
    // blends it.
    SetLayer1Weight(Lerp(Layer1Weight(), 0.0f, Clamp01(4.0f * dt)));
  } else {
    SetFollowSpeed(Lerp(FollowSpeed(), 0.0f, Clamp01(10.0f * dt)));
    SetLayer1Weight(Lerp(Layer1Weight(), 1.0f, Clamp01(10.0f * dt)));
    bool injured = anim && (anim->GetBool("No Legs") || anim->GetBool("One Leg Injuried"));
    // shouldStopSmooth lets the stopping animation play once per stop, until running is allowed
    // again. Slow runners and those with leg injuries do without it.
    if (!injured && !shouldStopSmooth && FollowSpeed() > 5.0f) {
      shouldStopSmooth = true;
      if (anim && anim->LayerCount() > 1) anim->Play("def", 1);
    }
    // The next start ramps up from zero again.
    smoothStart = 0.0f;
  }

  // Comes after the branches so it blends from whatever speed they left, towards 18 for a small
  // figure and 23 for a full one.
  if (isSlideing) SetFollowSpeed(Lerp(FollowSpeed(), 18.0f + 5.0f * s, Clamp01(2.0f * dt)));
}

void CharacterMovement::PauseRunning() {
  if (CharacterManager* m = Manager()) m->pauseRunning = true;
}

// Gives the follower a speed at once, as the pause held it at zero. A rider jumps to 24 plus the
// boost and the physics step carries on from there.
void CharacterMovement::UnpauseRunning() {
  CharacterManager* manager = Manager();
  if (!manager) return;
  const float dt = engine::Time::FixedDeltaTime();
  bool fever = manager->PowerUpsController && manager->PowerUpsController->isFever;
  if (fever && isOnBike) {
    SetFollowSpeed(speedlaneBoost + 24.0f);
    DecaySpeedlaneBoost(dt);
  } else if (fever) {
    SetFollowSpeed(Lerp(FollowSpeed(), 15.0f, Clamp01(15.0f * dt)));
  } else if (isOnBike) {
    if (FXManager* fx = FXManager::agent.Get()) fx->SetSpeedLines(1.0f + Clamp01(speedlaneBoost / 16.0f));
    SetFollowSpeed(speedlaneBoost + 24.0f);
    DecaySpeedlaneBoost(dt);
    engine::Vector3 p = GetTransform()->LocalPosition();
    // A rider that sank below its parent's origin is lifted back to it before moving on.
    if (p.y < 0.0f) GetTransform()->SetLocalPosition(engine::Vector3(p.x, 0.0f, p.z));
  } else {
    CheckForSlidingZone();
  }
  manager->pauseRunning = false;
}

void CharacterMovement::OnDie() {
  SetFollowSpeed(0.0f);
}

// canMove stays off until OnStartPlaying, and xMovement is cleared, so an old swipe cannot push
// the runner at the next start.
void CharacterMovement::OnReset() {
  SetLayer1Weight(0.0f);
  isOnBike = deadByFall = canMove = false;
  if (follower) {
    follower->SetEnabled(true);
    follower->followSpeed = 0.0f;
  }
  if (fakeGround) fakeGround->SetActive(true);
  xMovement = 0.0f;
}

// ---------------------------------------------------------------- launches and swings

void CharacterMovement::TweenPercent(double to, float duration) {
  if (follower) TweenFollowerPercent(follower, static_cast<float>(to), duration);
}

void CharacterMovement::RootMotionAfter(float delay) {
  // The callback holds a reference it can test, as the runner may be gone when the delay ends.
  // Riding is also checked at that moment, so mounting in between cancels the change.
  engine::Ref<CharacterMovement> self(this);
  tw::DelayedCall(delay, [self] {
    if (!self || self->isOnBike) return;
    CharacterManager* m = self->Manager();
    if (m && m->CharacterAnimator) m->CharacterAnimator->ApplyRootMotion(true);
  }).SetUpdate(tw::UpdateType::Fixed, true);
}

namespace {
engine::Launcher* FindLauncher(engine::GameObject* g) {
  return g->GetComponent<engine::Launcher>();
}

// Flights are measured from the collider's centre when there is one, which changes the height the
// launch must cover.
engine::Vector3 LaunchPoint(CharacterManager* manager, engine::Transform* t) {
  if (manager && manager->characterCollider) return manager->characterCollider->GetBounds().center;
  return t->Position();
}
}  // namespace

void CharacterMovement::PropulsateAt(const engine::Vector3& position, float targetPercent, float time) {
  engine::Launcher* launcher = FindLauncher(GetGameObject());
  if (!launcher || !follower || !follower->spline) return;
  CharacterManager* manager = Manager();
  AudioController::PlaySFX(SFX_Type::Jump);
  if (!isOnBike && manager && manager->CharacterAnimator) manager->CharacterAnimator->SetJumpPose();
  if (time <= 0.0f) time = kMinimumJumpTime;
  // Only the vertical part of the launch is kept; the follower's tween covers the ground.
  float vy = engine::Trajectory::LaunchVelocity(LaunchPoint(manager, GetTransform()), position, time,
                                                engine::Physics::Gravity())
                 .y;
  launcher->Launch(engine::Vector3(0.0f, vy, 0.0f));
  double length = follower->spline->CalculateLength();
  // Aims half a unit past the given percent: on a track of 100 units, 0.6 becomes 0.595. The tween
  // takes 0.85 of the flight time, so a 2 s flight has the follower there after 1.7 s.
  double target = length > 0.0 ? targetPercent - 0.5 / length : targetPercent;
  TweenPercent(target, 0.85f * time);
  RootMotionAfter(0.85f * time);
}

void CharacterMovement::PropulsateForward(float forwardDistance, float time) {
  engine::Launcher* launcher = FindLauncher(GetGameObject());
  if (!launcher || !follower || !follower->spline) return;
  CharacterManager* manager = Manager();
  AudioController::PlaySFX(SFX_Type::Jump);
  if (manager && manager->CharacterAnimator) manager->CharacterAnimator->ApplyRootMotion(false);
  if (time <= 0.0f) time = kMinimumJumpTime;
  double length = follower->spline->CalculateLength();
  // The length is a divisor below, so an empty track stops here without a launch.
  if (length <= 0.0) return;
  double q = follower->Percent() - forwardDistance / length;
  // From 0.5 on a track of 200 units, a distance of 20 gives 0.4, and the extra 1.5 units make it
  // 0.3925. A jump that would pass the end stops at 0.
  double target = q < 0.0 ? 0.0 : q - 1.5 / length;
  engine::Vector3 landing = follower->spline->EvaluatePosition(target);
  TweenPercent(target, 0.85f * time);
  // The body is timed to the same 0.85 share as the follower's tween, unlike in PropulsateAt, so
  // both arrive together.
  float vy = engine::Trajectory::LaunchVelocity(LaunchPoint(manager, GetTransform()), landing, 0.85f * time,
                                                engine::Physics::Gravity())
                 .y;
  launcher->Launch(engine::Vector3(0.0f, vy, 0.0f));
  RootMotionAfter(0.85f * time);
}

void CharacterMovement::Swing(float landPoint, float swingTime_, engine::Transform* hangP) {
  // A second call during a swing is ignored, which keeps the rope length and landing point of the
  // one under way.
  if (startedSwing || !hangP) return;
  CharacterManager* manager = Manager();
  // A rider swings without the vehicle, which is sent ahead to wait near the landing point.
  if (isOnBike && manager) {
    if (manager->CharacterAnimator) manager->CharacterAnimator->GetRidOfBike(false);
    StringMotocycle* vehicle = manager->StringMotocycle.Get();
    if (vehicle && follower && follower->spline) {
      double length = follower->spline->CalculateLength();
      // The vehicle waits 3.5 units past the landing: on a track of 350 units, 0.3 becomes 0.29.
      double along = length > 0.0 ? landPoint - 3.5 / length : landPoint;
      engine::SplineSample s = follower->spline->Evaluate(along);
      engine::Vector3 target = s.position;
      engine::RaycastHit hit;
      // The ray starts 100 above the track point and ends at it, so it finds ground at or above
      // the spline. With no hit, the spline point itself is used.
      if (engine::Physics::Raycast(s.position + engine::Vector3(0, 100, 0), engine::Vec3::down, hit, 100.0f,
                                   engine::LayerMask::GetMask({"Ground"})))
        target = hit.point;
      // Gives a steady 30 units per second: 60 units take 2 s.
      float seconds = engine::Vec3::Distance(vehicle->GetTransform()->Position(), target) / 30.0f;
      tw::Move(vehicle->GetTransform(), target, seconds).SetEase(tw::Ease::Linear);
      engine::Vector3 euler = engine::Quat::ToEuler(s.rotation);
      vehicle->GetTransform()->SetEulerAngles(engine::Vector3(euler.x, euler.y - 90.0f, euler.z));
    }
    wasOnBike = true;
  }
  hangPoint.Reset(hangP);
  swingLandPoint = landPoint;
  swingTime = swingTime_;
  // Set before the swing itself begins, so leaving the road on the way to it does not count as a
  // fatal fall.
  startedSwing = true;
  if (CameraMan::agent) CameraMan::agent->SetCamera(ActionCameraType::SwingCamera, true);
  if (manager && manager->CharacterAnimator) manager->CharacterAnimator->SetSwingingPose();
  // This length then stays fixed: UpdateRotation holds the runner at it and CheckForWalls scales
  // the side limits by it.
  swingRopeLenght = engine::Vec3::Distance(GetTransform()->Position(), hangP->Position());
}

void CharacterMovement::StartSwinging() {
  CharacterManager* manager = Manager();
  if (!hangPoint || !follower) return;
  // Freezing x keeps physics from pushing the body sideways during the swing; EndSwing frees it
  // again.
  if (manager && manager->myRigidbody)
    manager->myRigidbody->SetConstraints(engine::RigidbodyConstraints::FreezeRotation |
                                         engine::RigidbodyConstraints::FreezePositionX);
  float from = static_cast<float>(follower->Percent());
  startedSwing = true;

  engine::Ref<engine::Transform> t(GetTransform());
  engine::Ref<engine::Transform> hang = hangPoint;
  engine::Vector3 upFrom = t->Up();
  engine::Vector3 upTo = hang->Position() - t->Position();
  tw::To([upFrom] { return upFrom; },
         [t](engine::Vector3 up) {
           if (t) t->SetUp(up);
         },
         upTo, 0.2f)
      .SetTarget(t.Get());

  engine::Ref<CharacterMovement> self(this);
  tw::DelayedCall(0.2f, [self, from] {
    if (!self || !self->follower) return;
    // The follower may have moved on during the 0.2 s turn, so it is put back for the swing to
    // start from the saved percent.
    if (self->follower->Percent() != from) self->follower->SetPercent(from);
    TweenFollowerPercent(self->follower, self->swingLandPoint, self->swingTime)
        .OnUpdate([self] {
          if (!self) return;
          // Set here, not in Swing, so UpdateRotation starts holding the runner at rope length
          // only after the turn towards the hang point is over.
          self->isSwinging = true;
          if (CharacterGravity* g = self->Gravity()) g->isSwinging = true;
          if (FXManager* fx = FXManager::agent.Get()) fx->SetSpeedLines(2.0f);
          self->RedrawSwingRope();
        })
        .SetId(tw::TweenId("Swinging"))
        .OnComplete([self] {
          if (self) self->EndSwing();
        });
  });
}

void CharacterMovement::EndSwing() {
  CharacterManager* manager = Manager();
  // A dead runner must not get its speed back. This runs while isSwinging is still set, so on foot
  // and outside fever the running speed applies even with no finger down.
  if (manager && !manager->isGameOver) UnpauseRunning();
  if (CameraMan::agent) CameraMan::agent->SetCamera(ActionCameraType::SwingCamera, false);
  isSwinging = false;
  if (CharacterGravity* g = Gravity()) g->isSwinging = false;
  if (!isOnBike && manager && manager->myRigidbody) manager->myRigidbody->SetConstraints(kRunningConstraints);
  CharacterAnimator* animator = manager ? manager->CharacterAnimator.Get() : nullptr;
  // Remounts only a rider that Swing took off its vehicle. The flag is cleared first, so it serves
  // for one swing.
  if (wasOnBike) {
    wasOnBike = false;
    if (animator) animator->GetOnBike();
  }
  // From here on falls can kill again and a new swing is accepted.
  startedSwing = false;
  if (FXManager* fx = FXManager::agent.Get()) fx->SetSpeedLines(0.0f);
  if (animator) animator->SwingEndedEvent();
  if (StringPart* limb = SwingRopeLimb(manager)) limb->ReleaseSwingRope();
}

// Called from both the physics step and the swing tween's updates, so the rope follows whichever
// of them moved the runner last.
void CharacterMovement::RedrawSwingRope() {
  // Only a thrown rope is drawn: the forearm's emitter may be drawing an ordinary trail instead.
  StringPart* limb = SwingRopeLimb(Manager());
  if (limb && limb->isSwingRope && limb->stringEmitter) limb->stringEmitter->SwingRopeUpdate();
}

}  // namespace game
