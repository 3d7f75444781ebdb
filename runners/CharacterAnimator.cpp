/*
 * Turns game state into animator parameters and carries out what goes with a change of state:
 * mounting, falling off, the wheelie, the shine and the swing rope. UpdateAnimation takes in the
 * state of the limbs and can itself end a ride through GetRidOfBike, which reverses the camera,
 * body constraints and root motion set by GetOnBike. In a swing, SetSwingingPose starts the clip,
 * ThrowSwingRope makes the rope and SwingEndedEvent leads into the roll. The flags that limit the
 * wheelie and the rope to one go are cleared by OnReset.
 */
#include "runners/CharacterAnimator.h"

#include <memory>
#include <vector>

#include "core/AudioController.h"
#include "core/CameraMan.h"
#include "core/FXManager.h"
#include "platform/core/Log.h"
#include "platform/render/Material.h"
#include "platform/tween/Tween.h"
#include "rope/LimbState.h"
#include "rope/ShaderProprieties.h"
#include "rope/StringCharacter.h"
#include "rope/StringPart.h"
#include "runners/CharacterManager.h"
#include "runners/CharacterMovement.h"
#include "runners/ColorManager.h"
#include "runners/PowerUpsController.h"
#include "runners/StringMotocycle.h"

namespace game {

namespace tw = engine::tween;

// A leg counts as lost when its knee is dead. With only the left knee dead, oneLeg is set and
// damage is 1.0; with both dead, noLegs is set and damage is 1.5. Lost forearms do not clear
// fullBody, and legs equally far forward give closestLeg 0.
DamagePose ComputeDamagePose(const LimbState& limbs) {
  DamagePose pose;
  pose.fullBody = !limbs.leftKneeDead && !limbs.rightKneeDead;
  pose.noLegs = limbs.leftKneeDead && limbs.rightKneeDead;
  pose.oneLeg = limbs.leftKneeDead != limbs.rightKneeDead;
  pose.noHands = limbs.leftForearmDead && limbs.rightForearmDead;
  pose.damage = pose.noLegs ? 1.5f : (pose.oneLeg ? 1.0f : 0.0f);
  pose.closestLeg = limbs.leftLegForward > limbs.rightLegForward ? 1 : 0;
  return pose;
}

namespace {
// Hashed once, at the first use of any of them.
struct ParameterIds {
  int climbing = engine::Animator::StringToHash("Climbing");
  int blend = engine::Animator::StringToHash("Blend");
  int sliding = engine::Animator::StringToHash("Sliding");
  int grounded = engine::Animator::StringToHash("isGrounded");
  int giantTarget = engine::Animator::StringToHash("Giant Target");
  int fallOffBike = engine::Animator::StringToHash("Fall off Bike");
  int tilt = engine::Animator::StringToHash("Tilt");
};
const ParameterIds& Ids() {
  static const ParameterIds ids;
  return ids;
}
}  // namespace

int CharacterAnimator::Climbing() {
  return Ids().climbing;
}
int CharacterAnimator::Blend() {
  return Ids().blend;
}
int CharacterAnimator::Sliding() {
  return Ids().sliding;
}
int CharacterAnimator::IsGrounded() {
  return Ids().grounded;
}
int CharacterAnimator::GiantTargetPropriety() {
  return Ids().giantTarget;
}
int CharacterAnimator::GetOutOfBike() {
  return Ids().fallOffBike;
}
int CharacterAnimator::Tilt() {
  return Ids().tilt;
}

void CharacterAnimator::Describe(engine::Fields<CharacterAnimator>& f) {
  f.Field("myAnimator", &CharacterAnimator::myAnimator);
  f.Method("ThrowSwingRope", &CharacterAnimator::ThrowSwingRope)
      .Method("RollingEndedEvent", &CharacterAnimator::RollingEndedEvent)
      .Method("ReportRollPoseEvent", &CharacterAnimator::ReportRollPoseEvent)
      .Method("Dance", &CharacterAnimator::Dance);
}

void CharacterAnimator::Awake() {
  if (!myAnimator) myAnimator.Reset(GetComponent<engine::Animator>());
}

// Looked up afresh at each call, not cached; the result can be null and callers have to test it.
CharacterManager* CharacterAnimator::Manager() const {
  return GetComponentInParent<CharacterManager>();
}

CharacterMovement* CharacterAnimator::Movement() const {
  CharacterManager* m = Manager();
  return m ? m->CharacterMovement.Get() : nullptr;
}

// Id 0 stands for no vehicle: GetOnBike and GetRidOfBike then return without doing anything.
void CharacterAnimator::SetCurrentVehicle(int id) {
  _currentMotocycle = id;
  if (myAnimator) myAnimator->SetInteger("Current Vehicle", id);
}

void CharacterAnimator::UpdateAnimation(const LimbState& limbs) {
  DamagePose pose = ComputeDamagePose(limbs);
  CharacterMovement* movement = Movement();
  if (movement) movement->damage = pose.damage;
  if (myAnimator) {
    myAnimator->SetBool("Full Body", pose.fullBody);
    myAnimator->SetBool("No Legs", pose.noLegs);
    myAnimator->SetBool("One Leg Injuried", pose.oneLeg);
    myAnimator->SetBool("No Hands", pose.noHands);
    if (movement && movement->follower) myAnimator->SetFloat("speed", movement->follower->followSpeed);
    myAnimator->SetInteger("closestLeg", pose.closestLeg);
  }
  // Riding on without both legs or both hands is not possible: the runner falls off once both
  // have let their bones go, not while they are still unwinding.
  bool legsGone = limbs.leftKneeReleased && limbs.rightKneeReleased;
  bool handsGone = limbs.leftForearmReleased && limbs.rightForearmReleased;
  // GetRidOfBike clears isOnBike, which keeps the next update from throwing the runner off again.
  if (movement && movement->isOnBike && (legsGone || handsGone)) {
    engine::LogF("Vehicle: the rider lost its ", legsGone ? "legs" : "hands", " and falls off");
    GetRidOfBike(true);
  }
}

void CharacterAnimator::GetOnBike() {
  if (CurrentVehicle() == 0) return;
  CharacterManager* manager = Manager();
  CharacterMovement* movement = Movement();
  // The layer count is tested first because a controller may have no layer 1.
  if (myAnimator && myAnimator->LayerCount() > 1) myAnimator->SetLayerWeight(1, 0.0f);
  if (movement) movement->onMotoTime = 0.0f;
  if (StringMotocycle* vehicle = manager ? manager->StringMotocycle.Get() : nullptr) {
    vehicle->GetGameObject()->SetActive(true);
    // Back on its mount in its own pose: a dismount left it detached wherever it was dropped.
    if (vehicle->cachedTransformParent) {
      engine::Transform* t = vehicle->GetTransform();
      // The parent has to come first, since the cached position, rotation and scale are relative
      // to it.
      t->SetParent(vehicle->cachedTransformParent.Get(), false);
      t->SetLocalPosition(vehicle->cachedLocalPosition);
      t->SetLocalEulerAngles(vehicle->cachedLocalRotation);
      t->SetLocalScale(vehicle->cachedLocalScale);
    }
  }
  if (CameraMan::agent) CameraMan::agent->SetCamera(ActionCameraType::Moto, true);
  // Only vertical movement is left to physics while riding; GetRidOfBike frees X and Z again and
  // keeps just the rotation frozen.
  if (manager && manager->myRigidbody)
    manager->myRigidbody->SetConstraints(engine::RigidbodyConstraints::FreezeRotation |
                                         engine::RigidbodyConstraints::FreezePositionX |
                                         engine::RigidbodyConstraints::FreezePositionZ);
  engine::Vector3 p = GetTransform()->LocalPosition();
  // Lifts a figure that has sunk below its parent's level: a local y of -0.3 becomes 0, while 0.3
  // stays.
  if (p.y < 0.0f) GetTransform()->SetLocalPosition(engine::Vector3(p.x, 0.0f, p.z));
  if (movement) movement->isOnBike = true;
  // A runner without a manager counts as not playing and takes the idle pose.
  if (myAnimator) myAnimator->SetTrigger(manager && manager->isPlaying ? "Get On Bike" : "Idle On Moto");
  FitCharacterToMoto();
  ApplyRootMotion(false);
}

// Leaves the vehicle behind in the world and gives the runner back to root motion. Despite its
// name, destroyStrings removes no strings here; it only decides whether onMotoTime goes back to
// zero.
void CharacterAnimator::GetRidOfBike(bool destroyStrings) {
  if (CurrentVehicle() == 0) return;
  CharacterManager* manager = Manager();
  CharacterMovement* movement = Movement();
  StringMotocycle* vehicle = manager ? manager->StringMotocycle.Get() : nullptr;
  if (vehicle) vehicle->DisableMyGroundCollider();
  if (CameraMan::agent) {
    CameraMan::agent->SetCamera(ActionCameraType::Moto, false);
    CameraMan::agent->SetCamera(ActionCameraType::MotoWheelie, false);
  }
  if (FXManager* fx = FXManager::agent.Get()) fx->SetWheelieSmoeke(false);
  if (FXManager* fx = FXManager::agent.Get()) fx->SetSpeedLines(0.0f);
  // Detached with its world pose kept, so it stays where the runner left it until GetOnBike puts
  // it back.
  if (vehicle) vehicle->GetTransform()->SetParent(nullptr, true);
  if (movement) movement->isOnBike = false;
  if (myAnimator) myAnimator->SetTrigger("Fall off Bike");
  ApplyRootMotion(true);
  if (manager && manager->myRigidbody)
    manager->myRigidbody->SetConstraints(engine::RigidbodyConstraints::FreezeRotation);
  if (vehicle) vehicle->DisableMyGroundCollider();
  if (destroyStrings && movement) movement->onMotoTime = 0.0f;
}

void CharacterAnimator::DoAWheelie() {
  CharacterManager* manager = Manager();
  StringMotocycle* vehicle = manager ? manager->StringMotocycle.Get() : nullptr;
  // Getting past this test also proves that manager is not null, because the vehicle came from it;
  // the code below relies on that.
  if (!vehicle || !vehicle->canDoWheelie || didWheelie) return;
  // Set before the effects and cleared in OnReset, so further calls in the same run do nothing.
  didWheelie = true;
  if (myAnimator) myAnimator->SetTrigger("Do A Wheelie");
  if (FXManager* fx = FXManager::agent.Get()) fx->SetWheelieSmoeke(true);
  // The invincibility outlasts the wheelie: only a fever's or shield's end, or the reset, clear it.
  manager->isInvincible = true;
  engine::Ref<CharacterAnimator> self(this);
  tw::DelayedCall(4.0f, [self] {
    if (!self) return;
    if (self->myAnimator) self->myAnimator->SetTrigger("End The Wheelie");
    if (FXManager* fx = FXManager::agent.Get()) fx->SetWheelieSmoeke(false);
  });
}

void CharacterAnimator::FitCharacterToMoto() {
  CharacterManager* manager = Manager();
  StringCharacter* figure = manager ? manager->StringCharacter.Get() : nullptr;
  // Raises the growth target to half the maximum but never lowers it: with a maximum of 10, a
  // target of 3 becomes 5 and one of 7 stays.
  if (figure && figure->scaleTarget < figure->maxScaleReachingTime / 2.0f)
    figure->scaleTarget = figure->maxScaleReachingTime / 2.0f;
}

void CharacterAnimator::SetSlideingPose(bool status) {
  if (myAnimator) myAnimator->SetBool(Sliding(), status);
}
void CharacterAnimator::SetGrounded(bool status) {
  if (myAnimator) myAnimator->SetBool(IsGrounded(), status);
}
void CharacterAnimator::SetMotocycleTilt(float tilt) {
  if (myAnimator) myAnimator->SetFloat(Tilt(), tilt);
}
void CharacterAnimator::SetFeverRunStyle(bool status) {
  if (myAnimator) myAnimator->SetBool("isFever", status);
}
void CharacterAnimator::UpdateGaintTarget(float value) {
  if (myAnimator) myAnimator->SetFloat(GiantTargetPropriety(), value);
}
void CharacterAnimator::ApplyRootMotion(bool status) {
  if (myAnimator) myAnimator->applyRootMotion = status;
}
void CharacterAnimator::Dance() {
  if (myAnimator) myAnimator->SetTrigger("dance");
}

namespace {
// The materials a shine sweeps: the figure's shared one, or each limb's own current one.
std::vector<std::shared_ptr<engine::Material>> ShineTargets(CharacterManager* owner, bool replaceMaterial) {
  // Collected anew at each step of the sweep and again at its end, so a limb that changes material
  // on the way is reached through its current one.
  std::vector<std::shared_ptr<engine::Material>> targets;
  if (!replaceMaterial) {
    if (owner->characterMaterial) targets.push_back(owner->characterMaterial);
    return targets;
  }
  if (StringCharacter* figure = owner->StringCharacter.Get())
    for (const auto& part : figure->stringParts)
      if (part)
        if (auto m = part->CurrentMaterial()) targets.push_back(std::move(m));
  return targets;
}
}  // namespace

void CharacterAnimator::Shine(bool replaceMaterial) {
  CharacterManager* manager = Manager();
  // A call during a running sweep starts no second one, but still creates the colour effect below.
  if (!isShining && manager) {
    isShining = true;
    engine::Ref<CharacterAnimator> self(this);
    engine::Ref<CharacterManager> owner(manager);
    // The sweep runs from 1.6 down to -8.61, less the object's height: at y = 2 the shader gets
    // values from -0.4 to -10.61.
    float from = 1.6f;
    tw::To([from] { return from; },
           [self, owner, replaceMaterial](float v) {
             if (!self || !owner) return;
             bool fever = owner->PowerUpsController && owner->PowerUpsController->isFever;
             // Fever only skips the writing; the tween runs on, so its completion still clears
             // isShining.
             if (fever) return;
             for (const auto& m : ShineTargets(owner.Get(), replaceMaterial))
               m->SetFloat(ShaderProprieties::ShinePos, v - self->GetTransform()->Position().y);
           },
           -8.61f, 1.0f)
        .From(from)
        .SetEase(tw::Ease::Linear)
        .SetTarget(this)
        .OnComplete([self, owner, replaceMaterial] {
          // Cleared before the owner is tested, so a vanished owner cannot block later shines.
          if (self) self->isShining = false;
          if (!owner) return;
          for (const auto& m : ShineTargets(owner.Get(), replaceMaterial))
            m->SetFloat(ShaderProprieties::ShinePos, -1000.0f);
          if (owner->feverMaterial) owner->feverMaterial->SetFloat(ShaderProprieties::ShinePos, -10000.0f);
        });
  }
  bool fever = manager && manager->PowerUpsController && manager->PowerUpsController->isFever;
  if (FXManager* fx = FXManager::agent.Get())
    fx->CreateChangedColorFX(GetTransform()->Position(), Colors::Blue, GetTransform(), fever);
}

void CharacterAnimator::SetSwingingPose() {
  if (!myAnimator) return;
  // A trigger stays set until a transition uses it up; one left from an earlier swing would end
  // this swing at once.
  myAnimator->ResetTrigger("Swing Ended");
  myAnimator->SetTrigger("Swing");
}

// Starts the rolling phase, which lasts until RollingEndedEvent, and allows ThrowSwingRope to make
// a rope for the next swing.
void CharacterAnimator::SwingEndedEvent() {
  if (myAnimator) myAnimator->SetTrigger("Swing Ended");
  isRolling = true;
  createdRope = false;
}

void CharacterAnimator::SetRollAfterJump() {
  if (myAnimator) myAnimator->SetBool("Should Roll", true);
}

// Root motion stays on after the jump until another call, such as OnReset or GetOnBike, turns it
// off.
void CharacterAnimator::SetJumpPose() {
  SetRollAfterJump();
  ApplyRootMotion(true);
}

void CharacterAnimator::ThrowSwingRope() {
  if (createdRope) return;
  AudioController::PlaySFX(SFX_Type::RopeThrow);
  // Set before the limb and hang point are tested, so a throw that lacks either is not tried again
  // until SwingEndedEvent or OnReset clears the flag.
  createdRope = true;
  CharacterMovement* movement = Movement();
  StringPart* limb = SwingRopeLimb(Manager());
  if (!limb || !movement || !movement->hangPoint) return;
  limb->CreateSwingRope(movement->hangPoint);
  // The forearm unwinds into the rope; the rope's reach toward the hang point follows its health.
  engine::Ref<StringPart> part(limb);
  // The unwinding takes 0.8 seconds whatever the starting fill, so a limb at 0.5 unwinds at half
  // the rate of a full one.
  float from = limb->fillMultiplier;
  tw::To([from] { return from; },
         [part](float v) {
           if (!part) return;
           part->fillMultiplier = v;
           part->ForceUpdate();
         },
         0.0f, 0.8f)
      .From(from)
      .SetEase(tw::Ease::Linear)
      .SetUpdate(tw::UpdateType::Fixed)
      .SetId(limb->myListnerID())
      .SetTarget(limb);
}

void CharacterAnimator::RollingEndedEvent() {
  isRolling = false;
}

// Hands the body back to physics from this point of the clip on. RollingEndedEvent leaves
// isInRollPose set; in this class only OnReset clears it.
void CharacterAnimator::ReportRollPoseEvent() {
  isInRollPose = true;
  CharacterManager* manager = Manager();
  if (manager && manager->myRigidbody) manager->myRigidbody->SetIsKinematic(false);
}

void CharacterAnimator::OnDie() {
  if (myAnimator) myAnimator->SetTrigger("Dead");
  ApplyRootMotion(false);
  // Needs no test for a vehicle, as the call returns at once without one; passing false keeps
  // onMotoTime.
  GetRidOfBike(false);
}

void CharacterAnimator::OnReset() {
  didWheelie = isInRollPose = createdRope = false;
  if (myAnimator) {
    // Triggers not yet used up would otherwise carry over and could pull the animator out of the
    // idle state started below.
    for (const auto& p : myAnimator->Parameters())
      if (p.type == engine::AnimatorControllerParameterType::Trigger) myAnimator->ResetTrigger(p.name);
    myAnimator->SetFloat(Blend(), 0.0f);
    myAnimator->Play("Idle random", 0);
  }
  ApplyRootMotion(false);
}

}  // namespace game
