/*
 * Spreads the objects of each cloner along a spline, taking position and rotation from the spline
 * itself so that a row follows the bends. Without a spline or with zero length nothing moves.
 */
#include "editor/LevelObjectGroup.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/core/Math.h"

namespace game {

void LevelObjectCloner::Describe(engine::Fields<LevelObjectCloner>& f) {
  f.Field("objects", &LevelObjectCloner::objects)
      .Field("distance", &LevelObjectCloner::distance)
      .Field("offsetX", &LevelObjectCloner::offsetX);
}

void LevelObjectGroup::Describe(engine::Fields<LevelObjectGroup>& f) {
  f.Field("cloners", &LevelObjectGroup::cloners);
}

void LevelObjectGroup::UpdateObject(float percent, engine::SplineComputer* spline, float offsetX) {
  if (!spline) return;
  double length = spline->CalculateLength();
  if (length <= 0.0) return;
  for (const LevelObjectCloner& cloner : cloners) {
    for (size_t j = 0; j < cloner.objects.size(); ++j) {
      engine::Transform* copy = cloner.objects[j].Get();
      // An empty entry still counts in j, so it leaves a gap in the row.
      if (!copy) continue;
      // On a track 100 long, a distance of 2 from percent 0.5 gives 0.5, 0.48, 0.46. Copies that
      // would fall before the start gather at 0.
      double at = std::clamp(percent - cloner.distance / length * static_cast<double>(j), 0.0, 1.0);
      engine::SplineSample s = spline->Evaluate(at);
      copy->SetPosition(s.position + s.up + s.right * (cloner.offsetX + offsetX));
      copy->SetRotation(engine::Quat::LookRotation(s.forward, s.up));
    }
  }
  engine::Log("updated");
}

}  // namespace game
