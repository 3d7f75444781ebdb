#pragma once
// The shield bubble around the runner: it may spin, and it knocks away the obstacles it touches.

#include "platform/core/Component.h"
#include "platform/core/Fields.h"

namespace game {

class ShieldPowerup : public engine::Behaviour {
 public:
  bool shouldRotate = true;

  void OnTriggerEnter(engine::Collider& other) override;

  static void Describe(engine::Fields<ShieldPowerup>& f) {
    f.Field("shouldRotate", &ShieldPowerup::shouldRotate);
  }

 protected:
  void Start() override;
};

}  // namespace game
