/*
 * Registers the landing point, track percent and spline as named fields; nothing runs here.
 */
#include "runners/JumpPad.h"

namespace game {

void JumpPad::Describe(engine::Fields<JumpPad>& f) {
  f.Field("taregtPosition", &JumpPad::taregtPosition)
      .Field("targetPercent", &JumpPad::targetPercent)
      .Field("mySpline", &JumpPad::mySpline);
}

}  // namespace game
