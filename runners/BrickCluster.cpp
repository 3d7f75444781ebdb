#include "runners/BrickCluster.h"

#include <algorithm>

#include "core/AudioController.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/MeshRenderer.h"

namespace game {

namespace {
// A brick right at the hit point would get an infinite push.
constexpr float kMinimumBrickDistance = 0.1f;
}  // namespace

float BrickImpulse(float distance) {
  return 2.4f / std::max(distance, kMinimumBrickDistance);
}

void BrickCluster::Describe(engine::Fields<BrickCluster>& f) {
  f.Field("colorMaterials", &BrickCluster::colorMaterials)
      .Field("bodies", &BrickCluster::bodies)
      .Field("myColor", &BrickCluster::myColor);
  f.Method("UpdateColors", &BrickCluster::UpdateColors);
}

void BrickCluster::Break(const engine::Vector3& otherPosition) {
  for (const auto& brick : bodies)
    if (brick) brick->SetIsKinematic(false);
  // The bricks become dynamic bodies of the world only when it is brought up to date; an impulse
  // before that would meet a body without mass.
  engine::Physics::SyncTransforms();
  for (const auto& brick : bodies) {
    if (!brick) continue;
    float d = engine::Vec3::Distance(otherPosition, brick->GetTransform()->Position());
    brick->AddForce(brick->GetTransform()->Forward() * BrickImpulse(d), engine::ForceMode::Impulse);
  }
  if (auto* own = GetComponent<engine::Collider>()) own->SetEnabled(false);
  AudioController::PlaySFX(SFX_Type::WallBreak);
}

void BrickCluster::UpdateColors() {
  size_t index = static_cast<size_t>(myColor);
  if (index >= colorMaterials.size()) return;
  for (const auto& brick : bodies)
    if (brick)
      if (auto* r = brick->GetComponent<engine::MeshRenderer>()) r->SetSharedMaterial(colorMaterials[index]);
}

}  // namespace game
