#pragma once
// Draws only the renderers on the outer shell of a structure (a castle of many blocks): the grid
// is built on the first frame over all of `renderers`, and rebuilt whenever the pointer is
// released, when a piece may have moved. An empty or missing renderer list culls nothing.

#include <vector>

#include "core/VoxelGrid.h"
#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"

namespace game {

class DynamicOcclusionCulling : public engine::Behaviour {
 public:
  engine::Ref<engine::Camera> mainCamera;  // authored; the shell does not depend on the view
  float voxelSize = 1.0f;
  VoxelGrid voxelGrid;
  std::vector<engine::Ref<engine::Renderer>> renderers;

  void InitializeVoxelGrid();
  void UpdateVoxelGrid(std::vector<engine::Ref<engine::Renderer>> list);
  void OnStructureChanged() { UpdateVoxelGrid(renderers); }
  // Every listed renderer drawn exactly when it is on the shell.
  void ApplyShell();

  static void Describe(engine::Fields<DynamicOcclusionCulling>& f);

 protected:
  void Start() override { InitializeVoxelGrid(); }
  void Update() override;
};

}  // namespace game
