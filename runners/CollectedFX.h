#pragma once
// Pieces that fly to the player's figure at ten units a second and vanish on arrival.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "platform/core/Transform.h"

namespace game {

class CollectedFX : public engine::Behaviour {
 public:
  std::vector<engine::Ref<engine::Transform>> nodes;

  void CollectMe(const engine::Vector3& targetPosition);

  static void Describe(engine::Fields<CollectedFX>& f) { f.Field("nodes", &CollectedFX::nodes); }

 protected:
  void Start() override;
};

}  // namespace game
