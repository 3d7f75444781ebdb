#pragma once
// The UI's draw list of one frame: screen-space batches (platform/render/Draw2D.h) in drawing
// order. Consecutive quads with the same texture, material and clip share a batch. The list keeps
// its buffers from frame to frame; the UI submits a copy to Draw2D.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/render/Draw2D.h"

namespace engine::ui {

class DrawList {
 public:
  size_t BatchCount() const { return count_; }
  const Draw2DBatch& Batch(size_t i) const { return batches_[i]; }
  size_t TriangleCount() const;

  void Clear() { count_ = 0; }
  // The batch to append to (a new one when texture, material or clip differ from the last).
  Draw2DBatch& Target(const std::shared_ptr<Texture2D>& texture, UIMaterial material,
                      const std::optional<Rect>& clip);
  // Hands this frame's batches to the renderer.
  void Submit() const;

 private:
  // Batches past `count_` are kept from earlier frames so their buffers are reused.
  std::vector<Draw2DBatch> batches_;
  size_t count_ = 0;
};

}  // namespace engine::ui
