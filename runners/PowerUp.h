#pragma once
// A power-up pickup on the track (tagged "Powerup"): the kind of effect the runner gets from it.

#include "platform/core/Component.h"
#include "platform/core/Fields.h"

namespace game {

// Also the index of the kind's HUD countdown icon.
enum class PowerUps { Fever, Magnet, Shield, Slowmo, Key, Pill_Blue, Pill_Red, Pill_Rainbow };
ENGINE_ENUM_NAMES(PowerUps, "Fever", "Magnet", "Shield", "Slowmo", "Key", "Pill_Blue", "Pill_Red",
                  "Pill_Rainbow")

class PowerUp : public engine::Behaviour {
 public:
  PowerUps type = PowerUps::Fever;

  static void Describe(engine::Fields<PowerUp>& f) { f.Field("type", &PowerUp::type); }
};

}  // namespace game
