#pragma once
// The rope tube renderer of a pooled rope spline. Stand-in until the rope figure is built: it
// counts the releases of its mesh buffers, which the pool asks for at every restart.

#include "platform/core/Component.h"

namespace game {

class RopeRenderer : public engine::Behaviour {
 public:
  float radius = 0.1f;
  int disposals = 0;
  void Dispose() { ++disposals; }
};

}  // namespace game
