#pragma once
// The rig scaler: scales the hands, body, head and legs bone groups every frame and, after the
// frame's animation, raises the character root so that longer legs still reach the ground.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "platform/core/Math.h"
#include "platform/core/Transform.h"

namespace game {

struct BoneGroup {
  std::vector<engine::Ref<engine::Transform>> roots;
  static void Describe(engine::Fields<BoneGroup>& f);
};

class CharacterSizer : public engine::Behaviour {
 public:
  BoneGroup handsGroup;
  BoneGroup bodyGroup;
  BoneGroup legsGroup;
  BoneGroup headGroup;
  float handsScale = 1.0f;
  float bodyScale = 1.0f;
  float legsScale = 1.0f;
  float headScale = 1.0f;
  engine::Ref<engine::Transform> characterRoot;
  float maxRootHeight = 0.0f;

  static void Describe(engine::Fields<CharacterSizer>& f);

 protected:
  void Update() override;
  void LateUpdate() override;

 private:
  bool raised_ = false;
  float lastRaise_ = 0.0f;
  engine::Vector3 lastWritten_{0.0f};
};

}  // namespace game
