/*
 * Turns a collider contact into lost limbs. OnTriggerEnter filters the contact by game state and
 * tag, then DismountMyPart or KillAllMyParts walks the tiers through TearTier and TearPart. One
 * Hit passes by reference through that walk, carrying the growing delay that makes limbs unwind in
 * turn and the flag by which a tier of the player's figure reports a loss. A limb counts as dead
 * at once, while its fillMultiplier runs down to zero later in a tween.
 */
#include "rope/HealthListner.h"

#include <algorithm>

#include "core/AudioController.h"
#include "core/FXManager.h"
#include "core/GameManager.h"
#include "core/GameTypes.h"
#include "core/Haptics.h"
#include "core/PoolManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/tween/Tween.h"
#include "rope/StringCharacter.h"
#include "rope/StringPart.h"
#include "runners/CharacterManager.h"
#include "runners/ColorManager.h"
#include "runners/ObstacleData.h"
#include "runners/StringCharacterAI.h"

using namespace engine;
namespace tw = engine::tween;

namespace game {

void HealthListner::Describe(Fields<HealthListner>& f) {
  f.Field("myPartsGroups", &HealthListner::myPartsGroups)
      .Field("secondHitPartsGroups", &HealthListner::secondHitPartsGroups)
      .Field("finalHitPartsGroups", &HealthListner::finalHitPartsGroups)
      .Field("myCharacter", &HealthListner::myCharacter)
      .Field("myCharacterAI", &HealthListner::myCharacterAI)
      .Field("dependencyGroup", &HealthListner::dependencyGroup)
      .Field("isAI", &HealthListner::isAI)
      .Field("hasDependency", &HealthListner::hasDependency);
}

void HealthListner::Start() {
  if (auto* own = GetComponent<Collider>()) own->SetIsTrigger(true);
}

void HealthListner::OnTriggerEnter(Collider& other) {
  GameManager* gm = GameManager::agent;
  CharacterManager* cm = GameManager::Player();
  if (!gm || gm->isGameOver || !cm || !cm->isPlaying) return;
  bool obstacle = other.CompareTag("Obstacle");
  bool deadly = other.CompareTag("DeadlyObs");
  if (isAI) {
    if (obstacle) DismountMyPart();
    if (deadly) KillAllMyParts();
    return;
  }
  // An invincible runner loses no limb: the obstacle goes to FXManager to be thrown, which needs
  // its ObstacleData, so one without it is only logged.
  if (cm->isInvincible) {
    if (!obstacle && !deadly) return;
    auto* data = other.GetComponent<ObstacleData>();
    if (!data) {
      Log("HealthListner: obstacle '" + other.GetGameObject()->name + "' has no ObstacleData; not thrown");
      return;
    }
    if (FXManager::agent) FXManager::agent->ThrowObject(data);
    return;
  }
  if (obstacle) {
    AudioController::PlaySFX(SFX_Type::RopeHit);
    DismountMyPart();
  }
  if (deadly) {
    AudioController::PlaySFX(SFX_Type::RopeHit);
    KillAllMyParts();
  }
}

void HealthListner::TakeGrowth() {
  if (isAI) {
    if (myCharacterAI) myCharacterAI->scaleTarget = std::max(myCharacterAI->scaleTarget - 0.2f, 0.0f);
  } else if (myCharacter) {
    myCharacter->scaleTarget = std::max(myCharacter->scaleTarget - 0.2f, 0.0f);
  }
}

void HealthListner::TearPart(StringPart* part, Hit& hit) {
  // On the player's figure the first limb torn sets the flag, so one hit takes growth once however
  // many limbs follow.
  if (!hit.torn) {
    TakeGrowth();
    if (!isAI) {
      if (hit.deadly) Haptics::Impact(HapticType::Heavy);
      hit.torn = true;
    }
  }
  // Marked before the unwinding starts, so TearTier skips this limb if another hit lands
  // meanwhile.
  part->isDead = part->killed = true;
  if (!isAI && FXManager::agent)
    FXManager::agent->CreateCollectedWrongFX(part->GetTransform()->Position(), Colors::Blue, 7, 1.0f);
  // Seconds to unwind, scaled by the limb's current fill. With length 10 and multiplier 1, an
  // ordinary hit takes 10 / 5 = 2 and a deadly one 10 * 0.125 = 1.25; the deadly time is capped at
  // 2, reached at length 16.
  float t = hit.deadly ? Mathf::Clamp(part->GetLenght() * 0.125f * part->fillMultiplier, 0.0f, 2.0f)
                       : part->GetLenght() / 5.0f * part->fillMultiplier;
  int id = part->myListnerID();
  // Ordinary hits unwind on the physics step, deadly ones on the frame update.
  tw::UpdateType update = hit.deadly ? tw::UpdateType::Normal : tw::UpdateType::Fixed;
  // The limb may be gone when the delay ends, so the call holds a Ref and tests it before starting
  // the tween.
  Ref<StringPart> limb(part);
  tw::DelayedCall(hit.delay,
                  [limb, t, id, update] {
                    if (!limb) return;
                    StringPart* p = limb;
                    tw::To([p] { return p->fillMultiplier; }, [p](float v) { p->fillMultiplier = v; }, 0.0f,
                           t)
                        .SetEase(tw::Ease::Linear)
                        .SetId(id)
                        .SetUpdate(update)
                        .SetTarget(p);
                  })
      .SetId(id)
      .SetTarget(part);
  // The next limb waits for this one: durations of 2 and 1 start at delays 0 and 2.
  hit.delay += t;
}

void HealthListner::TearTier(std::vector<PartsGroup>& tier, Hit& hit) {
  for (auto& group : tier)
    for (auto& part : group.myParts)
      if (part && !part->isDead) TearPart(part, hit);
}

void HealthListner::DismountMyPart() {
  Hit hit;
  for (auto* tier : {&myPartsGroups, &secondHitPartsGroups}) {
    hit.torn = false;
    TearTier(*tier, hit);
    if (hit.torn) return;
  }
  // The final tier holds while any limb of dependencyGroup is alive; KillAllMyParts does not make
  // this check.
  if (hasDependency && std::any_of(dependencyGroup.begin(), dependencyGroup.end(),
                                   [](const Ref<StringPart>& p) { return p && !p->isDead; }))
    return;
  hit.torn = false;
  TearTier(finalHitPartsGroups, hit);
}

void HealthListner::KillAllMyParts() {
  Hit hit;
  hit.deadly = true;
  TearTier(myPartsGroups, hit);
  TearTier(secondHitPartsGroups, hit);
  TearTier(finalHitPartsGroups, hit);
}

void HealthListner::PartsGroup::Describe(engine::Fields<PartsGroup>& f) {
  f.Field("myParts", &PartsGroup::myParts);
}

}  // namespace game
