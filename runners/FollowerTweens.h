#pragma once
// A follower's percent moved by a linear tween in physics steps (launches, swings, barrels).

#include "platform/spline/SplineFollower.h"
#include "platform/tween/Tween.h"

namespace game {

engine::tween::Tween TweenFollowerPercent(const engine::Ref<engine::SplineFollower>& follower, float to,
                                          float seconds);

}  // namespace game
