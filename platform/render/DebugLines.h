#pragma once
// Lines, wire spheres and wire boxes that developer aids draw into the 3D view over everything
// else, for the frame they are given in. Nothing is kept or drawn unless the view is switched on,
// so a player's run pays nothing for the calls.
//
//   engine::DebugLines::SetEnabled(true);                        // developer tools on
//   engine::DebugLines::WireSphere(p, 0.05f, Color(1, 0, 1, 1));  // every frame it should show

#include <vector>

#include "platform/core/Color.h"
#include "platform/core/Geometry.h"

namespace engine {
namespace DebugLines {

struct Vertex {
  Vector3 position;
  Color color;
};

void SetEnabled(bool on);
bool Enabled();

void Line(const Vector3& a, const Vector3& b, const Color& color);
// Three great circles, one around each axis.
void WireSphere(const Vector3& centre, float radius, const Color& color);
void WireBox(const Bounds& box, const Color& color);

// The segments given during the current frame, two vertices each (empty when switched off or
// when nothing was given this frame).
const std::vector<Vertex>& Current();

}  // namespace DebugLines
}  // namespace engine
