#pragma once
// A two-way gate: the player passing through runs eventA or eventB, whichever point it passed
// nearer to (a tie runs A).

#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "platform/core/SceneEvent.h"
#include "platform/core/Transform.h"

namespace game {

class GateScript : public engine::Behaviour {
 public:
  engine::Ref<engine::Transform> pointA;
  engine::Ref<engine::Transform> pointB;
  engine::SceneEvent eventA;
  engine::SceneEvent eventB;
  bool shouldDisable = false;

  void ConsumeGate(const engine::Vector3& position);
  void OnTriggerEnter(engine::Collider& other) override;

  static void Describe(engine::Fields<GateScript>& f);
};

}  // namespace game
