/*
 * Starts an endless turn if shouldRotate is set, and hands touched obstacles to the shared
 * FXManager to be thrown.
 */
#include "runners/ShieldPowerup.h"

#include "core/FXManager.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/tween/Shortcuts.h"
#include "runners/ObstacleData.h"

namespace game {

namespace tw = engine::tween;

void ShieldPowerup::Start() {
  if (!shouldRotate) return;
  // One linear pass takes 2 seconds, about 180 degrees per second, and -1 repeats it without end.
  // shouldRotate is read only here, so changing it later has no effect.
  tw::LocalRotate(GetTransform(), engine::Vector3(0.0f, 359.0f, 0.0f), 2.0f)
      .SetEase(tw::Ease::Linear)
      .SetLoops(-1, tw::LoopType::Restart);
}

void ShieldPowerup::OnTriggerEnter(engine::Collider& other) {
  engine::GameObject* g = other.GetGameObject();
  if (!g->CompareTag("Obstacle") && !g->CompareTag("DeadlyObs")) return;
  FXManager* fx = FXManager::agent.Get();
  if (!fx) return;
  fx->ThrowObject(g->GetComponent<ObstacleData>());
}

}  // namespace game
