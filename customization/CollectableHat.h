#pragma once
// The hat pickup of a level: it shows the next hat the player can win and, when touched, puts it on
// the figure for the run (throwing the worn one off) and arms the hat offer at the level end. The
// won hat is owned only if the offer unlocks it, so the pickup never writes "SELECTED_HAT".

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Fields.h"

namespace game {

class CustomizationManager;

class CollectableHat : public engine::Behaviour {
 public:
  int hatID = -1;
  // The pickup's hat models: entry k shows hat k + 6.
  std::vector<engine::Ref<engine::GameObject>> hatsToUnlock;
  bool collected = false;

  void CollectHat();

  static void Describe(engine::Fields<CollectableHat>& f);

 protected:
  void Start() override;

 private:
  static CustomizationManager* Manager();
};

}  // namespace game
