#pragma once
// Runs its authored reactions when the player's runner touches it.

#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "platform/core/SceneEvent.h"
#include "platform/physics/Collider.h"

namespace game {

class TriggerEvent : public engine::Behaviour {
 public:
  engine::SceneEvent myEvent;

  void OnTriggerEnter(engine::Collider& other) override {
    if (other.GetGameObject()->CompareTag("Player")) myEvent.Invoke();
  }

  static void Describe(engine::Fields<TriggerEvent>& f) { f.Field("myEvent", &TriggerEvent::myEvent); }
};

}  // namespace game
