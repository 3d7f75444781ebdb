#pragma once
// Which vehicle the player's runner carries. Every run starts with the main vehicle (id 5) equipped
// and hidden until the runner mounts it; pickups and power-ups swap in a temporary vehicle for the
// rest of the run, undone by the next reset; the shop equips the vehicle the player picks and spins
// the figure on its podium to show it. Vehicle ids start at 1: slot id - 1 of the vehicle list.
//
// Store key: "SELECTED_VEH" (the shop's choice, 0 for none), written by every SetVehicle.

#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "platform/core/Singleton.h"

namespace engine {
class Animator;
namespace ui {
class Image;
struct Sprite;
}  // namespace ui
}  // namespace engine

namespace game {

class CharacterManager;
class StringMotocycle;

class VehicleManager : public engine::Behaviour {
 public:
  // The podium spin's tween id; starting or ending a preview first kills every tween with it.
  static constexpr long long kPreviewTweenId = 3031231241324LL;
  static constexpr int kMainVehicle = 5;
  static constexpr float kMainEquipDelay = 0.3f;
  static constexpr float kPreviewTurn = 359.0f;
  static constexpr float kPreviewSeconds = 5.0f;
  static constexpr float kFaceCameraSeconds = 0.25f;

  struct VehicleReward {
    int vehID = 0;
    int steps = 0;
    std::shared_ptr<engine::ui::Sprite> mySprie;
    static void Describe(engine::Fields<VehicleReward>& f);
  };

  static inline engine::Ref<VehicleManager> agent;
  std::vector<std::shared_ptr<engine::ui::Sprite>> startWithVehRVSprites;
  engine::Ref<engine::ui::Image> startWithVehButton;
  std::vector<engine::Ref<StringMotocycle>> _stringMotocycles;
  std::vector<VehicleReward> vehicleRewards;
  int onPlayerVehicle = -1;
  int currentMainVehicle = kMainVehicle;
  bool hasTempVeh = false;
  int randomVehicle = 0;
  bool watchedRV = false;

  void GetCurrentVehicle();
  void ResetMe() { GetCurrentVehicle(); }
  void SetVehicle(int id, int prevSelected, bool activateParts, bool shouldSetAnimations);
  void PreviewVehicle();
  void StopPreview();
  void HandleShopClose();
  void EquipTomporaryVehicle(int vehType);
  void ActivateCurrentVehicle();
  void WatchedRewarderVideoToStartWithVeh();
  int GetCurrentVehicleId() const { return kMainVehicle; }
  // The first reward whose vehicle is not owned yet, or none when all are.
  std::unique_ptr<VehicleReward> UnlockableVehAvailable() const;

  static void Describe(engine::Fields<VehicleManager>& f);

 protected:
  void Awake() override;
  void Start() override;

 private:
  // Vehicle id's slot, or null (with a log line) for an id outside the list.
  StringMotocycle* Slot(int id) const;
  CharacterManager* Runner() const;
  engine::Animator* RunnerAnimator() const;
  void ShowButtonSprite(int id);
  void SetTrigger(const char* name);
  // Kills the spin and turns the figure back to face the camera.
  void FaceCamera();
};

}  // namespace game
