/*
 * Keeps a renderer's material slots and its place in the RenderWorld list. `instanced_` runs
 * parallel to `materials_` and marks slots that already hold a private copy, so each is copied
 * once until materials are set again.
 */
#include "platform/render/Renderer.h"

#include "platform/core/Transform.h"
#include "platform/render/RenderWorld.h"

namespace engine {

void Renderer::SetSharedMaterial(std::shared_ptr<Material> m) {
  if (materials_.empty())
    materials_.push_back(std::move(m));
  else
    materials_[0] = std::move(m);
  instanced_.assign(materials_.size(), false);
}

void Renderer::SetSharedMaterials(std::vector<std::shared_ptr<Material>> m) {
  materials_ = std::move(m);
  instanced_.assign(materials_.size(), false);
}

// The copy replaces the shared material in its slot, so SharedMaterial() returns the instance from
// then on.
std::shared_ptr<Material> Renderer::GetMaterial() {
  if (materials_.empty()) SetSharedMaterial(std::make_shared<Material>("Lit"));
  instanced_.resize(materials_.size(), false);
  if (!instanced_[0] && materials_[0]) {
    materials_[0] = Material::Copy(*materials_[0]);
    materials_[0]->name += " (Instance)";
    instanced_[0] = true;
  }
  return materials_[0];
}

std::vector<std::shared_ptr<Material>> Renderer::Materials() {
  instanced_.resize(materials_.size(), false);
  for (size_t i = 0; i < materials_.size(); ++i)
    if (!instanced_[i] && materials_[i]) {
      materials_[i] = Material::Copy(*materials_[i]);
      materials_[i]->name += " (Instance)";
      instanced_[i] = true;
    }
  return materials_;
}

Bounds Renderer::GetBounds() const {
  Bounds local = LocalBounds();
  return GetTransform() ? local.Transformed(GetTransform()->LocalToWorldMatrix()) : local;
}

void Renderer::OnEnable() {
  RenderWorld::Add(RenderWorld::Get().renderers, this);
}

void Renderer::OnDisable() {
  // Find() gives null when no runtime is current, as may happen during teardown. Removing an
  // absent renderer does nothing, so OnDestroy can repeat this.
  if (auto* w = RenderWorld::Find()) RenderWorld::Remove(w->renderers, this);
}

void Renderer::OnDestroy() {
  OnDisable();
}

}  // namespace engine
