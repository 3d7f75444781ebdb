/*
 * Equips vehicles on the player's runner, swaps in temporary ones and spins the runner while a
 * vehicle is previewed. Vehicle ids start at 1 and 0 means none; Slot turns an id into a vector
 * position. EquipTomporaryVehicle hides the main vehicle and sets hasTempVeh, which
 * GetCurrentVehicle later uses to undo the swap. The preview spin is an endless tween known by
 * kPreviewTweenId, so code that turns the runner elsewhere kills it first.
 */
#include "customization/VehicleManager.h"

#include <string>

#include "core/GameManager.h"
#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/PlayerPrefs.h"
#include "platform/tween/Shortcuts.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Image.h"
#include "platform/ui/Sprite.h"
#include "runners/CharacterAnimator.h"
#include "runners/CharacterManager.h"
#include "runners/CharacterMovement.h"
#include "runners/StringMotocycle.h"

namespace game {

namespace tw = engine::tween;

void VehicleManager::VehicleReward::Describe(engine::Fields<VehicleReward>& f) {
  f.Field("vehID", &VehicleReward::vehID)
      .Field("steps", &VehicleReward::steps)
      .Field("mySprie", &VehicleReward::mySprie);
}

void VehicleManager::Awake() {
  engine::ClaimSingleton(agent, this, engine::SingletonPolicy::ReplaceOlder);
}

void VehicleManager::Start() {
  GetCurrentVehicle();
}

// Id 1 is element 0. An id of 0 or past the end is logged and gives null, so callers test the
// result.
StringMotocycle* VehicleManager::Slot(int id) const {
  if (id < 1 || id > static_cast<int>(_stringMotocycles.size())) {
    engine::Log("VehicleManager: no vehicle " + std::to_string(id));
    return nullptr;
  }
  return _stringMotocycles[static_cast<size_t>(id - 1)].Get();
}

CharacterManager* VehicleManager::Runner() const {
  return GameManager::Player();
}

engine::Animator* VehicleManager::RunnerAnimator() const {
  CharacterManager* runner = Runner();
  CharacterAnimator* driver = runner ? runner->CharacterAnimator.Get() : nullptr;
  return driver ? driver->myAnimator.Get() : nullptr;
}

void VehicleManager::SetTrigger(const char* name) {
  if (engine::Animator* animator = RunnerAnimator()) animator->SetTrigger(name);
}

// The sprites are indexed by id - 1 like the vehicles. An id without a sprite leaves the button
// unchanged and logs nothing.
void VehicleManager::ShowButtonSprite(int id) {
  if (!startWithVehButton || id < 1 || id > static_cast<int>(startWithVehRVSprites.size())) return;
  startWithVehButton->sprite = startWithVehRVSprites[static_cast<size_t>(id - 1)];
}

void VehicleManager::GetCurrentVehicle() {
  // Undoes EquipTomporaryVehicle: the temporary vehicle comes off first, then the hidden main
  // object is switched on again before it is equipped below. Clearing the flag keeps a second call
  // from repeating this.
  if (hasTempVeh) {
    CharacterManager* runner = Runner();
    if (StringMotocycle* current = runner ? runner->StringMotocycle.Get() : nullptr) current->Unequip();
    if (StringMotocycle* main = Slot(currentMainVehicle)) main->GetGameObject()->SetActive(true);
    hasTempVeh = false;
  }
  if (StringMotocycle* main = Slot(kMainVehicle)) main->Equip(false, false, kMainEquipDelay);
  ShowButtonSprite(kMainVehicle);
}

void VehicleManager::SetVehicle(int id, int prevSelected, bool activateParts, bool shouldSetAnimations) {
  // The old vehicle comes off before the new one goes on. Choosing the same id again, or having
  // had none, skips the removal.
  if (prevSelected >= 1 && prevSelected != id)
    if (StringMotocycle* previous = Slot(prevSelected)) previous->Unequip();
  if (id != 0) {
    PreviewVehicle();
    if (StringMotocycle* chosen = Slot(id)) chosen->Equip(activateParts, shouldSetAnimations, 0.0f);
    ShowButtonSprite(id);
    // Zero-based, unlike the stored key: id 3 gives 2 here, and no vehicle gives -1.
    onPlayerVehicle = id - 1;
  } else {
    // The endless spin has to end first, or two tweens would turn the same transform.
    tw::Kill(kPreviewTweenId);
    if (CharacterManager* runner = Runner())
      tw::Rotate(runner->GetTransform(), engine::Vector3(0.0f, 180.0f, 0.0f), kFaceCameraSeconds);
    SetTrigger("Stop Veh Preview");
    onPlayerVehicle = -1;
  }
  engine::PlayerPrefs::SetInt("SELECTED_VEH", id);
}

void VehicleManager::PreviewVehicle() {
  // An Animator trigger stays set until a transition uses it, so a leftover stop request could end
  // the new preview at once.
  if (engine::Animator* animator = RunnerAnimator()) animator->ResetTrigger("Stop Veh Preview");
  tw::Kill(kPreviewTweenId);
  CharacterManager* runner = Runner();
  if (!runner) return;
  // Linear easing keeps the speed constant and -1 loops without end. Each restart returns to the
  // starting angle, so the spin looks unbroken only if kPreviewTurn is a whole number of full
  // turns.
  tw::Rotate(runner->GetTransform(), engine::Vector3(0.0f, kPreviewTurn, 0.0f), kPreviewSeconds,
             tw::RotateMode::Additive)
      .SetEase(tw::Ease::Linear)
      .SetLoops(-1, tw::LoopType::Restart)
      .SetId(kPreviewTweenId);
}

void VehicleManager::FaceCamera() {
  tw::Kill(kPreviewTweenId);
  if (CharacterManager* runner = Runner())
    tw::Rotate(runner->GetTransform(), engine::Vector3(0.0f, 180.0f, 0.0f), kFaceCameraSeconds);
}

void VehicleManager::StopPreview() {
  SetTrigger("Stop Veh Preview");
  FaceCamera();
}

void VehicleManager::HandleShopClose() {
  CharacterManager* runner = Runner();
  // A runner who is on a bike goes back to the riding idle; otherwise, or with no runner, the stop
  // trigger is used.
  bool riding = runner && runner->CharacterMovement && runner->CharacterMovement->isOnBike;
  SetTrigger(riding ? "Idle On Moto" : "Stop Veh Preview");
  FaceCamera();
}

void VehicleManager::EquipTomporaryVehicle(int vehType) {
  // Remembers which slot GetCurrentVehicle must show again. The main vehicle is only hidden here,
  // not unequipped.
  currentMainVehicle = kMainVehicle;
  if (StringMotocycle* main = Slot(kMainVehicle)) main->GetGameObject()->SetActive(false);
  if (engine::Animator* animator = RunnerAnimator()) animator->ResetTrigger("Stop Veh Preview");
  if (StringMotocycle* temporary = Slot(vehType)) temporary->TempEquip();
  hasTempVeh = true;
}

void VehicleManager::ActivateCurrentVehicle() {
  CharacterManager* runner = Runner();
  if (runner && runner->CharacterAnimator) runner->CharacterAnimator->GetOnBike();
}

void VehicleManager::WatchedRewarderVideoToStartWithVeh() {
  watchedRV = true;
  GetCurrentVehicle();
}

// Returns a copy of the first reward, in authored order, whose stored value is 0, so the caller
// owns it and cannot alter the list. Null means no reward is left to unlock.
std::unique_ptr<VehicleManager::VehicleReward> VehicleManager::UnlockableVehAvailable() const {
  for (const VehicleReward& reward : vehicleRewards)
    if (engine::PlayerPrefs::GetInt("VEH_" + std::to_string(reward.vehID), 0) == 0)
      return std::make_unique<VehicleReward>(reward);
  return nullptr;
}

void VehicleManager::Describe(engine::Fields<VehicleManager>& f) {
  using V = VehicleManager;
  f.Field("startWithVehRVSprites", &V::startWithVehRVSprites)
      .Field("startWithVehButton", &V::startWithVehButton)
      .Field("_stringMotocycles", &V::_stringMotocycles)
      .Field("vehicleRewards", &V::vehicleRewards)
      .Field("onPlayerVehicle", &V::onPlayerVehicle)
      .Field("currentMainVehicle", &V::currentMainVehicle)
      .Field("hasTempVeh", &V::hasTempVeh)
      .Field("randomVehicle", &V::randomVehicle)
      .Field("watchedRV", &V::watchedRV)
      .Method("PreviewVehicle", &V::PreviewVehicle)
      .Method("StopPreview", &V::StopPreview)
      .Method("HandleShopClose", &V::HandleShopClose)
      .Method("EquipTomporaryVehicle", &V::EquipTomporaryVehicle)
      .Method("ActivateCurrentVehicle", &V::ActivateCurrentVehicle)
      .Method("GetCurrentVehicle", &V::GetCurrentVehicle)
      .Method("ResetMe", &V::ResetMe)
      .Method("WatchedRewarderVideoToStartWithVeh", &V::WatchedRewarderVideoToStartWithVeh);
}

}  // namespace game
