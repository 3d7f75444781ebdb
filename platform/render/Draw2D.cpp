/*
 * Holds the screen size and a list of UI batches for the current runtime. Submit checks a batch
 * and appends it; a hook added on first use empties the list in each frame's input phase.
 */
#include "platform/render/Draw2D.h"

#include "platform/core/Runtime.h"

namespace engine {

namespace {

struct Draw2DState {
  std::vector<Draw2DBatch> batches;
  Vector2Int screen{540, 960};
  int hook = 0;
};

Draw2DState& State() {
  static Draw2DState detached;  // used only when no runtime exists
  Runtime* rt = Runtime::Current();
  if (!rt) return detached;
  Draw2DState& s = rt->Service<Draw2DState>();
  if (!s.hook) {
    // First thing of every frame: the previous frame's batches were drawn already.
    s.hook = rt->AddHook(
        Phase::Input, [&s] { s.batches.clear(); }, -1000000);
  }
  return s;
}

bool WellFormed(const Draw2DBatch& b) {
  if (b.vertices.empty() || b.indices.empty() || b.indices.size() % 3 != 0) return false;
  // An index past the vertices would make the draw read outside the vertex data: with 4 vertices,
  // 3 is the highest allowed.
  for (uint32_t i : b.indices)
    if (i >= b.vertices.size()) return false;
  return true;
}

}  // namespace

void Draw2D::Submit(Draw2DBatch batch) {
  if (!WellFormed(batch)) return;
  State().batches.push_back(std::move(batch));
}

const std::vector<Draw2DBatch>& Draw2D::Submitted() {
  return State().batches;
}

void Draw2D::Clear() {
  State().batches.clear();
}

Vector2Int Draw2D::ScreenSize() {
  return State().screen;
}

void Draw2D::SetScreenSize(Vector2Int size) {
  // At least one pixel each way, so code may divide by the size.
  State().screen = glm::max(size, Vector2Int(1, 1));
}

}  // namespace engine
