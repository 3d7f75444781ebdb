#pragma once
// Base of everything the camera draws (mesh renderers, sprite renderers, particle systems):
// materials, the enabled switch and bounds. Bounds are computed from the mesh and the transform
// whether or not the renderer is enabled and whether or not a GPU exists.

#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "platform/core/Geometry.h"
#include "platform/render/Material.h"

namespace engine {

class Renderer : public Behaviour {
 public:
  // The material every renderer using it shares (the first of `sharedMaterials`).
  std::shared_ptr<Material> SharedMaterial() const { return materials_.empty() ? nullptr : materials_[0]; }
  void SetSharedMaterial(std::shared_ptr<Material> m);
  // This renderer's own instance, copied from the shared material on first access; changes to it
  // touch no other renderer.
  std::shared_ptr<Material> GetMaterial();
  void SetMaterial(std::shared_ptr<Material> m) { SetSharedMaterial(std::move(m)); }
  const std::vector<std::shared_ptr<Material>>& SharedMaterials() const { return materials_; }
  void SetSharedMaterials(std::vector<std::shared_ptr<Material>> m);
  // Per-renderer instances of every material.
  std::vector<std::shared_ptr<Material>> Materials();

  // World-space bounds (the local bounds moved by the transform) and local bounds.
  Bounds GetBounds() const;
  virtual Bounds LocalBounds() const = 0;

  int sortingOrder = 0;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  std::vector<std::shared_ptr<Material>> materials_;
  std::vector<bool> instanced_;
};

}  // namespace engine
