#pragma once
// A soft dark disc on the ground under a target (the runner, the opponent): each frame it finds
// the ground straight below the target, lies on it, and shrinks and fades out as the target rises
// (a jump, a swing); it hides while the target is away or has no ground under it. The disc is the
// object's own mesh renderer, so the target's hierarchy stays as it was authored.

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "platform/core/Object.h"

namespace engine {
class Transform;
}

namespace game {

class BlobShadow : public engine::Behaviour {
 public:
  engine::Ref<engine::Transform> target;
  float radius = 0.9f;
  // Height above the ground the disc lies at, so it never fights the road for its pixels.
  float lift = 0.02f;
  // Above this height over the ground the shadow is gone.
  float maxHeight = 6.0f;
  std::string groundLayer = "Ground";

  // Puts the disc under the target now (run every LateUpdate, after everything has moved).
  void Place();

  static void Describe(engine::Fields<BlobShadow>& f);

 protected:
  void LateUpdate() override { Place(); }
};

}  // namespace game
