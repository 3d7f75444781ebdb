#include "finishes/EnemyCastleManager.h"

#include "finishes/EnemyCastleBreaker.h"

namespace game {

void EnemyCastleManager::Describe(engine::Fields<EnemyCastleManager>& f) {
  f.Field("CastleBreaker", &EnemyCastleManager::CastleBreaker);
}

}  // namespace game
