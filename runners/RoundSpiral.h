#pragma once
// A spinning decoration: its pivot turns about its own up axis.

#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "platform/core/Transform.h"

namespace game {

class RoundSpiral : public engine::Behaviour {
 public:
  float rotationSpeed = 1.0f;
  engine::Ref<engine::Transform> pivot;

  static void Describe(engine::Fields<RoundSpiral>& f) {
    f.Field("rotationSpeed", &RoundSpiral::rotationSpeed).Field("pivot", &RoundSpiral::pivot);
  }

 protected:
  // Almost a full turn per second at speed 1.
  void Update() override;
};

}  // namespace game
