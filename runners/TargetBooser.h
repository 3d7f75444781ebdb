#pragma once
// A boost target of the castle siege: the tint it returns to when it is not aimed at, and the
// factor it puts on the explosion radius.

#include "platform/core/Color.h"
#include "platform/core/Component.h"
#include "platform/core/Fields.h"

namespace game {

class TargetBooser : public engine::Behaviour {
 public:
  engine::Color originalColor = engine::Color::White();
  float multiplier = 1.0f;

  static void Describe(engine::Fields<TargetBooser>& f);
};

}  // namespace game
