#pragma once
// Stand-in until the HUD is built: keeps whether the castle map bar shows.

#include "platform/core/Component.h"

namespace game {

class NextMapBar : public engine::Behaviour {
 public:
  bool shown = true;
  void SetProgressBar(bool show) { shown = show; }
};

}  // namespace game
