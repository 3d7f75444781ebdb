/*
 * Prepares a castle for display. On its first run Initialize caches materials and scales and sums
 * the piece volumes; on every run it then gives pieces and decorations either their own look or
 * the preview silhouette. GetVolume supplies both the total and the separate shares, so the shares
 * add up to the whole. myLevel must be set before Initialize, because comparing it with the stored
 * level picks the look.
 */
#include "economy/Castle.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "rope/ShaderProprieties.h"

namespace game {

namespace {

void ShowChildren(engine::GameObject* piece, bool shown) {
  if (!piece) return;
  engine::Transform* t = piece->GetTransform();
  for (int c = 0; c < t->ChildCount(); ++c) t->GetChild(c)->GetGameObject()->SetActive(shown);
}

}  // namespace

void Castle::Describe(engine::Fields<Castle>& f) {
  f.Field("castleName", &Castle::castleName)
      .Field("castleRoot", &Castle::castleRoot)
      .Field("renderers", &Castle::renderers)
      .Field("childRenderers", &Castle::childRenderers)
      .Field("requiredHammers", &Castle::requiredHammers)
      .Field("backgroundColor", &Castle::backgroundColor)
      .Field("islandBottom", &Castle::islandBottom)
      .Field("islandTop", &Castle::islandTop)
      .Field("minSize", &Castle::minSize)
      .Field("maxSize", &Castle::maxSize);
}

// With limits 15 and 300, a size of (400, 10, 20) counts as 300 * 15 * 20 = 90000.
float Castle::GetVolume(const engine::Vector3& size) const {
  // The upper limit is raised to at least minSize because std::clamp needs ordered bounds.
  auto clamp = [this](float v) { return std::clamp(v, minSize, std::max(minSize, maxSize)); };
  return clamp(size.x) * clamp(size.y) * clamp(size.z);
}

float Castle::GetVolume(int index) const {
  if (index < 0 || index >= static_cast<int>(renderers.size()) || !renderers[static_cast<size_t>(index)])
    return 0.0f;
  return GetVolume(renderers[static_cast<size_t>(index)]->LocalBounds().Size());
}

void Castle::Initialize(bool isPreview, int currentLevel) {
  if (castleRoot) castleRoot->SetActive(true);
  // With level 2 stored, a preview of castle 4 is a silhouette, while castles 0 to 2 keep their
  // own materials.
  const bool silhouette = isPreview && myLevel > currentLevel;
  for (size_t i = 0; i < renderers.size(); ++i) {
    engine::MeshRenderer* r = renderers[i].Get();
    if (!r) {
      engine::LogF("Castle \"", castleName, "\": piece ", i, " is missing; it is left out");
      continue;
    }
    engine::GameObject* piece = r->GetGameObject();
    // The castle under construction is skipped: its pieces' active flags tell the reveal which
    // ones still have to grow in.
    if (isPreview && myLevel != currentLevel) piece->SetActive(true);
    if (isFirstInitialization) {
      // Caching has to precede the material pass below, or a castle first seen as a silhouette
      // would cache the preview material.
      std::shared_ptr<engine::Material> m = r->GetMaterial();
      cachedMaterials.push_back(m);
      pieceScales.push_back(piece->GetTransform()->LocalScale());
      totalVolume += GetVolume(static_cast<int>(i));
      engine::Bounds b = r->GetBounds();
      if (m) {
        m->SetVector(ShaderProprieties::WorldBoundsCenter, engine::Vector4(b.center, 0.0f));
        m->SetVector(ShaderProprieties::OriginBoundsSize, engine::Vector4(b.Size(), 0.0f));
      }
    }
    // Hidden children in build mode are what lets them pop in once their piece is whole.
    ShowChildren(piece, isPreview);
  }
  if (isFirstInitialization) {
    for (auto& c : childRenderers) {
      cachedMaterials.push_back(c ? c->GetMaterial() : nullptr);
      childScales.push_back(c ? c->GetGameObject()->GetTransform()->LocalScale() : engine::Vector3(1.0f));
    }
  }

  std::vector<engine::MeshRenderer*> all;
  for (auto& r : renderers) all.push_back(r.Get());
  for (auto& c : childRenderers) all.push_back(c.Get());
  for (size_t i = 0; i < all.size(); ++i) {
    if (!all[i]) continue;
    if (silhouette) {
      if (previewMaterial) all[i]->SetMaterial(previewMaterial);
    } else if (i < cachedMaterials.size() && cachedMaterials[i]) {
      all[i]->SetMaterial(cachedMaterials[i]);
      // Decorations may use materials without a mask, hence the check.
      if (cachedMaterials[i]->HasProperty(ShaderProprieties::MaskAmount))
        cachedMaterials[i]->SetFloat(ShaderProprieties::MaskAmount, 1.0f);
    }
  }
  isFirstInitialization = false;
}

void Castle::GetChildRenderers() {
  if (!castleRoot) return;
  for (engine::MeshRenderer* r : castleRoot->GetComponentsInChildren<engine::MeshRenderer>(true)) {
    bool piece = std::any_of(renderers.begin(), renderers.end(), [r](auto& p) { return p.Get() == r; });
    // Skipping renderers already listed makes a repeated run add no duplicates.
    bool known =
        std::any_of(childRenderers.begin(), childRenderers.end(), [r](auto& p) { return p.Get() == r; });
    if (!piece && !known) childRenderers.emplace_back(r);
  }
}

void Castle::ForceCompleteBuilding() {
  if (renderers.empty() || !renderers.back()) return;
  engine::MeshRenderer* last = renderers.back().Get();
  if (auto m = last->GetMaterial()) m->SetFloat(ShaderProprieties::MaskAmount, 1.0f);
  ShowChildren(last->GetGameObject(), true);
}

}  // namespace game
