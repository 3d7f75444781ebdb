#pragma once
// A row of pickups, one per child spot: gems, scissors or yarn, each a pooled object placed under
// its spot on the first frame. With shouldMove every spot swings back and forth to its entry of
// movementPositions, each starting delay seconds after the one before it.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "platform/core/Math.h"

namespace game {

class ColorLine : public engine::Behaviour {
 public:
  bool isScrissors = false;
  bool isDiamonds = false;
  bool shouldMove = false;
  float movementTime = 1.0f;
  float delay = 0.0f;
  float originalScale = 1.0f;
  float scale = 1.0f;
  // Local targets by child index, filled by the level authoring.
  std::vector<engine::Vector3> movementPositions;

  void RandomizeColors() {}

  static void Describe(engine::Fields<ColorLine>& f);

 protected:
  void Start() override;

 private:
  void MoveSpot(engine::Transform* spot, int index) const;
  void PlacePickup(engine::Transform* spot) const;
};

}  // namespace game
