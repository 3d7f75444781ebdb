#pragma once
// Stand-in until the finishes are built: keeps the score lanes' reward and counts resets and colourings.

#include "platform/core/Component.h"

namespace game {

class FinishLineRun : public engine::Behaviour {
 public:
  int resets = 0;
  int currentReward = 0;
  int coloredLanes = 0;
  void ResetMe() { ++resets; }
  void ColorLane(int /*laneIndex*/) { ++coloredLanes; }
};

}  // namespace game
