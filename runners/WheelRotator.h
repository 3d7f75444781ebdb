#pragma once
// Spins a vehicle's wheels about their own z axes.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "platform/core/Transform.h"

namespace game {

class WheelRotator : public engine::Behaviour {
 public:
  std::vector<engine::Ref<engine::Transform>> wheels;

  // `rotateSpeed` in turns per second, over this frame's time.
  void RotateWheels(float rotateSpeed);

  static void Describe(engine::Fields<WheelRotator>& f) { f.Field("wheels", &WheelRotator::wheels); }
};

}  // namespace game
