#pragma once
// Stand-in until the skin colouring is built: keeps the colours yarn brought in and counts replacements.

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
