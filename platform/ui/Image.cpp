/*
 * Turns an image's rect, sprite and fill settings into textured quads or a triangle fan for the
 * sink. Populate fits the draw rect, shifts the uvs by the offset, then takes one path: nine
 * slices, a partial fill or a single quad. Partial fills take their uvs from the full rect, so
 * they crop the picture instead of squeezing it.
 */
#include "platform/ui/Image.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {

void Image::Describe(Fields<Image>& f) {
  DescribeGraphic(f);
  f.Field("sprite", &Image::sprite)
      .Field("imageType", &Image::type)
      .Field("fillMethod", &Image::fillMethod)
      .Field("fillAmount", &Image::fillAmount)
      .Field("fillOrigin", &Image::fillOrigin)
      .Field("fillClockwise", &Image::fillClockwise)
      .Field("preserveAspect", &Image::preserveAspect)
      .Field("uvOffset", &Image::uvOffset);
}

namespace {
// Where a point of `r` falls in the uv rect `uv`.
Vector2 UvAt(const Rect& r, const Rect& uv, const Vector2& p) {
  // A rect without width or height maps to the start of the uv range instead of dividing by zero.
  float tx = r.width != 0.0f ? (p.x - r.x) / r.width : 0.0f;
  float ty = r.height != 0.0f ? (p.y - r.y) / r.height : 0.0f;
  return {uv.x + tx * uv.width, uv.y + ty * uv.height};
}

// The point where a ray from the centre of `r` at `angle` (radians) leaves the rect.
Vector2 EdgePoint(const Rect& r, float angle) {
  Vector2 c = r.Center(), d(std::cos(angle), std::sin(angle));
  // Distance to the vertical sides, and below to the horizontal ones; the nearer is where the ray
  // leaves. In a 200 by 100 rect at 45 degrees these are 141 and 71, so it exits through the top,
  // 50 right of the centre.
  float tx = std::abs(d.x) > 1e-6f ? (r.width * 0.5f) / std::abs(d.x) : INFINITY;
  float ty = std::abs(d.y) > 1e-6f ? (r.height * 0.5f) / std::abs(d.y) : INFINITY;
  return c + d * std::min(tx, ty);
}
}  // namespace

Rect Image::DrawRect() const {
  RectTransform* rt = GetRectTransform();
  Rect r = rt ? rt->GetRect() : Rect();
  if (!preserveAspect || !sprite || sprite->rect.height <= 0.0f || r.height == 0.0f) return r;
  float aspect = sprite->rect.width / sprite->rect.height;
  // Fits the sprite inside the rect and centres it. A square sprite in a 200 by 100 rect becomes
  // 100 wide and moves 50 to the right; in a 100 by 200 rect it moves up instead.
  if (r.width / r.height > aspect) {
    float w = r.height * aspect;
    return {r.x + (r.width - w) * 0.5f, r.y, w, r.height};
  }
  float h = r.width / aspect;
  return {r.x, r.y + (r.height - h) * 0.5f, r.width, h};
}

void Image::SetNativeSize() {
  if (sprite && GetRectTransform()) GetRectTransform()->SetSizeDelta(sprite->Size());
}

void Image::Populate(MeshSink& sink) {
  Rect r = DrawRect();
  Rect uv = sprite ? sprite->UvRect() : Rect(0, 0, 1, 1);
  uv.x += uvOffset.x;
  uv.y += uvOffset.y;
  std::shared_ptr<Texture2D> tex = sprite ? sprite->texture : nullptr;
  // Without a sprite or a border there is nothing to slice, so a Sliced image falls through to the
  // single quad. PopulateSliced relies on this check for a non-null sprite.
  if (type == ImageType::Sliced && sprite && sprite->border != Vector4(0.0f))
    PopulateSliced(sink, r, uv);
  else if (type == ImageType::Filled)
    PopulateFilled(sink, r, uv);
  else
    sink.RectQuad(tex, r, uv, color);
}

void Image::PopulateSliced(MeshSink& sink, const Rect& r, const Rect& uv) {
  // Borders keep their pixel size; a rect smaller than its borders shrinks them evenly.
  Vector4 b = sprite->border;
  // Borders are x left, y bottom, z right, w top. With 20 on both sides and a width of 30 the
  // scale is 0.75, so each side takes 15 and the middle vanishes.
  float sx = b.x + b.z > r.width && b.x + b.z > 0 ? r.width / (b.x + b.z) : 1.0f;
  float sy = b.y + b.w > r.height && b.y + b.w > 0 ? r.height / (b.y + b.w) : 1.0f;
  const float xs[4] = {r.XMin(), r.XMin() + b.x * sx, r.XMax() - b.z * sx, r.XMax()};
  const float ys[4] = {r.YMin(), r.YMin() + b.y * sy, r.YMax() - b.w * sy, r.YMax()};
  Vector2 texel = sprite->texture ? Vector2(1.0f / sprite->texture->Width(), 1.0f / sprite->texture->Height())
                                  : Vector2(0);
  // Texture cuts are not scaled by sx, so a shrunken border still shows its whole strip of the
  // sprite.
  const float us[4] = {uv.XMin(), uv.XMin() + b.x * texel.x, uv.XMax() - b.z * texel.x, uv.XMax()};
  const float vs[4] = {uv.YMin(), uv.YMin() + b.y * texel.y, uv.YMax() - b.w * texel.y, uv.YMax()};
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) {
      // Skips cells left empty by a zero border or a vanished middle.
      if (xs[i + 1] <= xs[i] || ys[j + 1] <= ys[j]) continue;
      sink.RectQuad(sprite->texture, Rect::MinMax(xs[i], ys[j], xs[i + 1], ys[j + 1]),
                    Rect::MinMax(us[i], vs[j], us[i + 1], vs[j + 1]), color);
    }
}

void Image::PopulateFilled(MeshSink& sink, const Rect& r, const Rect& uv) {
  float amount = Mathf::Clamp01(fillAmount);
  if (amount <= 0.0f) return;
  std::shared_ptr<Texture2D> tex = sprite ? sprite->texture : nullptr;
  if (fillMethod != FillMethod::Radial360) {
    Rect f = r;
    if (fillMethod == FillMethod::Horizontal) {
      f.width = r.width * amount;
      // Origin 1 fills from the right, or from the top in the vertical case; other values fill
      // from the left or bottom. A width of 200 at 0.25 from the right covers the last 50 and the
      // last quarter of the uvs.
      if (fillOrigin == 1) f.x = r.XMax() - f.width;
    } else {
      f.height = r.height * amount;
      if (fillOrigin == 1) f.y = r.YMax() - f.height;
    }
    Vector2 a = UvAt(r, uv, {f.XMin(), f.YMin()}), b = UvAt(r, uv, {f.XMax(), f.YMax()});
    sink.RectQuad(tex, f, Rect::MinMax(a.x, a.y, b.x, b.y), color);
    return;
  }
  // A fan from the centre: the start edge point, every corner the sweep passes, the end point.
  const float start = (-90.0f + 90.0f * static_cast<float>(((fillOrigin % 4) + 4) % 4)) * Mathf::Deg2Rad;
  const float dir = fillClockwise ? -1.0f : 1.0f;
  const float sweep = amount * 2.0f * Mathf::PI;
  std::vector<Vector2> pts{r.Center(), EdgePoint(r, start)};
  const Vector2 corners[4] = {
      {r.XMax(), r.YMax()}, {r.XMin(), r.YMax()}, {r.XMin(), r.YMin()}, {r.XMax(), r.YMin()}};
  std::vector<std::pair<float, Vector2>> passed;
  for (const Vector2& c : corners) {
    float a = std::atan2(c.y - r.Center().y, c.x - r.Center().x);
    // Angle from the start to this corner in the sweep direction, wrapped to one turn; adding two
    // turns keeps fmod's input positive. In a square, clockwise from the bottom, bottom-left lies
    // at 45 degrees and top-left at 135, so an amount of 0.5 passes those two.
    float along = std::fmod((a - start) * dir + 4.0f * Mathf::PI, 2.0f * Mathf::PI);
    if (along > 0.0f && along < sweep) passed.push_back({along, c});
  }
  // The fan needs its points in sweep order, while `corners` has a fixed order.
  std::sort(passed.begin(), passed.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
  for (const auto& p : passed) pts.push_back(p.second);
  pts.push_back(EdgePoint(r, start + dir * sweep));
  std::vector<Vector2> uvs;
  for (const Vector2& p : pts) uvs.push_back(UvAt(r, uv, p));
  sink.Polygon(tex, pts.data(), uvs.data(), pts.size(), color);
}

}  // namespace engine::ui
