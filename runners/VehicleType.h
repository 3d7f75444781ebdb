#pragma once
// The kinds of ridable vehicle. The vehicle manager keeps kind k (k >= 1) at position k - 1.

#include "platform/core/Fields.h"

namespace game {

enum class VehicleType { Motocycle, Skateboard, Scooter, MotoScooter, Hoverboard };
ENGINE_ENUM_NAMES(VehicleType, "Motocycle", "Skateboard", "Scooter", "MotoScooter", "Hoverboard")

}  // namespace game
