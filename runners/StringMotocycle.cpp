/*
 * Puts a vehicle on its mount and registers it with the player and the player's animator driver;
 * Equip also registers it with the update dispatcher, whose calls then ease the wheel spin frame
 * by frame. Both ways of equipping share the same pose restore and player registration, and both
 * rest on the cached pose and parent, so those must be filled before either runs. Unequip moves
 * the object under the vehicle manager and hides it, leaving the registrations as they are.
 */
#include "runners/StringMotocycle.h"

#include "core/GameManager.h"
#include "core/GlobalUpdateManager.h"
#include "customization/VehicleManager.h"
#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/tween/Tween.h"
#include "runners/CharacterAnimator.h"
#include "runners/CharacterManager.h"
#include "runners/CharacterMovement.h"
#include "runners/WheelRotator.h"

namespace game {

namespace tw = engine::tween;

void StringMotocycle::Describe(engine::Fields<StringMotocycle>& f) {
  f.Field("myType", &StringMotocycle::myType)
      .Field("canDoWheelie", &StringMotocycle::canDoWheelie)
      .Field("cachedLocalPosition", &StringMotocycle::cachedLocalPosition)
      .Field("cachedLocalRotation", &StringMotocycle::cachedLocalRotation)
      .Field("cachedLocalScale", &StringMotocycle::cachedLocalScale)
      .Field("cachedTransformParent", &StringMotocycle::cachedTransformParent)
      .Field("wheelRotator", &StringMotocycle::wheelRotator)
      .Field("rotationSpeed", &StringMotocycle::rotationSpeed)
      .Field("wheelColliderA", &StringMotocycle::wheelColliderA)
      .Field("wheelColliderB", &StringMotocycle::wheelColliderB)
      .Field("myID", &StringMotocycle::myID);
}

// Out of sight until it is equipped to be shown or the runner mounts it.
void StringMotocycle::Awake() {
  GetGameObject()->SetActive(false);
}

void StringMotocycle::_Update() {
  CharacterManager* player = GameManager::Player();
  if (!player || !player->isPlaying) return;
  CharacterMovement* movement = player->CharacterMovement.Get();
  // A missing movement component counts as airborne, so the wheels slow towards 0.
  float target = movement && movement->isGrounded() ? 8.0f : 0.0f;
  // Closes a share of the gap each frame: at 0.02 s the share is 0.1, so a speed of 0 becomes 0.8,
  // then 1.52 on the way to 8. The clamp makes a frame of 0.2 s or longer land on the target
  // instead of passing it.
  rotationSpeed =
      engine::Mathf::Lerp(rotationSpeed, target, engine::Mathf::Clamp01(5.0f * engine::Time::DeltaTime()));
  if (wheelRotator) wheelRotator->RotateWheels(rotationSpeed);
}

void StringMotocycle::SitOnMount() {
  engine::Transform* t = GetTransform();
  // The parent goes first because the three local values below are measured against it.
  t->SetParent(cachedTransformParent.Get(), false);
  t->SetLocalPosition(cachedLocalPosition);
  t->SetLocalEulerAngles(cachedLocalRotation);
  t->SetLocalScale(cachedLocalScale);
}

void StringMotocycle::BecomeRunnersVehicle() {
  CharacterManager* player = GameManager::Player();
  if (!player) return;
  player->StringMotocycle.Reset(this);
  if (player->CharacterAnimator) player->CharacterAnimator->SetCurrentVehicle(myID);
}

void StringMotocycle::Equip(bool activateParts, bool shouldSetAnimationProprieties, float delay) {
  // The delayed call holds this reference rather than a bare pointer, so a vehicle destroyed
  // during the wait is noticed and skipped.
  engine::Ref<StringMotocycle> self(this);
  auto equip = [self, activateParts, shouldSetAnimationProprieties] {
    if (!self) return;
    self->SitOnMount();
    self->GetGameObject()->SetActive(activateParts);
    self->BecomeRunnersVehicle();
    if (GlobalUpdateManager* updates = GlobalUpdateManager::agent.Get()) updates->SetStringMoto(self.Get());
    CharacterManager* player = GameManager::Player();
    CharacterAnimator* driver = player ? player->CharacterAnimator.Get() : nullptr;
    if (shouldSetAnimationProprieties && driver && driver->myAnimator) {
      driver->myAnimator->SetTrigger("Idle On Moto");
      driver->myAnimator->SetInteger("Current Vehicle", self->myID);
    }
  };
  // The shop's pick takes its place at once; the run's vehicle waits on game time.
  if (delay <= 0.0f)
    equip();
  else
    tw::DelayedCall(delay, equip, false).SetTarget(this);
}

void StringMotocycle::TempEquip() {
  SitOnMount();
  GetGameObject()->SetActive(true);
  BecomeRunnersVehicle();
}

void StringMotocycle::Unequip() {
  VehicleManager* manager = VehicleManager::agent.Get();
  GetTransform()->SetParent(manager ? manager->GetTransform() : nullptr, false);
  GetGameObject()->SetActive(false);
}

void StringMotocycle::DisableMyGroundCollider() {
  // Either collider may be unset. Nothing in this class enables them again.
  for (auto* wheel : {&wheelColliderA, &wheelColliderB})
    if (*wheel) (*wheel)->SetEnabled(false);
}

// Reads the same four values that SitOnMount writes, so call it while the vehicle sits posed on
// its mount; after Unequip it would capture the manager as the parent.
void StringMotocycle::GetCaches() {
  engine::Transform* t = GetTransform();
  cachedLocalPosition = t->LocalPosition();
  cachedLocalRotation = t->LocalEulerAngles();
  cachedLocalScale = t->LocalScale();
  cachedTransformParent.Reset(t->Parent());
}

}  // namespace game
