/*
 * Collects the rigid bodies under the castle object as pieces and gives each piece a list of the
 * pieces it touches. Reinit runs the steps in a fixed order because each reads what the earlier
 * ones left: the pieces, then cached bounds and grid cells, then lists naming a pair at both ends,
 * then lists naming it once. A piece's index is its position in allPieces, and the grid, the
 * caches and the lists all use it.
 */
#include "finishes/CastleConnectionBaker.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"

namespace game {

namespace {

// A sphere collider drawn around a piece's mesh reaches past its faces; this brings it inside.
constexpr float kSphereShrink = 1.75f;

}  // namespace

// The grid and pieces start empty on each bake, while shrunk_ carries over so that GetPieces can
// recognise spheres it has already shrunk.
void EnemyCastle::Reinit() {
  grid.clear();
  allPieces.clear();
  GetPieces();
  InitializeGrid();
  InitializeConnections();
  DoubleCheckConnections();
  RemoveDuplicateConnections();
}

void EnemyCastle::GetPieces() {
  for (engine::Rigidbody* body : GetGameObject()->GetComponentsInChildren<engine::Rigidbody>(true)) {
    engine::GameObject* g = body->GetGameObject();
    CastlePiece piece;
    piece.rigidbody = body;
    piece.collider = g->GetComponent<engine::CapsuleCollider>();
    piece.meshRenderer = g->GetComponent<engine::MeshRenderer>();
    piece.filter = g->GetComponent<engine::MeshFilter>();
    if (auto* sphere = g->GetComponent<engine::SphereCollider>()) {
      const bool done =
          std::any_of(shrunk_.begin(), shrunk_.end(), [&](const auto& s) { return s.Get() == sphere; });
      if (!done) {
        sphere->SetRadius(sphere->Radius() / kSphereShrink);
        shrunk_.emplace_back(sphere);
      }
    }
    allPieces.push_back(std::move(piece));
  }
}

// Floor keeps cells equally wide on both sides of zero: with a cellSize of 0.5, x = -0.2 lands in
// cell -1, where a plain cast would put it in cell 0 with x = 0.2.
std::pair<int, int> EnemyCastle::CellOf(size_t piece) const {
  const engine::Vector3 c = bounds_[piece].center;
  return {static_cast<int>(std::floor(c.x / cellSize)), static_cast<int>(std::floor(c.z / cellSize))};
}

void EnemyCastle::InitializeGrid() {
  bounds_.assign(allPieces.size(), engine::Bounds());
  positions_.assign(allPieces.size(), engine::Vector3(0.0f));
  for (size_t i = 0; i < allPieces.size(); ++i) {
    positions_[i] = allPieces[i].transform()->Position();
    // A piece without a renderer keeps empty bounds and enters no cell, so the later steps leave
    // its list empty.
    if (!allPieces[i].meshRenderer) continue;
    bounds_[i] = allPieces[i].meshRenderer->GetBounds();
    grid[CellOf(i)].push_back(static_cast<int>(i));
  }
}

bool EnemyCastle::Touching(size_t a, size_t b) const {
  return glm::distance(positions_[a], positions_[b]) <= maxDistance && bounds_[a].Intersects(bounds_[b]);
}

void EnemyCastle::Connect(CastlePiece& piece, int other) {
  auto& list = piece.connectedPieceIndices;
  if (std::find(list.begin(), list.end(), other) == list.end()) list.push_back(other);
}

// Looks only at a piece's own cell and the eight around it. With a cellSize of 0.5, centres at x =
// 0.1 and x = 1.3 fall in cells 0 and 2, so this step misses the pair even when it passes
// Touching.
void EnemyCastle::InitializeConnections() {
  for (size_t i = 0; i < allPieces.size(); ++i) {
    CastlePiece& piece = allPieces[i];
    if (!piece.meshRenderer) continue;
    piece.connectedPieceIndices.clear();
    const auto [cx, cz] = CellOf(i);
    for (int dx = -1; dx <= 1; ++dx)
      for (int dz = -1; dz <= 1; ++dz) {
        auto cell = grid.find({cx + dx, cz + dz});
        if (cell == grid.end()) continue;
        for (int j : cell->second)
          if (j != static_cast<int>(i) && Touching(i, static_cast<size_t>(j)))
            piece.connectedPieceIndices.push_back(j);
      }
  }
  for (size_t i = 0; i < allPieces.size(); ++i)
    for (int j : std::vector<int>(allPieces[i].connectedPieceIndices))
      Connect(allPieces[static_cast<size_t>(j)], static_cast<int>(i));
}

// Tests each pair once, with j above i, and enters it at both ends; Connect ignores pairs the grid
// step already found.
void EnemyCastle::DoubleCheckConnections() {
  for (size_t i = 0; i < allPieces.size(); ++i) {
    if (!allPieces[i].meshRenderer) continue;
    for (size_t j = i + 1; j < allPieces.size(); ++j) {
      if (!allPieces[j].meshRenderer || !Touching(i, j)) continue;
      Connect(allPieces[i], static_cast<int>(j));
      Connect(allPieces[j], static_cast<int>(i));
    }
  }
}

// Pairs are keyed as (lower, higher). Piece 2 listing 5 enters (2, 5) first, so 2 is dropped when
// piece 5's list is reached; this relies on walking the pieces in ascending order.
void EnemyCastle::RemoveDuplicateConnections() {
  std::set<std::pair<int, int>> seen;
  for (size_t i = 0; i < allPieces.size(); ++i) {
    auto& list = allPieces[i].connectedPieceIndices;
    std::vector<int> kept;
    for (int j : list) {
      const std::pair<int, int> pair = std::minmax(static_cast<int>(i), j);
      if (seen.insert(pair).second) kept.push_back(j);
    }
    list = std::move(kept);
  }
}

std::vector<PartConnection> EnemyCastle::GeneratePartConnections() const {
  std::vector<PartConnection> out;
  out.reserve(allPieces.size());
  for (const CastlePiece& piece : allPieces) out.push_back({piece.connectedPieceIndices});
  return out;
}

void EnemyCastle::Describe(engine::Fields<EnemyCastle>& f) {
  f.Field("maxDistance", &EnemyCastle::maxDistance).Field("cellSize", &EnemyCastle::cellSize);
}

}  // namespace game
