#pragma once
// Stand-in until the race challenge is built: counts the advances, and how many were skips.

#include "platform/core/Component.h"

namespace game {

class RaceChallangeUI : public engine::Behaviour {
 public:
  int advances = 0;
  int skips = 0;
  void ProgressInChallange(bool isSkip) {
    ++advances;
    if (isSkip) ++skips;
  }
};

}  // namespace game
