/*
 * Progress adds to currentHits and AnimationEnd compares that count with numberOfShovels, so
 * within one strike cycle Progress has to come first. Nothing here sets the count back, so an
 * instance serves one dig. isHammer and onAnimationEnd must be set before the last cycle ends.
 */
#include "finishes/LootHole.h"

#include <algorithm>

#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/tween/Shortcuts.h"

namespace game {

namespace tw = engine::tween;

void LootHole::Describe(engine::Fields<LootHole>& f) {
  f.Field("holeMesh", &LootHole::holeMesh)
      .Field("shovel", &LootHole::shovel)
      .Field("digFX", &LootHole::digFX)
      .Field("digSFX", &LootHole::digSFX)
      .Field("gemPS", &LootHole::gemPS)
      .Field("hammerPS", &LootHole::hammerPS)
      .Field("numberOfShovels", &LootHole::numberOfShovels)
      .Method("Progress", &LootHole::Progress)
      .Method("AnimationEnd", &LootHole::AnimationEnd)
      .Validate([](const LootHole& h) -> std::string {
        // Progress divides by this number, so zero must never come in from authored data.
        return h.numberOfShovels < 1 ? "numberOfShovels must be at least 1" : "";
      });
}

void LootHole::Progress() {
  ++currentHits;
  if (digFX) digFX->Play();
  if (digSFX) digSFX->Play();
  if (!holeMesh) return;
  // With 5 strikes the second gives 2 / 5 = 0.4 of the full width in x and z; the clamp holds any
  // extra strike at 1.
  float t = engine::Mathf::Clamp01(static_cast<float>(currentHits) / static_cast<float>(numberOfShovels));
  tw::Scale(holeMesh.Get(), engine::Vector3(t, 1.0f, t), 0.1f).SetTarget(holeMesh.Get());
}

void LootHole::AnimationEnd() {
  // Equality, not "at least": the strikes after the last (an animator still running a frame) never
  // finish the hole a second time.
  if (currentHits != numberOfShovels) return;
  if (auto* animator = GetGameObject()->GetComponent<engine::Animator>()) animator->SetEnabled(false);
  if (shovel) tw::Scale(shovel.Get(), 0.0f, 0.5f).SetTarget(shovel.Get());
  if (onAnimationEnd) onAnimationEnd();
  engine::ParticleSystem* burst = isHammer ? hammerPS.Get() : gemPS.Get();
  if (burst) burst->Play();
}

}  // namespace game
