#pragma once
// The spot where the level's rewarded-video bike pickup appears (or the skateboard pickup, with
// isSkate). It moves its pickup here at the first frame and shows it only while a video can be
// watched, it has not been taken in this level and the player is not riding.

#include "platform/core/Component.h"
#include "platform/core/Fields.h"

namespace engine {
class Transform;
}

namespace game {

// Shows or hides a rewarded pickup, touching it only when that changes.
void ShowRewardedPickup(engine::Transform* pickup, bool on);

class RV_BikeRoot : public engine::Behaviour {
 public:
  bool isSkate = false;
  static void Describe(engine::Fields<RV_BikeRoot>& f);

 protected:
  void Start() override;
  void Update() override;
};

}  // namespace game
