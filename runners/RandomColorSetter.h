#pragma once
// Dresses each listed object in one material drawn from a list (called by scene events).

#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "platform/core/GameObject.h"
#include "platform/render/Material.h"

namespace game {

class RandomColorSetter : public engine::Behaviour {
 public:
  std::vector<engine::Ref<engine::GameObject>> renderers;
  std::vector<std::shared_ptr<engine::Material>> materials;

  // Every mesh renderer under one object takes the same draw.
  void DOIT();

  static void Describe(engine::Fields<RandomColorSetter>& f);
};

}  // namespace game
