#pragma once
// Stand-in until the chest room is built: keeps the singleton and counts the keys videos pay.

#include "platform/core/Component.h"
#include "platform/core/Singleton.h"

namespace game {

class ChestRoomController : public engine::Behaviour {
 public:
  static inline engine::Ref<ChestRoomController> agent;
  int keysAdded = 0;
  void Awake() override { engine::ClaimSingleton(agent, this, engine::SingletonPolicy::TakeNewest); }
  void AddKey() { ++keysAdded; }
};

}  // namespace game
