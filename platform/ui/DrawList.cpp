/*
 * Collects a frame's geometry into batches, in drawing order, and passes them to Draw2D.
 */
#include "platform/ui/DrawList.h"

namespace engine::ui {

size_t DrawList::TriangleCount() const {
  size_t n = 0;
  for (size_t i = 0; i < count_; ++i) n += batches_[i].indices.size() / 3;
  return n;
}

Draw2DBatch& DrawList::Target(const std::shared_ptr<Texture2D>& texture, UIMaterial material,
                              const std::optional<Rect>& clip) {
  if (count_ > 0) {
    Draw2DBatch& last = batches_[count_ - 1];
    // Only the last batch is compared, since reusing an earlier one would change the drawing
    // order: textures A, B, A make three batches.
    if (last.texture == texture && last.material == material && last.clip == clip) return last;
  }
  // Growing the vector can move batches, so a returned reference holds only until the next Target
  // call.
  if (count_ == batches_.size()) batches_.emplace_back();
  Draw2DBatch& b = batches_[count_++];
  b.texture = texture;
  b.material = material;
  b.clip = clip;
  b.vertices.clear();
  b.indices.clear();
  return b;
}

void DrawList::Submit() const {
  for (size_t i = 0; i < count_; ++i) Draw2D::Submit(batches_[i]);
}

}  // namespace engine::ui
