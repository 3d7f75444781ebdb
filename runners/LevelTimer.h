#pragma once
// Counts the seconds of game time the player's runner has spent playing.

#include "platform/core/Component.h"
#include "platform/core/Fields.h"

namespace game {

class LevelTimer : public engine::Behaviour {
 public:
  float time = 0.0f;

  static void Describe(engine::Fields<LevelTimer>& f) { f.Field("time", &LevelTimer::time); }

 protected:
  void Update() override;
};

}  // namespace game
