/*
 * Breaks pieces out of a castle and brings down whatever loses its support. Initialize prepares
 * the per-piece flags and a union-find over the connections, and has to run before DestroyPieces,
 * which does nothing without the union-find. DestroyPieces is where breaking by sphere and
 * breaking everything both end up: it cuts the hit pieces loose, regroups the rest, drops groups
 * that no longer reach the ground, and then shrinks the fragments or puts them to rest at once.
 * Piece indices are positions in the manager's piecesPool, and those below maxPieceIndex are
 * considered.
 */
#include "finishes/EnemyCastleBreaker.h"

#include <algorithm>

#include "core/PellamarHelpers.h"
#include "finishes/CastlePiece.h"
#include "finishes/EnemyCastleManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Project.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "platform/tween/Tween.h"

namespace game {

namespace {

// Fragments lie this long before they shrink, and shrink this long before they are put to rest.
constexpr float kRestDelay = 5.0f;
constexpr float kShrinkDuration = 3.0f;

}  // namespace

EnemyCastleManager* EnemyCastleBreaker::Castle() {
  if (!castle) castle = GetComponent<EnemyCastleManager>();
  return castle.Get();
}

// The maps hold addresses of pool elements, so they are rebuilt when the pool's size or storage
// address changes and are otherwise reused. Without the address check, a reallocated pool of equal
// size would leave them dangling.
void EnemyCastleBreaker::MapPool() {
  EnemyCastleManager* c = Castle();
  if (!c || (mappedPoolSize_ == c->piecesPool.size() && mappedPoolData_ == c->piecesPool.data())) return;
  pieceToIndex.clear();
  tranmsformToPiece.clear();
  pieceToIndex.reserve(c->piecesPool.size());
  tranmsformToPiece.reserve(c->piecesPool.size());
  for (size_t i = 0; i < c->piecesPool.size(); ++i) {
    CastlePiece& p = c->piecesPool[i];
    pieceToIndex[&p] = static_cast<int>(i);
    if (p.transform()) tranmsformToPiece[p.transform()] = &p;
  }
  mappedPoolSize_ = c->piecesPool.size();
  mappedPoolData_ = c->piecesPool.data();
}

// Gives -1 for a pointer that is not an element of the mapped pool; DestroyPieces skips such
// pieces.
int EnemyCastleBreaker::PoolIndexOf(const CastlePiece* piece) const {
  auto it = pieceToIndex.find(piece);
  return it == pieceToIndex.end() ? -1 : it->second;
}

bool EnemyCastleBreaker::IsDestroyed(int index) const {
  return index >= 0 && static_cast<size_t>(index) < destroyedIndices.size() &&
         destroyedIndices[static_cast<size_t>(index)];
}

// maxPieceIndex works as a count: at 40, pieces 0 to 39 are in use. Joining two pieces works in
// both directions, so a connection listed at one end is enough to put them in one set.
void EnemyCastleBreaker::Initialize() {
  EnemyCastleManager* c = Castle();
  if (!c) return;
  MapPool();
  // A shrink still running belongs to the castle that was here before.
  engine::tween::Kill(this);
  const auto n = static_cast<size_t>(c->maxPieceIndex);
  unionFind = std::make_unique<UnionFind>(c->maxPieceIndex);
  groundRoots.assign(n, false);
  piecesToFall.assign(n, false);
  groundPiecesToDestroy.assign(n, false);
  destroyedIndices.assign(n, false);
  for (size_t i = 0; i < n; ++i)
    for (int other : c->piecesPool[i].connectedPieceIndices) unionFind->Union(static_cast<int>(i), other);
  IdentifyGroundPieces();
}

// Ground pieces are the kinematic ones whose render bounds overlap a box centred on the breaker's
// own position. The indices come out in ascending order.
void EnemyCastleBreaker::IdentifyGroundPieces() {
  groundPieceIndices.clear();
  EnemyCastleManager* c = Castle();
  if (!c) return;
  groundBounds.extents = groundExtents;
  groundBounds.center = GetGameObject()->GetTransform()->Position();
  for (int i = 0; i < c->maxPieceIndex; ++i) {
    const CastlePiece& p = c->piecesPool[static_cast<size_t>(i)];
    if (p.meshRenderer && p.rigidbody && p.rigidbody->IsKinematic() &&
        p.meshRenderer->GetBounds().Intersects(groundBounds))
      groundPieceIndices.push_back(i);
  }
}

// A union-find can join sets but not split them, so losing a piece means building a new one from
// the connections between standing pieces. Destroyed pieces stay alone in their own sets. Needs a
// castle and the flags sized by Initialize.
void EnemyCastleBreaker::Rebuild() {
  EnemyCastleManager* c = Castle();
  const int n = c->maxPieceIndex;
  unionFind = std::make_unique<UnionFind>(n);
  for (int i = 0; i < n; ++i) {
    if (destroyedIndices[static_cast<size_t>(i)]) continue;
    for (int other : c->piecesPool[static_cast<size_t>(i)].connectedPieceIndices)
      if (!destroyedIndices[static_cast<size_t>(other)]) unionFind->Union(i, other);
  }
}

void EnemyCastleBreaker::BreakOpenPart(int partIndex) {
  EnemyCastleManager* c = Castle();
  if (partIndex < 0 || static_cast<size_t>(partIndex) >= c->partsPool.size()) return;
  PooledPart& part = c->partsPool[static_cast<size_t>(partIndex)];
  // The enabled renderer doubles as the mark of an unbroken part, so calling this again for each
  // loose piece of the same part has no further effect.
  if (!part.meshRenderer || !part.meshRenderer->Enabled()) return;
  part.meshRenderer->SetEnabled(false);
  if (part.collider) part.collider->SetEnabled(false);
  engine::Transform* t = part.transform();
  // Reveals the part's pieces without destroying them: those still standing stay kinematic and
  // remain in the structure.
  for (int k = 0; k < t->ChildCount(); ++k) {
    auto it = tranmsformToPiece.find(t->GetChild(k));
    if (it == tranmsformToPiece.end()) continue;
    CastlePiece* piece = it->second;
    // A piece already put to rest stays hidden.
    if (piece->wasAnimated) continue;
    if (piece->meshRenderer) piece->meshRenderer->SetEnabled(true);
    if (engine::Collider* col = piece->ActiveCollider()) col->SetEnabled(true);
  }
}

// Take a chain 0-1-2-3 where each piece lists its neighbours and only 0 is on the ground. Hitting
// 1 removes it from the lists of 0 and 2, and regrouping gives {0}, {1} and {2, 3}. Pieces 2 and 3
// fall because their set has no ground root, and 0 goes too because its list is now empty.
void EnemyCastleBreaker::DestroyPieces(const std::vector<CastlePiece*>& destroyedPieces, bool skipAnimation) {
  EnemyCastleManager* c = Castle();
  if (!c || !unionFind) return;
  const int n = c->maxPieceIndex;
  auto& pool = c->piecesPool;
  std::vector<bool> newly(static_cast<size_t>(n), false);
  for (CastlePiece* p : destroyedPieces) {
    const int i = PoolIndexOf(p);
    if (i < 0 || i >= n) continue;
    // Marks only pieces first destroyed by this call. Without it the last loop would either miss
    // the hit pieces or make fragments already at rest dynamic again. A piece given twice keeps
    // its mark.
    if (!destroyedIndices[static_cast<size_t>(i)]) newly[static_cast<size_t>(i)] = true;
    destroyedIndices[static_cast<size_t>(i)] = true;
    // The neighbours must forget this piece before OnDestroy empties its list, which is the only
    // record used here of who they are.
    for (int other : p->connectedPieceIndices) {
      auto& list = pool[static_cast<size_t>(other)].connectedPieceIndices;
      list.erase(std::remove(list.begin(), list.end(), i), list.end());
    }
    p->OnDestroy();
  }
  // Fallen fragments are no longer kinematic, so they no longer count as ground.
  IdentifyGroundPieces();
  Rebuild();

  std::fill(groundRoots.begin(), groundRoots.end(), false);
  std::fill(piecesToFall.begin(), piecesToFall.end(), false);
  std::fill(groundPiecesToDestroy.begin(), groundPiecesToDestroy.end(), false);
  std::vector<bool> isGround(static_cast<size_t>(n), false);
  // The ground list can contain destroyed pieces: those hit in this call are still kinematic, and
  // ResetState makes rested ones kinematic again. Only standing pieces may mark their set as
  // grounded.
  for (int g : groundPieceIndices) {
    isGround[static_cast<size_t>(g)] = true;
    if (!destroyedIndices[static_cast<size_t>(g)])
      groundRoots[static_cast<size_t>(unionFind->Find(g))] = true;
  }
  for (int i = 0; i < n; ++i) {
    const auto u = static_cast<size_t>(i);
    if (destroyedIndices[u]) continue;
    if (!groundRoots[static_cast<size_t>(unionFind->Find(i))])
      piecesToFall[u] = true;  // its set no longer rests on the ground
    else if (isGround[u] && pool[u].connectedPieceIndices.empty())
      groundPiecesToDestroy[u] = true;  // an isolated stub on the ground goes too
    else
      pool[u].IsConnectedToGroundRoot = true;
  }
  // Hit pieces, unsupported pieces and isolated stubs are all released the same way. OnDestroy has
  // no second effect on the hit ones, which went through it above.
  for (int i = 0; i < n; ++i) {
    const auto u = static_cast<size_t>(i);
    if (!piecesToFall[u] && !groundPiecesToDestroy[u] && !newly[u]) continue;
    CastlePiece& p = pool[u];
    // A part whose pieces come loose shows its pieces instead of its unbroken mesh.
    BreakOpenPart(p.part);
    if (p.rigidbody) p.rigidbody->SetIsKinematic(false);
    p.OnDestroy();
    destroyedIndices[u] = true;
    p.connectedPieceIndices.clear();
    p.IsConnectedToGroundRoot = false;
  }

  if (skipAnimation) {
    PutToRest();
    return;
  }
  // The shared value outlives this call because both lambdas hold it. Scale runs linearly from 1
  // to 0 after the delay, so 6.5 seconds after the break, 1.5 seconds into the shrink, it is 0.5.
  // Setting this object as target is what lets Initialize cancel the tween.
  auto value = std::make_shared<float>(1.0f);
  engine::tween::To([value] { return *value; },
                    [this, value](float v) {
                      *value = v;
                      ShrinkAwaitingPieces(v);
                    },
                    0.0f, kShrinkDuration)
      .SetDelay(kRestDelay)
      .SetEase(engine::tween::Ease::Linear)
      .SetTarget(this)
      .OnComplete([this] { PutToRest(); });
}

// Fragments are picked afresh on each update by their flags, so the scale applies to whatever is
// destroyed and not yet at rest, not to a list fixed when the tween began.
void EnemyCastleBreaker::ShrinkAwaitingPieces(float scale) {
  EnemyCastleManager* c = Castle();
  if (!c) return;
  for (int i = 0; i < c->maxPieceIndex; ++i) {
    CastlePiece& p = c->piecesPool[static_cast<size_t>(i)];
    if (p.isDestroyed && !p.wasAnimated && p.transform())
      p.transform()->SetLocalScale(engine::Vector3(scale));
  }
}

// Setting wasAnimated takes a fragment out of later shrinks and keeps BreakOpenPart from showing
// it again. isDestroyed stays true, so the piece still counts as broken.
void EnemyCastleBreaker::PutToRest() {
  EnemyCastleManager* c = Castle();
  if (!c) return;
  for (int i = 0; i < c->maxPieceIndex; ++i) {
    CastlePiece& p = c->piecesPool[static_cast<size_t>(i)];
    if (!p.isDestroyed || p.wasAnimated) continue;
    p.wasAnimated = true;
    p.ResetState(false);
  }
}

int EnemyCastleBreaker::PiecesAwaitingRest() const {
  int count = 0;
  if (!castle) return 0;
  for (int i = 0; i < castle->maxPieceIndex; ++i) {
    const CastlePiece& p = castle->piecesPool[static_cast<size_t>(i)];
    if (p.isDestroyed && !p.wasAnimated) ++count;
  }
  return count;
}

// Collects pointers into the pool itself, since DestroyPieces identifies pieces by address.
void EnemyCastleBreaker::DestroyAllPieces() {
  EnemyCastleManager* c = Castle();
  if (!c) return;
  std::vector<CastlePiece*> standing;
  for (int i = 0; i < c->maxPieceIndex; ++i)
    if (!c->piecesPool[static_cast<size_t>(i)].isDestroyed)
      standing.push_back(&c->piecesPool[static_cast<size_t>(i)]);
  // Nothing standing: nothing to knock down, and no shrink to start.
  if (standing.empty()) return;
  DestroyPieces(standing, false);
}

// Swaps the unbroken mesh for separate pieces on each part the sphere reaches, but destroys
// nothing. MapPool comes first because BreakOpenPart finds pieces through the transform map.
void EnemyCastleBreaker::DisableStaticMeshes(const engine::Vector3& sphereCenter, float sphereSize) {
  EnemyCastleManager* c = Castle();
  if (!c) return;
  MapPool();
  for (size_t i = 0; i < c->partsPool.size(); ++i) {
    PooledPart& part = c->partsPool[i];
    if (!part.gameObject() || !part.gameObject()->ActiveSelf() || !part.meshRenderer ||
        !part.meshRenderer->Enabled() || !part.collider)
      continue;
    if (IsSphereIntersectingBounds(sphereCenter, sphereSize, part.collider->GetBounds()))
      BreakOpenPart(static_cast<int>(i));
  }
}

void EnemyCastleBreaker::DestroyStaticPieces(const std::vector<engine::Vector3>& exp_points,
                                             const std::vector<float>& exp_rads) {
  EnemyCastleManager* c = Castle();
  if (!c) return;
  // Saved radii and points pair by index; extra entries of the longer list have no partner.
  const size_t count = std::min(exp_points.size(), exp_rads.size());
  engine::Transform* frame = GetGameObject()->GetTransform();
  std::vector<engine::Vector3> centres;
  for (size_t k = 0; k < count; ++k) {
    // Points are given in the castle's local space and converted to world space; the radii are
    // used as they come.
    centres.push_back(frame->TransformPoint(exp_points[k]));
    DisableStaticMeshes(centres.back(), exp_rads[k]);
  }
  std::vector<CastlePiece*> hit;
  hit.reserve(3000);
  // A piece is hit when its position, not its bounds, lies within the radius, edge included. One
  // caught by two spheres is listed twice, which DestroyPieces tolerates.
  for (size_t k = 0; k < count; ++k)
    for (int i = 0; i < c->maxPieceIndex; ++i) {
      CastlePiece& p = c->piecesPool[static_cast<size_t>(i)];
      if (p.transform() && glm::distance(centres[k], p.transform()->Position()) <= exp_rads[k])
        hit.push_back(&p);
    }
  DestroyPieces(hit, true);
}

// Casts a 10 by 10 grid of rays along world z from a plane at local z = -30. The steps start at 1,
// so local x runs from -22 + 4.4 = -17.6 to 22 and y from 3 + 1.8 = 4.8 to 21. Hits are shuffled
// on each call, so an index does not name a fixed spot. A negative index, or one past the hits,
// gives the zero vector.
engine::Vector3 EnemyCastleBreaker::GetBestShootPoint(int index) {
  engine::Transform* frame = GetGameObject()->GetTransform();
  const uint32_t mask = engine::LayerMask::GetMask({"CastleChunck", "CastlePiece"});
  std::vector<engine::Vector3> hits;
  hits.reserve(100);
  for (int i = 0; i < 10; ++i)
    for (int j = 0; j < 10; ++j) {
      const engine::Vector3 local(-22.0f + 44.0f * std::min((i + 1) / 10.0f, 1.0f),
                                  3.0f + 18.0f * std::min((j + 1) / 10.0f, 1.0f), -30.0f);
      engine::RaycastHit hit;
      if (engine::Physics::Raycast(frame->TransformPoint(local), engine::Vector3(0, 0, 1), hit, 1000.0f,
                                   mask))
        hits.push_back(hit.point);
    }
  PellamarHelpers::Shuffle(hits);
  if (index >= 0 && static_cast<int>(hits.size()) > index) return hits[static_cast<size_t>(index)];
  return engine::Vec3::zero;
}

// Counts only pieces whose renderer is on, so those hidden inside an unbroken part are left out. A
// piece exactly at the radius is not counted.
int EnemyCastleBreaker::GetPiecesCountInSphere(const engine::Vector3& center, float radius) const {
  int count = 0;
  if (!castle) return 0;
  for (int i = 0; i < castle->maxPieceIndex; ++i) {
    const CastlePiece& p = castle->piecesPool[static_cast<size_t>(i)];
    if (p.meshRenderer && p.meshRenderer->Enabled() &&
        glm::distance(center, p.transform()->Position()) < radius)
      ++count;
  }
  return count;
}

// Measures from the centre to the nearest point of the box. With a face at x = 2 and a centre
// straight out at x = 5, the distance is 3, so a radius of 3 just touches and counts.
bool EnemyCastleBreaker::IsSphereIntersectingBounds(const engine::Vector3& center, float radius,
                                                    const engine::Bounds& box) {
  return glm::distance(box.ClosestPoint(center), center) <= radius;
}

// With the union-find gone, a later DestroyPieces returns at its first check.
void EnemyCastleBreaker::OnDestroy() {
  unionFind.reset();
}

// The flags, sets and maps are left out because Initialize and MapPool derive them from the
// castle.
void EnemyCastleBreaker::Describe(engine::Fields<EnemyCastleBreaker>& f) {
  f.Field("castle", &EnemyCastleBreaker::castle).Field("groundExtents", &EnemyCastleBreaker::groundExtents);
}

}  // namespace game
