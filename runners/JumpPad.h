#pragma once
// A jump pad: its "Jump Zone" trigger is a direct child carrying an animator; the first point of
// mySpline (in world space) is where the runner lands, at track percent targetPercent.

#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "platform/spline/SplineComputer.h"

namespace game {

class JumpPad : public engine::Behaviour {
 public:
  engine::Vector3 taregtPosition{0.0f};
  float targetPercent = 0.0f;
  engine::Ref<engine::SplineComputer> mySpline;

  static void Describe(engine::Fields<JumpPad>& f);
};

}  // namespace game
