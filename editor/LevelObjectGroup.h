#pragma once
// Rows of copies laid along a track: each cloner puts its objects one `distance` apart back along
// the spline from a percent, at its own sideways offset plus the group's.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "platform/spline/SplineComputer.h"

namespace game {

struct LevelObjectCloner {
  std::vector<engine::Ref<engine::Transform>> objects;
  float distance = 1.0f;
  float offsetX = 0.0f;

  static void Describe(engine::Fields<LevelObjectCloner>& f);
};

class LevelObjectGroup : public engine::Behaviour {
 public:
  std::vector<LevelObjectCloner> cloners;

  static void Describe(engine::Fields<LevelObjectGroup>& f);

  void UpdateObject(float percent, engine::SplineComputer* spline, float offsetX);
};

}  // namespace game
