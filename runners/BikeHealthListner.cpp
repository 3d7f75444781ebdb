/*
 * Turns obstacle hits on a vehicle into the loss of rope limbs and, past a threshold, of the
 * rider. OnTriggerEnter decides whether a hit counts and passes it to DestroyPart, which takes the
 * first group that still has a living limb and plans what follows as tween calls. CancleRid
 * withdraws a throw-off that is still pending.
 */
#include "runners/BikeHealthListner.h"

#include "core/FXManager.h"
#include "core/GameManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/tween/Tween.h"
#include "rope/StringCharacter.h"
#include "rope/StringPart.h"
#include "runners/CharacterAnimator.h"
#include "runners/CharacterManager.h"
#include "runners/ObstacleData.h"
#include "runners/PowerUpsController.h"

namespace game {

namespace tw = engine::tween;

namespace {
constexpr float kUnwindTime = 0.6f;   // per limb, one after the other
constexpr float kHitCooldown = 0.2f;  // further hits are ignored this long
constexpr float kThrowOffDelay = 0.6f;
}  // namespace

void BikeHealthListner::Describe(engine::Fields<BikeHealthListner>& f) {
  f.Field("motocycleGroups", &BikeHealthListner::motocycleGroups)
      .Field("isDestroying", &BikeHealthListner::isDestroying)
      .Field("dieTarget", &BikeHealthListner::dieTarget)
      .Field("getRidTween", &BikeHealthListner::getRidTween)
      .Field("isWitingForRid", &BikeHealthListner::isWitingForRid);
}

void BikeHealthListner::OnTriggerEnter(engine::Collider& other) {
  GameManager* gm = GameManager::agent.Get();
  CharacterManager* player = GameManager::Player();
  if (!gm || gm->isGameOver || !player || !player->isPlaying) return;
  if (!other.CompareTag("Obstacle") && !other.CompareTag("DeadlyObs")) return;
  PowerUpsController* powers = player->PowerUpsController.Get();
  // In fever or while invincible the obstacle is thrown instead, and the vehicle keeps its limbs
  // even if there is no ObstacleData to throw.
  if ((powers && powers->isFever) || player->isInvincible) {
    auto* data = other.GetComponent<ObstacleData>();
    if (!data) {
      engine::LogF("BikeHealthListner: obstacle '", other.GetGameObject()->name,
                   "' has no ObstacleData; not thrown");
      return;
    }
    if (FXManager* fx = FXManager::agent.Get()) fx->ThrowObject(data);
    return;
  }
  DestroyPart();
}

void BikeHealthListner::DestroyPart() {
  if (isDestroying) return;
  // The calls planned below can outlast this component, so they hold a reference and test it
  // first.
  engine::Ref<BikeHealthListner> self(this);
  for (size_t g = 0; g < motocycleGroups.size(); ++g) {
    float delay = 0.0f;
    bool found = false;
    for (auto& limb : motocycleGroups[g].myParts) {
      if (StringPart* part = limb.Get(); part && !part->isDead) {
        // Marked dead at once, though the unwinding outlasts the cooldown, so the next hit moves
        // on to another group instead of taking these limbs again.
        part->isDead = part->killed = true;
        int id = part->myListnerID();
        engine::Ref<StringPart> unwinding(part);
        tw::DelayedCall(delay,
                        [unwinding, id] {
                          if (StringPart* p = unwinding.Get())
                            tw::To([p] { return p->fillMultiplier; },
                                   [p](float v) {
                                     p->fillMultiplier = v;
                                     // No figure steps a vehicle's limbs: the drawn fill follows here.
                                     p->ForceUpdate();
                                   },
                                   0.0f, kUnwindTime)
                                .SetEase(tw::Ease::Linear)
                                .SetId(id)
                                .SetTarget(p);
                        })
            .SetId(id)
            .SetTarget(part);
        found = true;
      }
      // Planned for each limb visited, dead ones included, so the flag clears again even when a
      // hit finds no living limb among them.
      tw::DelayedCall(kHitCooldown, [self] {
        if (self) self->isDestroying = false;
      }).SetTarget(this);
      // Three limbs start unwinding at 0, 0.6 and 1.2 seconds; one that was already dead leaves
      // its slot empty.
      delay += kUnwindTime;
    }
    if (!found) continue;
    int left = 0;
    // Counts groups, not limbs: the break leaves the inner loop at a group's first living limb.
    for (size_t k = g + 1; k < motocycleGroups.size(); ++k)
      for (auto& limb : motocycleGroups[k].myParts)
        if (limb && !limb->isDead) {
          ++left;
          break;
        }
    engine::LogF("Vehicle: part lost (", left, " left)");
    CharacterManager* player = GameManager::Player();
    // With dieTarget 1, losing group 0 keeps the rider on and losing group 1 throws it off 0.6
    // seconds later. The flag prevents a second plan while one is pending.
    if (static_cast<int>(g) >= dieTarget && !isWitingForRid) {
      isWitingForRid = true;
      tw::DelayedCall(kThrowOffDelay, [self] {
        if (!self) return;
        self->isWitingForRid = false;
        engine::LogF("Vehicle: rider thrown off");
        CharacterManager* player = GameManager::Player();
        if (player && player->CharacterAnimator) player->CharacterAnimator->GetRidOfBike(true);
      }).SetId(getRidTween);
    }
    if (player && player->StringCharacter) player->StringCharacter->DecressScale();
    break;
  }
  isDestroying = true;
}

void BikeHealthListner::CancleRid() {
  // The killed call can no longer clear the flag itself; left set, it would keep DestroyPart from
  // planning another throw-off.
  isWitingForRid = false;
  tw::Kill(getRidTween);
}

}  // namespace game
