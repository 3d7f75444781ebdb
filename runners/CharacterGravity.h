#pragma once
// The runner's ground sensor. Stand-in until the spline running is built: it keeps the fields the
// rope trail reads (the follower, the ground level, whether the runner is on the track or swinging).

#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "platform/spline/SplineFollower.h"

namespace game {

class CharacterGravity : public engine::Behaviour {
 public:
  bool isAI = false;
  engine::Ref<engine::SplineFollower> follower;
  bool isOnSpline = false;
  float groundLevel = 0.0f;
  bool isSwinging = false;

  static void Describe(engine::Fields<CharacterGravity>& f) {
    f.Field("isAI", &CharacterGravity::isAI)
        .Field("follower", &CharacterGravity::follower)
        .Field("groundLevel", &CharacterGravity::groundLevel);
  }
};

}  // namespace game
