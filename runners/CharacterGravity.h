#pragma once
// A runner's ground sensing. Stand-in until the runners are built: the flags and the ground level
// the rope nodes fall to.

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
    f.Field("isAI", &CharacterGravity::isAI).Field("follower", &CharacterGravity::follower);
  }
};

}  // namespace game
