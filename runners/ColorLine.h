#pragma once
// A row of pickups, one per child: gems, scissors or yarn. With shouldMove every child swings
// back and forth to its entry of movementPositions, each starting delay seconds after the last.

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
  std::vector<engine::Vector3> movementPositions;

  void RandomizeColors() {}

  static void Describe(engine::Fields<ColorLine>& f) {
    f.Field("isScrissors", &ColorLine::isScrissors)
        .Field("isDiamonds", &ColorLine::isDiamonds)
        .Field("shouldMove", &ColorLine::shouldMove)
        .Field("movementTime", &ColorLine::movementTime)
        .Field("delay", &ColorLine::delay)
        .Field("originalScale", &ColorLine::originalScale)
        .Field("scale", &ColorLine::scale)
        .Field("movementPositions", &ColorLine::movementPositions);
  }

 protected:
  void Start() override;
};

}  // namespace game
