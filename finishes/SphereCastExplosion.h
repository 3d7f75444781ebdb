#pragma once
// The siege's explosion: breaks open the parts it touches, destroys the pieces in its sphere,
// pushes them, plays the debris burst and remembers its centre for the saved damage. Its object
// shares the castle's pose, so a saved centre replays where it was recorded.

#include "platform/core/Component.h"
#include "platform/core/Curves.h"
#include "platform/core/Fields.h"
#include "platform/core/Math.h"

namespace engine {
class ParticleSystem;
}

namespace game {

class EnemyCastleBreaker;
struct CastlePiece;

class SphereCastExplosion : public engine::Behaviour {
 public:
  engine::Ref<EnemyCastleBreaker> castleBreaker;
  engine::Vector3 explosionPos{0.0f};  // in this object's frame
  float explosionRadius = 5.0f;
  float explosionForce = 10.0f;
  engine::Ref<engine::ParticleSystem> derbis;
  engine::AnimationCurve forcFocusCurve;  // force factor over the distance from the centre, 0..1

  void TriggerExplosion(const engine::Vector3& explosionPoint, const engine::Vector3& explosionDirection);
  void ApplyExplosionForce(CastlePiece& piece, const engine::Vector3& point,
                           const engine::Vector3& direction);

  // 300 - 5 R up to R = 30 (300 for a negative radius), 150 past it.
  static float ForceForRadius(float radius);

  static void Describe(engine::Fields<SphereCastExplosion>& f);
};

}  // namespace game
