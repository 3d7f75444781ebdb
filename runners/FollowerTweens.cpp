/*
 * Builds the tween that drives a follower's percent at a constant rate.
 */
#include "runners/FollowerTweens.h"

namespace game {

engine::tween::Tween TweenFollowerPercent(const engine::Ref<engine::SplineFollower>& follower, float to,
                                          float seconds) {
  namespace tw = engine::tween;
  engine::Ref<engine::SplineFollower> f = follower;
  // Read once, when the tween is built, so later changes to the percent do not move its start. A
  // missing follower gives 0.
  float from = f ? static_cast<float>(f->Percent()) : 0.0f;
  return tw::To([from] { return from; },
                [f](float v) {
                  if (f) f->SetPercent(v);
                },
                to, seconds)
      .From(from)
      .SetEase(tw::Ease::Linear)
      .SetUpdate(tw::UpdateType::Fixed)
      .SetTarget(f.Get());
}

}  // namespace game
