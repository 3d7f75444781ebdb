/*
 * Ties each component class of the finishes to the string that authored data knows it by.
 */
#include "finishes/Register.h"

#include "finishes/CastleConnectionBaker.h"
#include "finishes/EnemyCastleBreaker.h"
#include "finishes/EnemyCastleManager.h"
#include "finishes/FinishCastleAttack.h"
#include "finishes/FinishHandler.h"
#include "finishes/FinishLineRun.h"
#include "finishes/FinishRace.h"
#include "finishes/FinishScript.h"
#include "finishes/FinishYarnRoll.h"
#include "finishes/IslandLoot.h"
#include "finishes/LootHole.h"
#include "finishes/SphereCastExplosion.h"
#include "platform/core/ComponentRegistry.h"

namespace game {

// The string and the class name are independent: a class can be renamed freely, but changing its
// string breaks the data that refers to it. A new component needs both its header above and a line
// here.
void RegisterFinishesComponents() {
  auto& r = engine::ComponentRegistry::Get();
  r.Register<FinishCastleAttack>("FinishCastleAttack");
  r.Register<FinishLineRun>("FinishLineRun");
  r.Register<EnemyCastleBreaker>("EnemyCastleBreaker");
  r.Register<EnemyCastleManager>("EnemyCastleManager");
  r.Register<SphereCastExplosion>("SphereCastExplosion");
  // EnemyCastle has no header of its own name above; its type arrives through one of the others.
  r.Register<EnemyCastle>("EnemyCastle");
  r.Register<FinishHandler>("FinishHandler");
  r.Register<FinishRace>("FinishRace");
  r.Register<FinishYarnRoll>("FinishYarnRoll");
  r.Register<FinishScript>("FinishScript");
  r.Register<IslandLoot>("IslandLoot");
  r.Register<LootHole>("LootHole");
}

}  // namespace game
