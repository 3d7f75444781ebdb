#pragma once
// Breaks the enemy castle: swaps unbroken parts touched by an explosion for their pieces, destroys
// pieces, and lets every connected set of standing pieces that no longer rests on the ground fall.
// Fallen fragments shrink away after a few seconds and are put to rest as hidden, kinematic objects.
// It also finds where boost targets may sit on the castle's face.
//
//   breaker->DestroyPieces(hit, /*skipAnimation=*/false);   // an explosion's pieces
//   breaker->DestroyStaticPieces(points, radii);            // saved damage, replayed at a build

#include <memory>
#include <unordered_map>
#include <vector>

#include "finishes/UnionFind.h"
#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "platform/core/Geometry.h"

namespace engine {
class Transform;
}

namespace game {

class EnemyCastleManager;
struct CastlePiece;

class EnemyCastleBreaker : public engine::Behaviour {
 public:
  engine::Ref<EnemyCastleManager> castle;
  // The ground zone (authored half sizes); its centre follows the castle whenever ground pieces
  // are identified.
  engine::Vector3 groundExtents{60.0f, 0.1f, 60.0f};
  engine::Bounds groundBounds;
  std::vector<int> groundPieceIndices;
  // The last explosion that hit this castle, in the castle's own frame; the level end saves it.
  engine::Vector3 lastExplosionPoint{0.0f};
  float lastExplosionRadius = 0.0f;

  void Initialize();
  void IdentifyGroundPieces();
  void DestroyPieces(const std::vector<CastlePiece*>& destroyedPieces, bool skipAnimation);
  void DestroyAllPieces();
  void DestroyStaticPieces(const std::vector<engine::Vector3>& exp_points,
                           const std::vector<float>& exp_rads);
  void DisableStaticMeshes(const engine::Vector3& sphereCenter, float sphereSize);
  // A random point where a ray from in front of the castle meets it; zero when fewer than
  // `index` + 1 rays hit.
  engine::Vector3 GetBestShootPoint(int index);
  int GetPiecesCountInSphere(const engine::Vector3& center, float radius) const;
  static bool IsSphereIntersectingBounds(const engine::Vector3& center, float radius,
                                         const engine::Bounds& box);

  bool IsDestroyed(int index) const;
  int PoolIndexOf(const CastlePiece* piece) const;
  // Fragments whose shrink is still to come (destroyed, not yet put to rest).
  int PiecesAwaitingRest() const;

  static void Describe(engine::Fields<EnemyCastleBreaker>& f);

 protected:
  void OnDestroy() override;

 private:
  EnemyCastleManager* Castle();
  void MapPool();
  void Rebuild();
  // Swaps a part's unbroken mesh and box for its pieces.
  void BreakOpenPart(int partIndex);
  void PutToRest();
  void ShrinkAwaitingPieces(float scale);

  std::unique_ptr<UnionFind> unionFind;
  std::unordered_map<const CastlePiece*, int> pieceToIndex;
  std::unordered_map<const engine::Transform*, CastlePiece*> tranmsformToPiece;
  std::vector<bool> groundRoots, piecesToFall, groundPiecesToDestroy, destroyedIndices;
  size_t mappedPoolSize_ = 0;
  const CastlePiece* mappedPoolData_ = nullptr;
};

}  // namespace game
