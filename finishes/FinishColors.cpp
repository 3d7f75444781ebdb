/*
 * Null-tolerant helpers: a missing transform, child, renderer or material yields null or no
 * change, so FirstChild's result can go straight into SetBaseColor.
 */
#include "finishes/FinishColors.h"

#include "platform/render/MeshRenderer.h"
#include "rope/ShaderProprieties.h"

namespace game {

engine::Transform* FirstChild(engine::Transform* t) {
  return t && t->ChildCount() > 0 ? t->GetChild(0) : nullptr;
}

void SetBaseColor(engine::Transform* t, const engine::Color& c) {
  auto* renderer = t ? t->GetGameObject()->GetComponent<engine::MeshRenderer>() : nullptr;
  if (!renderer) return;
  if (auto material = renderer->GetMaterial()) material->SetColor(ShaderProprieties::BaseColor, c);
}

float Luminance(const engine::Color& c) {
  // The weights sum to 1, so white gives 1 while pure green gives 0.587.
  return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b;
}

}  // namespace game
