#pragma once
// One pooled node of a rope trail. Stand-in until the rope figure is built: GroundRoutine records
// its emitter and offset; the fall itself belongs to the rope trail.

#include "platform/core/Color.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Random.h"
#include "rope/StringEmitter.h"

namespace game {

class RopeNode : public engine::Behaviour {
 public:
  engine::Color color = engine::Color::white();
  float groundLevel = 0.0f;
  engine::Vector3 force{0.0f};
  engine::Vector3 right{0.0f};
  engine::Ref<StringEmitter> myEmitter;
  float offset = 0.0f;

  void GroundRoutine(StringEmitter* emitter) {
    myEmitter.Reset(emitter);
    offset = engine::Random::Global().Range(0.0f, 0.1f);
  }
};

}  // namespace game
