#pragma once
// What the effects read of an obstacle when it is knocked away or broken. Stand-in until the
// track objects are built.

#include <vector>

#include "platform/anim/Animator.h"
#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "platform/core/GameObject.h"
#include "platform/render/MeshFilter.h"

namespace game {

class ObstacleData : public engine::Behaviour {
 public:
  engine::Ref<engine::GameObject> myRoot;
  engine::Ref<engine::Animator> myAnimator;
  std::vector<engine::Ref<engine::MeshFilter>> myFilters;
  bool hasTween = false;
  static void Describe(engine::Fields<ObstacleData>& f) {
    f.Field("myRoot", &ObstacleData::myRoot)
        .Field("myAnimator", &ObstacleData::myAnimator)
        .Field("myFilters", &ObstacleData::myFilters)
        .Field("hasTween", &ObstacleData::hasTween);
  }
};

}  // namespace game
