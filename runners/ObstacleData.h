#pragma once
// An obstacle ("Obstacle", or "DeadlyObs" that kills at once): what is thrown or broken when the
// figure or the vehicle hits it.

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

  static void Describe(engine::Fields<ObstacleData>& f);
};

}  // namespace game
