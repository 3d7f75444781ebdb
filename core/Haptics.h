#pragma once
// Short vibrations by kind, at most one every 0.15 s of unscaled time and only while the player
// allows vibration. The throttle window starts even when vibration is off.

#include "core/GameTypes.h"

namespace game {

struct Haptics {
  // Unscaled time before which no kick plays (kept per runtime).
  static float lastTimeImpact();
  static void Impact(HapticType type);
  // The vibration length of a kind in milliseconds (0 for none).
  static int Milliseconds(HapticType type);
};

}  // namespace game
