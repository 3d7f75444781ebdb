#pragma once
// Sits on a level's track object next to its road's spline mesh. At creation it sets the first
// mesh of every road channel to the road's common frame: sunk half a unit under the track line and
// three times as tall, so authored road meshes are made for that frame. Its two fields are level
// notes the game does not read.

#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "runners/ColorManager.h"

namespace game {

class Level : public engine::Behaviour {
 public:
  Colors startColor = Colors::Blue;
  bool isBonusLevel = false;

  static void Describe(engine::Fields<Level>& f);

 protected:
  void Awake() override;
};

}  // namespace game
