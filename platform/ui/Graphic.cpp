/*
 * Converts shapes from a graphic's rect space into screen-pixel triangles in the draw list, and
 * gives graphics their rect transform, canvas lookup and default hit test. RectQuad goes through
 * Polygon, so transform, tint, group alpha and clip are applied in one place.
 */
#include "platform/ui/Graphic.h"

#include "platform/core/GameObject.h"
#include "platform/ui/Canvas.h"

namespace engine::ui {

namespace {
Vector2 ToScreen(const Matrix4x4& m, const Vector2& p) {
  Vector4 w = m * Vector4(p, 0.0f, 1.0f);
  return {w.x, w.y};
}
}  // namespace

void MeshSink::Polygon(const std::shared_ptr<Texture2D>& texture, const Vector2* pos, const Vector2* uv,
                       size_t count, const Color& color, UIMaterial material) {
  if (count < 3) return;
  Draw2DBatch& b = list_.Target(texture, material, clip_);
  // The batch may already hold vertices, so indices start from its current size. Four points at
  // base 8 give triangles 8, 9, 10 and 8, 10, 11.
  auto base = static_cast<uint32_t>(b.vertices.size());
  Color c = color * tint_;
  c.a *= alpha_;
  for (size_t i = 0; i < count; ++i) b.vertices.push_back({ToScreen(toScreen_, pos[i]), uv[i], c});
  for (uint32_t i = 1; i + 1 < count; ++i) {
    b.indices.push_back(base);
    b.indices.push_back(base + i);
    b.indices.push_back(base + i + 1);
  }
}

void MeshSink::RectQuad(const std::shared_ptr<Texture2D>& texture, const Rect& r, const Rect& uv,
                        const Color& color, UIMaterial material) {
  // Corners and uvs must list the same order, here bottom-left, top-left, top-right, bottom-right.
  const Vector2 pos[4] = {
      {r.XMin(), r.YMin()}, {r.XMin(), r.YMax()}, {r.XMax(), r.YMax()}, {r.XMax(), r.YMin()}};
  const Vector2 uvs[4] = {
      {uv.XMin(), uv.YMin()}, {uv.XMin(), uv.YMax()}, {uv.XMax(), uv.YMax()}, {uv.XMax(), uv.YMin()}};
  Polygon(texture, pos, uvs, 4, color, material);
}

// `g` must not be null.
RectTransform* EnsureRectTransform(GameObject* g) {
  if (auto* r = dynamic_cast<RectTransform*>(g->GetTransform())) return r;
  return g->AddComponent<RectTransform>();
}

void Graphic::Awake() {
  EnsureRectTransform(GetGameObject());
}

Canvas* Graphic::GetCanvas() const {
  return GetComponentInParent<Canvas>();
}

bool Graphic::HitTest(const Vector2& screenPoint) const {
  RectTransform* r = GetRectTransform();
  return r && r->ContainsScreenPoint(screenPoint);
}

}  // namespace engine::ui
