#pragma once
// The player's rope figure. Stand-in until the rope figure is built.

#include "platform/core/Component.h"

namespace game {

class StringCharacter : public engine::Behaviour {
 public:
  static inline engine::Ref<StringCharacter> agent;
  int rebuilds = 0;
  void Awake() override { agent.Reset(this); }
  void RebuildCharacter() { ++rebuilds; }
};

}  // namespace game
