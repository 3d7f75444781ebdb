#pragma once
// One ridable vehicle: where it sits on the runner, its wheels and their ground colliders. The
// vehicle manager equips and unequips it; the runner's animator driver mounts and dismounts it.

#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"
#include "runners/VehicleType.h"

namespace engine {
class Collider;
}

namespace game {

class WheelRotator;

class StringMotocycle : public engine::Behaviour {
 public:
  VehicleType myType = VehicleType::Motocycle;
  bool canDoWheelie = true;
  // Its pose under the mount it sits on while equipped (euler degrees).
  engine::Vector3 cachedLocalPosition{0.0f};
  engine::Vector3 cachedLocalRotation{0.0f};
  engine::Vector3 cachedLocalScale{1.0f};
  engine::Ref<engine::Transform> cachedTransformParent;
  engine::Ref<WheelRotator> wheelRotator;
  float rotationSpeed = 0.0f;  // turns per second
  engine::Ref<engine::Collider> wheelColliderA;
  engine::Ref<engine::Collider> wheelColliderB;
  int myID = 0;  // 1 or more; the animator's "Current Vehicle" while equipped

  // Driven by the update dispatcher while this is its vehicle.
  virtual void _Update();
  // Becomes the runner's vehicle after `delay` seconds of game time.
  void Equip(bool activateParts, bool shouldSetAnimationProprieties, float delay);
  // Becomes the runner's vehicle at once, shown, for this run; the dispatcher keeps its vehicle.
  void TempEquip();
  // Back under the vehicle manager, hidden.
  void Unequip();
  void DisableMyGroundCollider();
  // Captures the current local pose and parent as the equipped pose (an authoring aid).
  void GetCaches();

  static void Describe(engine::Fields<StringMotocycle>& f);

 protected:
  void Awake() override;

 private:
  void SitOnMount();
  void BecomeRunnersVehicle();
};

}  // namespace game
