#pragma once
// Screen-space drawing for the UI: batches of triangles in screen pixels (origin bottom-left, y
// up) with uv and colour, a texture (null = white), an optional clip rectangle and a UI material.
// Batches are submitted during a frame (the UI does it in Phase::Layout) and drawn after the 3D
// scene, in submit order, each frame. The list is cleared when the next frame starts, so in a
// headless run without a GPU it simply collects what the frame submitted and tests can read it.
//
//   engine::Draw2DBatch b;
//   b.vertices = {{{0, 0}, {0, 0}, white}, {{100, 0}, {1, 0}, white}, {{100, 50}, {1, 1}, white}};
//   b.indices = {0, 1, 2};
//   engine::Draw2D::Submit(std::move(b));

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/core/Color.h"
#include "platform/core/Geometry.h"
#include "platform/core/Math.h"
#include "platform/render/Texture2D.h"

namespace engine {

struct UIVertex {
  Vector2 position;  // screen pixels, origin bottom-left
  Vector2 uv;
  Color color = Color::White();
};

enum class UIMaterial {
  Plain,  // vertex colour x texture
  Text,   // vertex colour with alpha x the texture's alpha (a glyph atlas: coverage in alpha)
};

struct Draw2DBatch {
  std::vector<UIVertex> vertices;
  std::vector<uint32_t> indices;  // triangles; indices past the vertices drop the batch
  std::shared_ptr<Texture2D> texture;
  std::optional<Rect> clip;  // screen pixels; nothing outside is drawn
  UIMaterial material = UIMaterial::Plain;
};

namespace Draw2D {
// Queues a batch for this frame (of the current runtime). Empty or malformed batches are dropped.
void Submit(Draw2DBatch batch);
// What this frame submitted so far (after a frame: what that frame submitted), in order.
const std::vector<Draw2DBatch>& Submitted();
// Drops everything submitted (the frame start does this).
void Clear();
// The size of the screen (the window or offscreen target) in pixels; 540 x 960 until a window
// or `--size` sets it.
Vector2Int ScreenSize();
void SetScreenSize(Vector2Int size);
}  // namespace Draw2D

}  // namespace engine
