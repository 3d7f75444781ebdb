#pragma once
// The player's rope figure. Stand-in until the rope figure is built: it keeps the figure's growth
// and health values and counts the calls the runner makes, so the runner can be driven and
// observed without the limbs.

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace game {

class StringCharacter : public engine::Behaviour {
 public:
  static inline engine::Ref<StringCharacter> agent;
  int rebuilds = 0;
  // Growth: scale runs from 0 toward maxScaleReachingTime; ScaleLevel is the growth step.
  float scale = 0.0f;
  float scaleTarget = 0.0f;
  float maxScaleReachingTime = 0.0f;
  float health = 1.0f;
  int ScaleLevel = 0;
  int fixedUpdates = 0;
  int revives = 0;
  int deaths = 0;
  int resets = 0;
  int yarnCollected = 0;
  int restores = 0;
  int scissors = 0;
  bool frozen = false;
  float decreased = 0.0f;

  void Awake() override { agent.Reset(this); }
  void RebuildCharacter() { ++rebuilds; }
  void UpdateScale() {}
  void _FixedUpdate() { ++fixedUpdates; }
  void OnRevive() { ++revives; }
  void OnDie() { ++deaths; }
  void OnReset() { ++resets; }
  void Freeze(bool /*unfreeze*/) { frozen = true; }
  void UpdateParts(float /*fill*/) {}
  void CollectYarn(engine::GameObject* /*yarn*/, float /*increaseRate*/) { ++yarnCollected; }
  void DecressScale(float amount) { decreased += amount; }
  void ForcedRestoreCharacter() { ++restores; }
  void CollectScrissors() { ++scissors; }
  void DismountString(float, float) {}
};

}  // namespace game
