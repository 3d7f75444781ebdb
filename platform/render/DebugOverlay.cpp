// The debug view (F1 in the window): frame time and draw calls in the top-left corner, drawn as
// screen batches with stb's tiny line font.

#include <chrono>
#include <cstdio>
#include <vector>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb/stb_easy_font.h>
#pragma GCC diagnostic pop

#include "platform/render/DebugOverlay.h"
#include "platform/render/Draw2D.h"

namespace engine {

namespace {

struct OverlayState {
  bool on = false;
  std::chrono::steady_clock::time_point last{};
  double frameMs = 0.0;
};

OverlayState& State() {
  static OverlayState s;
  return s;
}

struct EasyVertex {
  float x, y, z;
  unsigned char rgba[4];
};

}  // namespace

void DebugOverlay::Toggle() {
  State().on = !State().on;
}
bool DebugOverlay::enabled() {
  return State().on;
}
void DebugOverlay::SetEnabled(bool on) {
  State().on = on;
}

void DebugOverlay::Submit(const RenderStats& last) {
  OverlayState& s = State();
  auto now = std::chrono::steady_clock::now();
  if (s.last.time_since_epoch().count() != 0) {
    double ms = std::chrono::duration<double, std::milli>(now - s.last).count();
    s.frameMs = s.frameMs == 0.0 ? ms : s.frameMs * 0.9 + ms * 0.1;  // smoothed so it can be read
  }
  s.last = now;
  if (!s.on) return;
  char text[128];
  std::snprintf(text, sizeof(text), "%.1f ms  %d draw calls  %d triangles", s.frameMs, last.drawCalls,
                last.triangles);
  static std::vector<EasyVertex> quads(4000);
  unsigned char white[4] = {255, 255, 255, 255};
  int count = stb_easy_font_print(0, 0, text, white, quads.data(),
                                  static_cast<int>(quads.size() * sizeof(EasyVertex)));
  const float scale = 2.0f, margin = 8.0f;
  float top = static_cast<float>(Draw2D::ScreenSize().y) - margin;
  Draw2DBatch b;
  for (int q = 0; q < count; ++q) {
    uint32_t base = static_cast<uint32_t>(b.vertices.size());
    for (int k = 0; k < 4; ++k) {
      const EasyVertex& v = quads[static_cast<size_t>(q * 4 + k)];
      // The font lays out with y down from the top; screen space has y up from the bottom.
      b.vertices.push_back({{margin + v.x * scale, top - v.y * scale}, {0, 0}, Color::White()});
    }
    b.indices.insert(b.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  }
  Draw2D::Submit(std::move(b));
}

}  // namespace engine
