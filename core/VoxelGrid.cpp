/*
 * Files renderers under the cells their bounds cover and picks out those in the outermost cells.
 * Adding and removing each work out the cell range from the renderer's current bounds, so a
 * renderer that moves in between leaves entries behind in its old cells. The map holds plain
 * pointers and keeps no renderer alive.
 */
#include "core/VoxelGrid.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace game {

VoxelGrid::VoxelGrid(const engine::Bounds& bounds, float size)
    : voxelSize(size > 0.0f ? size : 1.0f), gridBounds(bounds) {
  engine::Vector3 s = bounds.Size();
  // Uses the member, which is already corrected to be above 0. At cell size 1, an extent of 2.5
  // gives 3 cells and a flat one of 0 gives 1.
  auto cells = [&](float extent) { return std::max(1, static_cast<int>(std::ceil(extent / voxelSize))); };
  gridSize = {cells(s.x), cells(s.y), cells(s.z)};
}

VoxelCell VoxelGrid::CellOf(const engine::Vector3& p) const {
  // A plain cast would turn -0.5 into cell 0, which is on the shell; floor gives -1.
  engine::Vector3 d = (p - gridBounds.Min()) / voxelSize;
  return {static_cast<int>(std::floor(d.x)), static_cast<int>(std::floor(d.y)),
          static_cast<int>(std::floor(d.z))};
}

template <class Fn>
void VoxelGrid::ForEachCell(engine::Renderer* renderer, Fn fn) {
  if (!renderer) return;
  engine::Bounds b = renderer->GetBounds();
  VoxelCell lo = CellOf(b.Min()), hi = CellOf(b.Max());
  for (int x = lo.x; x <= hi.x; ++x)
    for (int y = lo.y; y <= hi.y; ++y)
      for (int z = lo.z; z <= hi.z; ++z) fn(VoxelCell{x, y, z});
}

void VoxelGrid::AddObject(engine::Renderer* renderer) {
  ForEachCell(renderer, [&](const VoxelCell& c) { voxelMap[c].push_back(renderer); });
}

void VoxelGrid::RemoveObject(engine::Renderer* renderer) {
  ForEachCell(renderer, [&](const VoxelCell& c) {
    auto it = voxelMap.find(c);
    if (it == voxelMap.end()) return;
    auto& list = it->second;
    list.erase(std::remove(list.begin(), list.end(), renderer), list.end());
    // Comes last because `list` refers into the entry being erased.
    if (list.empty()) voxelMap.erase(it);
  });
}

bool VoxelGrid::IsOnOuterShell(const VoxelCell& c) const {
  return c.x == 0 || c.y == 0 || c.z == 0 || c.x == gridSize.x - 1 || c.y == gridSize.y - 1 ||
         c.z == gridSize.z - 1;
}

std::vector<engine::Renderer*> VoxelGrid::GetOuterShellObjects() const {
  std::vector<engine::Renderer*> shell;
  std::set<engine::Renderer*> seen;
  for (const auto& [cell, list] : voxelMap) {
    if (!IsOnOuterShell(cell)) continue;
    // The set only spots repeats; the vector keeps the cell order, which pointer order would not.
    for (engine::Renderer* r : list)
      if (seen.insert(r).second) shell.push_back(r);
  }
  return shell;
}

}  // namespace game
