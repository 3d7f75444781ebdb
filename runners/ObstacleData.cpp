/*
 * Registers the obstacle's root, animator, mesh filters and tween flag under their names as plain
 * data.
 */
#include "runners/ObstacleData.h"

namespace game {

void ObstacleData::Describe(engine::Fields<ObstacleData>& f) {
  f.Field("myRoot", &ObstacleData::myRoot)
      .Field("myAnimator", &ObstacleData::myAnimator)
      .Field("myFilters", &ObstacleData::myFilters)
      .Field("hasTween", &ObstacleData::hasTween);
}

}  // namespace game
