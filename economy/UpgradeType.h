#pragma once
// The three upgrades gems buy; the value picks the price formula and the upgrade a video raises.

#include <cstdint>

#include "platform/core/Fields.h"

namespace game {

enum class UpgradeType : int32_t { upgrade_scale = 0, upgrade_speed = 1, upgrade_force = 2 };
ENGINE_ENUM_NAMES(UpgradeType, "upgrade_scale", "upgrade_speed", "upgrade_force")

}  // namespace game
