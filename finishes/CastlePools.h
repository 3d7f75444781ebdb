#pragma once
// An enemy castle with pools made in code, for programs that build castles outside the game
// scene: the connection baker, tests and benchmarks. The game scene's pools are authored objects
// of the same make (tools/levelgen/castle_data.py).

#include <string>

namespace game {

class EnemyCastleManager;

struct CastlePoolSizes {
  int pieces = 2000;
  int parts = 64;
  int boxes = 400;
};

// A castle object with its manager, breaker and three pool roots filled; the pools are gathered.
EnemyCastleManager* CreateCastleWithPools(const std::string& name, const CastlePoolSizes& sizes = {});

}  // namespace game
