#pragma once
// One node of a rope trail: thrown up where the limb lost it, it wiggles sideways and falls to the
// ground, asking its emitter to redraw the trail's tube on the way.

#include "platform/core/Color.h"
#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "platform/core/Math.h"
#include "platform/core/Routine.h"

namespace game {

class StringEmitter;

class RopeNode : public engine::Behaviour {
 public:
  engine::Color color = engine::Color::White();
  float groundLevel = 0.0f;
  engine::Vector3 force{0.0f};
  engine::Vector3 right{1.0f, 0.0f, 0.0f};
  engine::Ref<StringEmitter> myEmitter;
  float offset = 0.0f;

  void GroundRoutine(StringEmitter* emitter);

  static void Describe(engine::Fields<RopeNode>& f);

 private:
  engine::Routine GroundMe();
  void RebuildEmitter();
  engine::RoutineHandle fall_;
};

}  // namespace game
