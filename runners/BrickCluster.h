#pragma once
// A brick wall: one rigid body per brick, held kinematic until the runner breaks through.

#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Material.h"
#include "runners/ColorManager.h"

namespace game {

// The impulse a brick gets from a hit at `distance`: nearer bricks fly harder.
float BrickImpulse(float distance);

class BrickCluster : public engine::Behaviour {
 public:
  std::vector<std::shared_ptr<engine::Material>> colorMaterials;
  std::vector<engine::Ref<engine::Rigidbody>> bodies;
  Colors myColor = Colors::Blue;

  void Break(const engine::Vector3& otherPosition);
  void UpdateColors();

  static void Describe(engine::Fields<BrickCluster>& f);
};

}  // namespace game
