/*
 * Averages only the points that still resolve, so an empty reference neither pulls the mean toward
 * the origin nor counts in the divisor.
 */
#include "rope/LimbAnchor.h"

#include "platform/core/Transform.h"

namespace game {

void LimbAnchor::Describe(engine::Fields<LimbAnchor>& f) {
  f.Field("points", &LimbAnchor::points);
}

void LimbAnchor::Follow() {
  engine::Vector3 sum(0.0f);
  int count = 0;
  for (const auto& point : points)
    if (point) {
      sum += point->Position();
      ++count;
    }
  if (count > 0) GetTransform()->SetPosition(sum / static_cast<float>(count));
}

}  // namespace game
