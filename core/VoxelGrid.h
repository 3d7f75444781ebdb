#pragma once
// A grid of cubic cells over a box, each cell listing the renderers whose bounds touch it. The
// cells on the grid's outer faces hold what can be seen of a structure from outside; everything
// else is inside it.
//
//   VoxelGrid grid(bounds, 1.0f);
//   for (auto* r : renderers) grid.AddObject(r);
//   std::vector<engine::Renderer*> visible = grid.GetOuterShellObjects();

#include <map>
#include <vector>

#include "platform/core/Geometry.h"
#include "platform/render/Renderer.h"

namespace game {

struct VoxelCell {
  int x = 0, y = 0, z = 0;
  auto operator<=>(const VoxelCell&) const = default;
};

class VoxelGrid {
 public:
  VoxelGrid() = default;
  // Cells per axis: the bounds' size over the cell size, rounded up (at least one). A cell size
  // that is not above 0 is taken as 1.
  VoxelGrid(const engine::Bounds& bounds, float voxelSize);

  VoxelCell gridSize;
  float voxelSize = 1.0f;
  engine::Bounds gridBounds;
  // A cell is present only while its list is not empty.
  std::map<VoxelCell, std::vector<engine::Renderer*>> voxelMap;

  // The cell of a world point, rounding toward minus infinity (outside points give cells outside).
  VoxelCell CellOf(const engine::Vector3& p) const;
  // Every cell from the renderer's lowest corner to its highest, both included.
  void AddObject(engine::Renderer* renderer);
  void RemoveObject(engine::Renderer* renderer);
  bool IsOnOuterShell(const VoxelCell& cell) const;
  // Each renderer of an outer-shell cell once, in the order their cells come.
  std::vector<engine::Renderer*> GetOuterShellObjects() const;

 private:
  template <class Fn>
  void ForEachCell(engine::Renderer* renderer, Fn fn);
};

}  // namespace game
