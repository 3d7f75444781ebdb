/*
 * Runs one explosion from start to end: TriggerExplosion records the centre on the breaker, has
 * the breaker open the static meshes and destroy the pieces within the radius, then pushes the
 * destroyed ones through ApplyExplosionForce. The debris burst and the haptic follow even when no
 * breaker or castle is set. explosionRadius governs the reach, the force and the size of the burst
 * alike.
 */
#include "finishes/SphereCastExplosion.h"

#include <vector>

#include "core/GameTypes.h"
#include "core/Haptics.h"
#include "finishes/CastlePiece.h"
#include "finishes/EnemyCastleBreaker.h"
#include "finishes/EnemyCastleManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/ParticleSystem.h"

namespace game {

// Radius 5 gives 300 - 25 = 275; at 30 the slope reaches 150, so it meets the constant without a
// jump.
float SphereCastExplosion::ForceForRadius(float radius) {
  if (radius < 0.0f) return 300.0f;
  if (radius <= 30.0f) return 300.0f - 5.0f * radius;
  return 150.0f;
}

void SphereCastExplosion::TriggerExplosion(const engine::Vector3& explosionPoint,
                                           const engine::Vector3& explosionDirection) {
  explosionPos = GetGameObject()->GetTransform()->InverseTransformPoint(explosionPoint);
  EnemyCastleBreaker* breaker = castleBreaker.Get();
  // A castle is found only through a breaker, so the block under `if (castle)` may use breaker
  // without testing it.
  EnemyCastleManager* castle = breaker ? breaker->castle.Get() : nullptr;
  if (breaker) {
    breaker->lastExplosionPoint = explosionPos;
    breaker->lastExplosionRadius = explosionRadius;
  }
  if (castle) {
    breaker->DisableStaticMeshes(explosionPoint, explosionRadius);
    // The edge of the sphere counts as inside; a piece without a transform never does.
    auto inside = [&](const CastlePiece& p) {
      return p.transform() && glm::distance(p.transform()->Position(), explosionPoint) <= explosionRadius;
    };
    std::vector<CastlePiece*> hit;
    for (int i = 0; i < castle->maxPieceIndex; ++i)
      if (inside(castle->piecesPool[static_cast<size_t>(i)]))
        hit.push_back(&castle->piecesPool[static_cast<size_t>(i)]);
    breaker->DestroyPieces(hit, false);
    // A second walk over the pool, after DestroyPieces, so that isDestroyed and the positions are
    // read as that call left them.
    for (int i = 0; i < castle->maxPieceIndex; ++i) {
      CastlePiece& p = castle->piecesPool[static_cast<size_t>(i)];
      // A fragment already put to rest takes no push from later explosions.
      if (p.isDestroyed && !p.wasAnimated && inside(p))
        ApplyExplosionForce(p, explosionPoint, explosionDirection);
    }
  }
  if (derbis) {
    engine::Transform* t = derbis->GetGameObject()->GetTransform();
    t->SetLocalScale(engine::Vector3(explosionRadius * 0.5f));
    t->SetPosition(explosionPoint);
    derbis->Play(true);
  }
  Haptics::Impact(HapticType::Heavy);
}

void SphereCastExplosion::ApplyExplosionForce(CastlePiece& piece, const engine::Vector3& point,
                                              const engine::Vector3& direction) {
  if (!piece.rigidbody) return;
  // Overwrites the authored explosionForce with the value derived from the radius.
  explosionForce = ForceForRadius(explosionRadius);
  // A kinematic body ignores forces, so this must come before AddForce.
  piece.rigidbody->SetIsKinematic(false);
  // A sphere of no size pushes nothing (and t would be 0 / 0).
  if (!(explosionRadius > 0.0f)) return;
  const engine::Vector3 at = piece.rigidbody->Position();
  // Only x and y count: a piece off by (3, 0, 4) at radius 5 gets t = 3 / 5 = 0.6, though it lies
  // 5 away.
  const float t = glm::length(engine::Vector2(at.x - point.x, at.y - point.y)) / explosionRadius;
  const float focus = forcFocusCurve.Evaluate(t);
  // A zero direction cannot be normalised; the piece is left non-kinematic but gets no push.
  if (glm::length(direction) < 0.00001f) return;
  piece.rigidbody->AddForce(glm::normalize(direction) * (focus * explosionForce), engine::ForceMode::Impulse);
}

void SphereCastExplosion::Describe(engine::Fields<SphereCastExplosion>& f) {
  f.Field("castleBreaker", &SphereCastExplosion::castleBreaker)
      .Field("explosionRadius", &SphereCastExplosion::explosionRadius)
      .Field("explosionForce", &SphereCastExplosion::explosionForce)
      .Field("derbis", &SphereCastExplosion::derbis)
      .Field("forcFocusCurve", &SphereCastExplosion::forcFocusCurve);
}

}  // namespace game
