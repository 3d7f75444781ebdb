#pragma once
// The score-lane finish under the finish marker. Stand-in until the finishes are built: it counts
// resets and coloured lanes and keeps the current reward the level end reads.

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
