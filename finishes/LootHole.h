#pragma once
// One hole dug on a raided island: its shovel strikes it a few times (the shovel animation's two
// events call Progress and AnimationEnd), the hole widens with every strike, and after the last
// strike the shovel shrinks away and the loot bursts out of the hole.

#include <functional>

#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "platform/core/Transform.h"
#include "platform/render/ParticleSystem.h"

namespace game {

class LootHole : public engine::Behaviour {
 public:
  engine::Ref<engine::Transform> holeMesh;
  engine::Ref<engine::Transform> shovel;
  engine::Ref<engine::ParticleSystem> digFX;
  engine::Ref<engine::AudioSource> digSFX;
  engine::Ref<engine::ParticleSystem> gemPS;
  engine::Ref<engine::ParticleSystem> hammerPS;
  int numberOfShovels = 5;
  int currentHits = 0;
  bool isHammer = false;
  // Runs once, when the last strike's cycle ends.
  std::function<void()> onAnimationEnd;

  // At each strike of the shovel.
  void Progress();
  // At the end of each strike cycle; the last one finishes the hole.
  void AnimationEnd();

  static void Describe(engine::Fields<LootHole>& f);
};

}  // namespace game
