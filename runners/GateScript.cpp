/*
 * Runs one of two scene events, chosen by the player's distance to two points at the moment of
 * contact.
 */
#include "runners/GateScript.h"

#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"

namespace game {

void GateScript::Describe(engine::Fields<GateScript>& f) {
  f.Field("pointA", &GateScript::pointA)
      .Field("pointB", &GateScript::pointB)
      .Field("eventA", &GateScript::eventA)
      .Field("eventB", &GateScript::eventB)
      .Field("shouldDisable", &GateScript::shouldDisable);
}

void GateScript::ConsumeGate(const engine::Vector3& position) {
  // With either point unset, neither event runs.
  if (!pointA || !pointB) return;
  float toA = engine::Vec3::Distance(position, pointA->Position());
  float toB = engine::Vec3::Distance(position, pointB->Position());
  if (toA > toB)
    eventB.Invoke();
  else
    eventA.Invoke();
}

void GateScript::OnTriggerEnter(engine::Collider& other) {
  if (!other.GetGameObject()->CompareTag("Player")) return;
  // Switched off before the event runs, so an event that activates the gate again has the last
  // word.
  if (shouldDisable) GetGameObject()->SetActive(false);
  ConsumeGate(other.GetTransform()->Position());
}

}  // namespace game
