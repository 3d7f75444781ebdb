#pragma once
// The player's contact dispatcher: routes each trigger and collision contact of the runner, by
// the other object's tag (and for yarn by its layer), to its handler. Obstacles, power-ups and
// the magnet take their contacts themselves.

#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "platform/core/GameObject.h"

namespace game {

class BonusBox;
class CharacterManager;

class CollisionHandler : public engine::Behaviour {
 public:
  void YarnCollectEvent(engine::GameObject* yarn);
  void WallHitEvent(engine::GameObject* wall);
  void JumpEvent(engine::GameObject* zone);
  void SwingEvent(engine::GameObject* trigger);
  void HatCollectEvent(engine::GameObject* hat);
  void GemCollectEvent(engine::GameObject* gem);
  void LevelFinishLineReachedEvent(engine::GameObject* finish);
  void ChestHitEvent(BonusBox* box);

  void OnTriggerEnter(engine::Collider& other) override;
  void OnCollisionEnter(const engine::Collision& collision) override;

  static void Describe(engine::Fields<CollisionHandler>&) {}

 private:
  CharacterManager* Manager() const;
  void RewardedBike(engine::GameObject* pickup);
  void RewardedSkin(engine::GameObject* pickup);
  void RewardedSkate(engine::GameObject* pickup);
};

// The jump time to a pad's landing point: 12 units of distance per second.
float JumpTime(const engine::Vector3& runnerPosition, const engine::Vector3& padPoint);

}  // namespace game
