/*
 * Enables just those listed renderers that the voxel grid reports on its outer shell. Start builds
 * the grid from the combined bounds of the list, and Update applies the shell every frame. A
 * pointer release rebuilds the grid after the shell was applied, so the new result shows from the
 * next frame.
 */
#include "core/DynamicOcclusionCulling.h"

#include <set>
#include <utility>

#include "platform/input/Input.h"
#include "platform/render/DebugLines.h"

namespace game {

void DynamicOcclusionCulling::Describe(engine::Fields<DynamicOcclusionCulling>& f) {
  f.Field("mainCamera", &DynamicOcclusionCulling::mainCamera)
      .Field("voxelSize", &DynamicOcclusionCulling::voxelSize)
      .Field("renderers", &DynamicOcclusionCulling::renderers);
  f.Method("OnStructureChanged", &DynamicOcclusionCulling::OnStructureChanged);
}

void DynamicOcclusionCulling::InitializeVoxelGrid() {
  voxelGrid = VoxelGrid();
  // Renderers destroyed since they were listed are skipped; with none left there is no grid.
  engine::Bounds bounds;
  // The first live renderer supplies the starting box, which keeps the default Bounds out of the
  // union. Boxes spanning x 0 to 1 and 4 to 5 give 0 to 5.
  bool any = false;
  for (const auto& r : renderers) {
    if (!r) continue;
    if (!any)
      bounds = r->GetBounds();
    else
      bounds.Encapsulate(r->GetBounds());
    any = true;
  }
  if (!any) return;
  voxelGrid = VoxelGrid(bounds, voxelSize);
  for (const auto& r : renderers)
    if (r) voxelGrid.AddObject(r.Get());
}

// The list is taken by value because callers pass `renderers` itself, and the move below must not
// be from the member into itself. The old entries leave the grid first, while the old list still
// names them.
void DynamicOcclusionCulling::UpdateVoxelGrid(std::vector<engine::Ref<engine::Renderer>> list) {
  for (const auto& r : renderers)
    if (r) voxelGrid.RemoveObject(r.Get());
  renderers = std::move(list);
  InitializeVoxelGrid();
}

void DynamicOcclusionCulling::ApplyShell() {
  if (renderers.empty()) return;
  std::vector<engine::Renderer*> shell = voxelGrid.GetOuterShellObjects();
  std::set<engine::Renderer*> onShell(shell.begin(), shell.end());
  // This sets the enabled state both ways each frame, so a listed renderer switched on or off
  // elsewhere is overruled here.
  for (const auto& r : renderers)
    if (r) r->SetEnabled(onShell.count(r.Get()) != 0);
}

void DynamicOcclusionCulling::Update() {
  ApplyShell();
  // In the developers' debug view: the grid's box, and each renderer it keeps drawn.
  if (engine::DebugLines::Enabled() && !renderers.empty()) {
    engine::DebugLines::WireBox(voxelGrid.gridBounds, engine::Color(0.2f, 1.0f, 0.4f, 1.0f));
    for (const auto& r : renderers)
      if (r && r->Enabled())
        engine::DebugLines::WireBox(r->GetBounds(), engine::Color(1.0f, 0.9f, 0.2f, 1.0f));
  }
  if (engine::Input::GetMouseButtonUp(0)) UpdateVoxelGrid(renderers);
}

}  // namespace game
