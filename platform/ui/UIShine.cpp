/*
 * Moves a slanted band across a rect and draws the part inside it. Play starts a sweep, Update
 * advances progress_ from 0 to 1 in unscaled time, and Populate turns progress_ into a
 * parallelogram, clips it and emits one untextured polygon. Between looped sweeps progress_ rests
 * at 1, where nothing is drawn, while wait_ counts down.
 */
#include "platform/ui/UIShine.h"

#include "platform/core/Runtime.h"

namespace engine::ui {

void UIShine::Describe(Fields<UIShine>& f) {
  DescribeGraphic(f);
  f.Field("duration", &UIShine::duration)
      .Field("width", &UIShine::width)
      .Field("slant", &UIShine::slant)
      .Field("loop", &UIShine::loop)
      .Field("loopDelay", &UIShine::loopDelay)
      .Field("playOnEnable", &UIShine::playOnEnable)
      .Method("Play", &UIShine::Play)
      .Method("Stop", &UIShine::Stop);
}

void UIShine::Start() {
  started_ = true;
  if (playOnEnable) Play();
}

void UIShine::OnEnable() {
  if (started_ && playOnEnable) Play();
}

void UIShine::Play() {
  playing_ = true;
  progress_ = 0.0f;
  wait_ = 0.0f;
}

void UIShine::Stop() {
  playing_ = false;
  progress_ = 0.0f;
}

void UIShine::Update() {
  if (!playing_) return;
  float dt = Runtime::Get().Time().unscaledDeltaTime;
  if (wait_ > 0.0f) {
    wait_ -= dt;
    if (wait_ <= 0.0f) progress_ = 0.0f;
    return;
  }
  progress_ = duration > 0.0f ? progress_ + dt / duration : 1.0f;
  if (progress_ >= 1.0f) {
    progress_ = 1.0f;
    // A positive wait_ is what marks the pause, so a loopDelay of 0 is raised to a tiny value;
    // otherwise progress_ would stay at 1 and the sweep would never restart.
    if (loop)
      wait_ = std::max(loopDelay, 1e-4f);
    else
      playing_ = false;
  }
}

std::vector<Vector2> ClipPolygonToRect(const std::vector<Vector2>& polygon, const Rect& rect) {
  std::vector<Vector2> out = polygon;
  // Each edge: axis, bound, keep the side where value >= bound (sign 1) or <= bound (sign -1).
  const struct {
    int axis;
    float bound;
    float sign;
  } edges[] = {{0, rect.XMin(), 1}, {0, rect.XMax(), -1}, {1, rect.YMin(), 1}, {1, rect.YMax(), -1}};
  for (const auto& e : edges) {
    std::vector<Vector2> in = std::move(out);
    out.clear();
    for (size_t i = 0; i < in.size(); ++i) {
      const Vector2& a = in[i];
      const Vector2& b = in[(i + 1) % in.size()];
      bool aIn = (a[e.axis] - e.bound) * e.sign >= 0, bIn = (b[e.axis] - e.bound) * e.sign >= 0;
      if (aIn) out.push_back(a);
      if (aIn != bIn) {
        // The points lie on opposite sides of the bound, so the divisor is not zero: from x = -10
        // to 30 with bound 0, t is 10 / 40 = 0.25.
        float t = (e.bound - a[e.axis]) / (b[e.axis] - a[e.axis]);
        out.push_back(a + (b - a) * t);
      }
    }
  }
  return out;
}

void UIShine::Populate(MeshSink& sink) {
  RectTransform* r = GetRectTransform();
  if (!r || (!playing_ && progress_ <= 0.0f) || progress_ >= 1.0f) return;
  Rect rect = r->GetRect();
  // For a rect from 0 to 100 with the default width and slant, band is 25 and lead is 30: left
  // runs from -55 to 100 and is 22.5 halfway.
  float band = rect.width * width, lead = rect.width * slant;
  // The band starts fully left of the rect and ends fully right of it.
  float left = rect.XMin() - band - lead + (rect.width + band + lead) * progress_;
  std::vector<Vector2> quad = {{left, rect.YMin()},
                               {left + lead, rect.YMax()},
                               {left + lead + band, rect.YMax()},
                               {left + band, rect.YMin()}};
  std::vector<Vector2> clipped = ClipPolygonToRect(quad, rect);
  if (clipped.size() < 3) return;
  std::vector<Vector2> uvs(clipped.size(), Vector2(0.5f));
  sink.Polygon(nullptr, clipped.data(), uvs.data(), clipped.size(), color);
}

}  // namespace engine::ui
