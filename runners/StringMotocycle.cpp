#include "runners/StringMotocycle.h"

#include "core/GameManager.h"
#include "core/GlobalUpdateManager.h"
#include "customization/VehicleManager.h"
#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/tween/Tween.h"
#include "runners/CharacterAnimator.h"
#include "runners/CharacterManager.h"

namespace game {

namespace {

CharacterManager* Runner() {
  GameManager* gm = GameManager::agent.Get();
  return gm ? gm->characterManager.Get() : nullptr;
}

}  // namespace

void StringMotocycle::Describe(engine::Fields<StringMotocycle>& f) {
  using S = StringMotocycle;
  f.Field("canDoWheelie", &S::canDoWheelie)
      .Field("cachedLocalPosition", &S::cachedLocalPosition)
      .Field("cachedLocalRotation", &S::cachedLocalRotation)
      .Field("cachedLocalScale", &S::cachedLocalScale)
      .Field("cachedTransformParent", &S::cachedTransformParent)
      .Field("myID", &S::myID);
}

void StringMotocycle::Mount() {
  engine::Transform* t = GetTransform();
  if (cachedTransformParent) t->SetParent(cachedTransformParent, false);
  t->SetLocalPosition(cachedLocalPosition);
  t->SetLocalEulerAngles(cachedLocalRotation);
  t->SetLocalScale(cachedLocalScale);
  CharacterManager* runner = Runner();
  if (runner) runner->StringMotocycle.Reset(this);
  if (runner && runner->CharacterAnimator) runner->CharacterAnimator->SetCurrentVehicle(myID);
}

void StringMotocycle::Equip(bool activateParts, bool shouldSetAnimationProprieties, float delay) {
  engine::Ref<StringMotocycle> self(this);
  engine::tween::DelayedCall(
      delay,
      [self, activateParts, shouldSetAnimationProprieties] {
        StringMotocycle* me = self.Get();
        if (!me) return;
        me->Mount();
        me->GetGameObject()->SetActive(activateParts);
        if (GlobalUpdateManager* dispatcher = GlobalUpdateManager::agent.Get()) dispatcher->SetStringMoto(me);
        CharacterManager* runner = Runner();
        if (!shouldSetAnimationProprieties || !runner || !runner->CharacterAnimator) return;
        if (engine::Animator* animator = runner->CharacterAnimator->myAnimator.Get()) {
          animator->SetTrigger("Idle On Moto");
          animator->SetInteger("Current Vehicle", me->myID);
        }
      },
      false)
      .SetTarget(GetGameObject());
}

void StringMotocycle::TempEquip() {
  Mount();
  GetGameObject()->SetActive(true);
}

void StringMotocycle::Unequip() {
  VehicleManager* manager = VehicleManager::agent.Get();
  if (manager) GetTransform()->SetParent(manager->GetTransform(), false);
  GetGameObject()->SetActive(false);
}

}  // namespace game
