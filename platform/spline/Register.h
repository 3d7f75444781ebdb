#pragma once
// Registers the spline components by name for authored data.

namespace engine {
void RegisterSplineComponents();
}
