#pragma once
// Stand-in until the race opponent is built: keeps whether it runs and the dispatcher's virtual steps.

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Transform.h"

namespace game {

class StringCharacterAI : public engine::Behaviour {
 public:
  bool isPlaying = false;
  float scaleTarget = 0.0f;
  void StartPlaying() { isPlaying = true; }
  void ResetMy() { isPlaying = false; }
  virtual void _Update() {}
  virtual void _FixedUpdate() {}
};

}  // namespace game
