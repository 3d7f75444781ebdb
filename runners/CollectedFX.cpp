/*
 * Sends the pieces to where the player's figure stands at Start; a figure that moves on is not
 * followed.
 */
#include "runners/CollectedFX.h"

#include "core/GameManager.h"
#include "platform/core/GameObject.h"
#include "platform/tween/Shortcuts.h"
#include "rope/StringCharacter.h"
#include "runners/CharacterManager.h"

namespace game {

namespace tw = engine::tween;

namespace {
constexpr float kFlySpeed = 10.0f;
}

void CollectedFX::Start() {
  CharacterManager* manager = GameManager::Player();
  if (manager && manager->StringCharacter) CollectMe(manager->StringCharacter->GetTransform()->Position());
}

void CollectedFX::CollectMe(const engine::Vector3& targetPosition) {
  for (auto& node : nodes) {
    if (!node) continue;
    // Dividing by the speed gives a piece 5 units away 0.5 seconds.
    float distance = engine::Vec3::Distance(node->Position(), targetPosition);
    // The callback holds a reference because the object may be gone before its tween ends.
    engine::Ref<engine::GameObject> object(node->GetGameObject());
    tw::Move(node.Get(), targetPosition, distance / kFlySpeed).OnComplete([object] {
      if (object) engine::Destroy(object.Get());
    });
  }
}

}  // namespace game
