#pragma once
// The castle siege's world environments: exactly one of them is shown at a time.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "platform/core/GameObject.h"

namespace game {

class WorldManager : public engine::Behaviour {
 public:
  std::vector<engine::Ref<engine::GameObject>> worlds;

  // Shows world `worldID` alone; an index outside the list hides them all, with a log line.
  void SetWorld(int worldID);

  static void Describe(engine::Fields<WorldManager>& f) { f.Field("worlds", &WorldManager::worlds); }
};

}  // namespace game
