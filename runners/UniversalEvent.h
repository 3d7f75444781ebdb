#pragma once
// Relays a call from another scene object's event to its own authored reactions.

#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "platform/core/SceneEvent.h"

namespace game {

class UniversalEvent : public engine::Behaviour {
 public:
  engine::SceneEvent action;

  void DoMyAction() { action.Invoke(); }

  static void Describe(engine::Fields<UniversalEvent>& f) {
    f.Field("action", &UniversalEvent::action);
    f.Method("DoMyAction", &UniversalEvent::DoMyAction);
  }
};

}  // namespace game
