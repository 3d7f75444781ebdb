#pragma once
// Stand-in until the enemy castle is built: keeps its breaker and whether the saved damage was cleared.

#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "platform/core/Singleton.h"

namespace game {

class EnemyCastleBreaker;

class EnemyCastleManager : public engine::Behaviour {
 public:
  static inline engine::Ref<EnemyCastleManager> agent;
  engine::Ref<EnemyCastleBreaker> CastleBreaker;
  bool resetted = false;  // the saved damage was just cleared
  void Awake() override { engine::ClaimSingleton(agent, this, engine::SingletonPolicy::TakeNewest); }
  static void Describe(engine::Fields<EnemyCastleManager>& f);
};

}  // namespace game
