#pragma once
// Bakes a castle model's connection lists from a castle assembled in a scene: a grid on the ground
// plane finds candidate neighbours, a distance and bounds-overlap test confirms them, an all-pairs
// pass catches what the grid missed, and each touching pair is kept once, in its lower piece's
// list. An authoring step (tools/castlegen runs it through castle-bake), never run in play.
//
//   EnemyCastle* baker = castleRoot->AddComponent<EnemyCastle>();
//   baker->Reinit();
//   model.connections = baker->GeneratePartConnections();

#include <map>
#include <utility>
#include <vector>

#include "finishes/CastleModel.h"
#include "finishes/CastlePiece.h"
#include "platform/core/Component.h"
#include "platform/core/Fields.h"

namespace engine {
class SphereCollider;
}

namespace game {

class EnemyCastle : public engine::Behaviour {
 public:
  std::vector<CastlePiece> allPieces;
  float maxDistance = 2.0f;  // between two pieces' positions
  float cellSize = 0.5f;
  std::map<std::pair<int, int>, std::vector<int>> grid;

  // Gathers the pieces below this object and bakes their connections.
  void Reinit();
  std::vector<PartConnection> GeneratePartConnections() const;

  void GetPieces();
  void InitializeGrid();
  void InitializeConnections();
  void DoubleCheckConnections();
  void RemoveDuplicateConnections();

  static void Describe(engine::Fields<EnemyCastle>& f);

 private:
  bool Touching(size_t a, size_t b) const;
  std::pair<int, int> CellOf(size_t piece) const;
  static void Connect(CastlePiece& piece, int other);

  // Sphere colliders already shrunk to fit their piece: baking twice shrinks them once.
  std::vector<engine::Ref<engine::SphereCollider>> shrunk_;
  // Each piece's renderer bounds and position, read once per bake.
  std::vector<engine::Bounds> bounds_;
  std::vector<engine::Vector3> positions_;
};

}  // namespace game
