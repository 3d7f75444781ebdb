#pragma once
// Small castles built in code: box pieces at chosen places with chosen connection lists, on a
// castle with pools made in code, in a fresh engine runtime.

#include <memory>
#include <vector>

#include "finishes/CastleModel.h"
#include "finishes/CastlePools.h"
#include "finishes/EnemyCastleBreaker.h"
#include "finishes/EnemyCastleManager.h"
#include "tests/support/TestSupport.h"

namespace engine {
class Mesh;
}

namespace castle_test {

// A box mesh of `size` centred on its pivot, or standing on it.
std::shared_ptr<engine::Mesh> BoxMesh(const engine::Vector3& size, bool standing = false);

struct PieceSpec {
  engine::Vector3 position;
  engine::Vector3 size{1.0f};
};

// One part (kind `type`) holding the given pieces, standing at `at`.
game::CastleData PartAt(game::CastlePartType type, const engine::Vector3& at);
game::CastlePart PartOf(const std::vector<PieceSpec>& pieces, const engine::Vector3& blockSize);

class CastleTest : public testing_support::EngineTest {
 protected:
  void SetUp() override;
  // A castle with pools of the given sizes (the manager's object also holds the breaker).
  game::EnemyCastleManager* MakeCastle(const game::CastlePoolSizes& sizes = {64, 8, 8});
  // A model of one "castle" part holding `pieces`, with `connections` (one list per piece).
  std::shared_ptr<game::CastleModel> ChainModel(const std::vector<PieceSpec>& pieces,
                                                const std::vector<std::vector<int>>& connections);
  // Runs game seconds in frames of 1/60 s.
  void Seconds(float s) { Frames(static_cast<int>(s * 60.0f + 0.5f)); }

  game::EnemyCastleManager* castle = nullptr;
  game::EnemyCastleBreaker* breaker = nullptr;
};

}  // namespace castle_test
