#pragma once
// The magnet's range around the runner: yarn and gems that enter it are listed, and while the
// range is shown the listed ones still in play fly to the attraction point.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "platform/core/Transform.h"

namespace game {

class MagnetPowerup : public engine::Behaviour {
 public:
  std::vector<engine::Ref<engine::Transform>> attractedObjects;
  engine::Ref<engine::Transform> attractionPoint;

  MagnetPowerup() { attractedObjects.reserve(40); }

  void OnTriggerEnter(engine::Collider& other) override;
  // Called every frame by the update dispatcher.
  virtual void _Update();
  void ResetRange() {
    attractedObjects.clear();
    pullsLogged_ = 0;
  }

  static void Describe(engine::Fields<MagnetPowerup>& f);

 private:
  size_t pullsLogged_ = 0;  // a log line only when more objects are pulled than before
};

}  // namespace game
