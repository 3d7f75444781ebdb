#pragma once
// The race opponent. Stand-in until the opponent is built: it only keeps whether it runs. The
// steps the update dispatcher drives are virtual so the dispatcher's order can be watched.

#include "platform/core/Component.h"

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
