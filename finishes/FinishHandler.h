#pragma once
// The base of the level finishes. A finish sits on the finish trigger of the level's finish
// object; the runner's contacts Engage it, and from then on its per-frame and per-physics-step
// hooks drive the figure until it ends the level through the game manager. Every soft reset
// resets it (engaged or not), and any win stops it.
//
//   class FinishRace : public FinishHandler {
//     void OnEngage() override { FinishHandler::OnEngage(); ... }  // overrides call the base first
//   };

#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "platform/core/Transform.h"

namespace game {

class CharacterManager;

class FinishHandler : public engine::Behaviour {
 public:
  // The variant has delivered its ending and does nothing more until reset.
  bool finishedSequence = false;
  // Engaged: the per-frame and per-physics-step hooks run only while set.
  bool isActive = false;
  // Its world position is the roll's reference point.
  engine::Ref<engine::Transform> finishLineTransform;

  // The player's runner hub and its transform (the figure's root); null outside a game scene.
  game::CharacterManager* characterManager() const;
  engine::Transform* characterTransform() const;

  void Engage();
  void Reset();
  void ForceStop();

  // The variants' hooks; every one does nothing here but OnEngage and OnReset.
  virtual void OnUpdate() {}
  virtual void OnAwake() {}
  virtual void OnStart() {}
  virtual void OnFixedUpdate() {}
  // GameManager::isFinish = true.
  virtual void OnEngage();
  // Clears finishedSequence, isActive and GameManager::isFinish.
  virtual void OnReset();

  static void Describe(engine::Fields<FinishHandler>& f) { DescribeBase(f); }

 protected:
  // The base's fields and methods, for the variants' own Describe.
  template <class T>
  static void DescribeBase(engine::Fields<T>& f) {
    f.Field("finishLineTransform", &FinishHandler::finishLineTransform);
    f.Method("Engage", &FinishHandler::Engage).Method("Reset", &FinishHandler::Reset);
  }

  // The rolling ball's ramps, shared by the roll and the siege: speed 0.1 -> 1 over 3 s and spin
  // 0 -> 1 over 2 s, both tweens targeting this finish.
  void StartRollRamps(float& speedMultiplier, float& rotationMultiplier);

  void Awake() override { OnAwake(); }
  void Start() override;
  void Update() override;
  void FixedUpdate() override;
};

}  // namespace game
