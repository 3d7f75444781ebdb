#pragma once
// A theme portal: the player passing through switches the world's theme once it is two units
// past the portal along z, then the portal hides itself. It passes at most once.

#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "platform/core/Routine.h"
#include "platform/core/SceneEvent.h"
#include "platform/physics/Collider.h"

namespace game {

class PortalBehaivour : public engine::Behaviour {
 public:
  int myEnviromentTarget = 0;
  engine::Ref<engine::Collider> myInTrigger;
  bool passedThrough = false;
  engine::SceneEvent onTransitionEnd;

  void AnnounceMyTheme();
  void OnTriggerEnter(engine::Collider& other) override;

  static void Describe(engine::Fields<PortalBehaivour>& f);

 protected:
  void Start() override;

 private:
  engine::Routine TransitionWhenPast(engine::Ref<engine::Transform> player);
  engine::Routine AnnounceAtEndOfFrame();
};

}  // namespace game
