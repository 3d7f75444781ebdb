#pragma once
// The castle map bar of the HUD. Stand-in until the HUD is built: it keeps whether the bar shows.

#include "platform/core/Component.h"

namespace game {

class NextMapBar : public engine::Behaviour {
 public:
  bool shown = true;
  void SetProgressBar(bool show) { shown = show; }
};

}  // namespace game
