/*
 * Switches a castle piece between its hidden, resting state and a visible, colliding fragment, and
 * resolves the transform and object behind pieces and pooled parts. These lookups give null when
 * the component they go through is not set.
 */
#include "finishes/CastlePiece.h"

#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"

namespace game {

CastlePiece::CastlePiece() {
  connectedPieceIndices.reserve(25);
}

engine::Transform* CastlePiece::transform() const {
  return rigidbody ? rigidbody->GetGameObject()->GetTransform() : nullptr;
}

engine::GameObject* CastlePiece::gameObject() const {
  return rigidbody ? rigidbody->GetGameObject() : nullptr;
}

engine::Collider* CastlePiece::ActiveCollider() const {
  if (box) return box.Get();
  return collider.Get();
}

// A second call does nothing, so the saved bounds stay those of the first. The neighbour list is
// emptied here, so a caller that needs it must read it beforehand.
void CastlePiece::OnDestroy() {
  if (isDestroyed) return;
  if (meshRenderer) {
    bounds = meshRenderer->GetBounds();
    meshRenderer->SetEnabled(true);
  }
  if (engine::Collider* c = ActiveCollider()) c->SetEnabled(true);
  connectedPieceIndices.clear();
  isDestroyed = true;
}

// Leaves isDestroyed and wasAnimated as they are.
void CastlePiece::ResetState(bool meshIsVisual) {
  if (meshRenderer) meshRenderer->SetEnabled(meshIsVisual);
  if (rigidbody) rigidbody->SetIsKinematic(true);
  if (engine::Collider* c = ActiveCollider()) c->SetEnabled(false);
}

engine::Transform* PooledPart::transform() const {
  return filter ? filter->GetGameObject()->GetTransform() : nullptr;
}

engine::GameObject* PooledPart::gameObject() const {
  return filter ? filter->GetGameObject() : nullptr;
}

}  // namespace game
