#pragma once
// A swing-rope station: the runner that enters its "Swing Trigger" (a descendant) hangs from
// hangPoint and swings to the track percent landingPoint in swingTime seconds.

#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "platform/core/Transform.h"

namespace game {

class SwingRope : public engine::Behaviour {
 public:
  engine::Ref<engine::Transform> hangPoint;
  engine::Ref<engine::Transform> triggerPoint;
  float landingPoint = 0.0f;
  float swingTime = 1.0f;

  static void Describe(engine::Fields<SwingRope>& f);
};

}  // namespace game
