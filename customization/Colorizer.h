#pragma once
// The figure's colour gradient. Stand-in until the skin colouring is built: it remembers the
// colours yarn brought in.

#include <vector>

#include "platform/core/Color.h"
#include "platform/core/Component.h"

namespace game {

class Colorizer : public engine::Behaviour {
 public:
  std::vector<engine::Color> inserted;
  int replaced = 0;
  void ReplaceColor(const engine::Color&, float) { ++replaced; }
  void InsertColor(const engine::Color& c) { inserted.push_back(c); }
};

}  // namespace game
