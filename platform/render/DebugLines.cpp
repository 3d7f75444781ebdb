/*
 * Collects coloured line segments into one vertex list per runtime, tagged with the frame it
 * belongs to. Line adds a pair of vertices, and the sphere and box shapes are built from calls to
 * Line. Adding goes through Fresh, which empties a list left from an earlier frame; Current only
 * compares the frame number, so old lines stop showing even when nothing new is added.
 */
#include "platform/render/DebugLines.h"

#include <cmath>

#include "platform/core/Math.h"
#include "platform/core/Runtime.h"
#include "platform/core/Time.h"

namespace engine {

namespace {

struct LineState {
  bool enabled = false;
  int frame = -1;
  std::vector<DebugLines::Vertex> vertices;
};

LineState* State() {
  return Runtime::Current() ? &Runtime::Current()->Service<LineState>() : nullptr;
}

// The state ready for this frame's lines: what an earlier frame left is dropped first.
LineState* Fresh() {
  LineState* s = State();
  if (!s || !s->enabled) return nullptr;
  int now = Time::FrameCount();
  if (s->frame != now) {
    s->vertices.clear();
    s->frame = now;
  }
  return s;
}

constexpr int kCircleSegments = 24;

}  // namespace

void DebugLines::SetEnabled(bool on) {
  if (LineState* s = State()) {
    s->enabled = on;
    // Dropped at once, so switching back on within the same frame does not show them again.
    if (!on) s->vertices.clear();
  }
}

bool DebugLines::Enabled() {
  LineState* s = State();
  return s && s->enabled;
}

void DebugLines::Line(const Vector3& a, const Vector3& b, const Color& color) {
  LineState* s = Fresh();
  if (!s) return;
  s->vertices.push_back({a, color});
  s->vertices.push_back({b, color});
}

void DebugLines::WireSphere(const Vector3& centre, float radius, const Color& color) {
  if (!Fresh()) return;
  const float step = 2.0f * Mathf::PI / kCircleSegments;
  auto at = [&](int axis, int i) {
    float c = std::cos(step * static_cast<float>(i)) * radius;
    float s = std::sin(step * static_cast<float>(i)) * radius;
    if (axis == 0) return centre + Vector3(0, c, s);
    if (axis == 1) return centre + Vector3(c, 0, s);
    return centre + Vector3(c, s, 0);
  };
  // Each circle has 24 segments of 15 degrees, so a sphere adds 72 segments, or 144 vertices.
  for (int axis = 0; axis < 3; ++axis)
    for (int i = 0; i < kCircleSegments; ++i) Line(at(axis, i), at(axis, i + 1), color);
}

void DebugLines::WireBox(const Bounds& box, const Color& color) {
  if (!Fresh()) return;
  Vector3 lo = box.Min(), hi = box.Max();
  // Bits 1, 2 and 4 of i choose the high side in x, y and z: corner 5 is (hi.x, lo.y, hi.z).
  auto corner = [&](int i) { return Vector3(i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z); };
  // Each edge joins two corners that differ in one axis bit.
  for (int i = 0; i < 8; ++i)
    for (int bit : {1, 2, 4})
      if (!(i & bit)) Line(corner(i), corner(i | bit), color);
}

const std::vector<DebugLines::Vertex>& DebugLines::Current() {
  static const std::vector<Vertex> none;
  LineState* s = State();
  if (!s || !s->enabled || s->frame != Time::FrameCount()) return none;
  return s->vertices;
}

}  // namespace engine
