#pragma once
// Keeps a figure's damage trigger on the limbs it tears, in whatever pose the animator gives them
// (running, riding a vehicle, rolling up): every frame its object moves to the mean of its points,
// which hang from those limbs' joints. A trigger shared by two limbs (both shins) sits between
// them, so it cannot simply hang from one joint.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Fields.h"

namespace engine {
class Transform;
}

namespace game {

class LimbAnchor : public engine::Behaviour {
 public:
  std::vector<engine::Ref<engine::Transform>> points;

  // Moves the object to the mean of its points; without any, it stays where it is.
  void Follow();

  static void Describe(engine::Fields<LimbAnchor>& f);

 protected:
  void Start() override { Follow(); }
  // After the frame's animation, so the next physics step meets the pose on screen.
  void LateUpdate() override { Follow(); }
};

}  // namespace game
