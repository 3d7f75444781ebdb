/*
 * Casts a ray straight down from the target and, on a hit, lays the disc on the surface, tilted to
 * its normal and sized by height; without a live target or a hit, the disc is hidden.
 */
#include "core/BlobShadow.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Project.h"
#include "platform/core/Transform.h"
#include "platform/physics/Physics.h"
#include "platform/render/MeshRenderer.h"

namespace game {

void BlobShadow::Describe(engine::Fields<BlobShadow>& f) {
  f.Field("target", &BlobShadow::target)
      .Field("radius", &BlobShadow::radius)
      .Field("lift", &BlobShadow::lift)
      .Field("maxHeight", &BlobShadow::maxHeight)
      .Field("groundLayer", &BlobShadow::groundLayer);
}

void BlobShadow::Place() {
  auto* disc = GetComponent<engine::MeshRenderer>();
  if (!disc) return;
  engine::Transform* t = target.Get();
  bool shown = false;
  if (t && t->GetGameObject()->ActiveInHierarchy()) {
    // From a little above the target's feet, so ground it stands slightly in still counts.
    const engine::Vector3 from = t->Position() + engine::Vector3(0.0f, 0.5f, 0.0f);
    const int layer = engine::LayerMask::NameToLayer(groundLayer);
    // An unknown layer name gives a negative index, which must not be shifted, so the default
    // layers are used.
    const uint32_t mask = layer >= 0 ? 1u << layer : engine::Physics::DefaultRaycastLayers;
    engine::RaycastHit hit;
    // The extra 0.5 makes up for the raised start, and is taken off the hit distance again below.
    if (engine::Physics::Raycast(from, engine::Vector3(0.0f, -1.0f, 0.0f), hit, maxHeight + 0.5f, mask,
                                 engine::QueryTriggerInteraction::Ignore)) {
      const float height = std::max(hit.distance - 0.5f, 0.0f);
      // With radius 0.9 and maxHeight 6, the disc is 1.8 wide at height 0, 1.26 at 3 and 0.72 at
      // 6. The small floor prevents a division by zero.
      const float size = 2.0f * radius * (1.0f - 0.6f * height / std::max(maxHeight, 1e-3f));
      engine::Transform* self = GetTransform();
      self->SetPosition(hit.point + hit.normal * lift);
      self->SetRotation(engine::Quat::FromToRotation(engine::Vector3(0.0f, 1.0f, 0.0f), hit.normal));
      self->SetLocalScale(engine::Vector3(size, 1.0f, size));
      shown = true;
    }
  }
  if (disc->Enabled() != shown) disc->SetEnabled(shown);
}

}  // namespace game
