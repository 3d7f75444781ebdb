#pragma once
// Stand-in until the vehicle is built: keeps the wheelie switch, ground-collider offs, dispatcher
// step and the equip operations the vehicle manager calls.

#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"

namespace game {

class StringMotocycle : public engine::Behaviour {
 public:
  bool canDoWheelie = true;
  // Its pose under the mount it sits on while equipped (euler degrees).
  engine::Vector3 cachedLocalPosition{0.0f};
  engine::Vector3 cachedLocalRotation{0.0f};
  engine::Vector3 cachedLocalScale{1.0f};
  engine::Ref<engine::Transform> cachedTransformParent;
  // The vehicle's id, 1 or more: the animator's "Current Vehicle" while it is equipped.
  int myID = 0;
  int groundColliderOffs = 0;
  virtual void _Update() {}
  void DisableMyGroundCollider() { ++groundColliderOffs; }

  // After `delay` seconds of game time it sits on its mount and becomes the runner's vehicle.
  void Equip(bool activateParts, bool shouldSetAnimationProprieties, float delay);
  // At once, shown, without taking the dispatcher's vehicle step.
  void TempEquip();
  // Back under the vehicle manager, hidden.
  void Unequip();

  static void Describe(engine::Fields<StringMotocycle>& f);

 private:
  void Mount();
};

}  // namespace game
