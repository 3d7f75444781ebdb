#pragma once
// The finish base. Stand-in until the finishes are built: it counts engagements and marks the
// finish active, which ends the run's own steps.

#include "platform/core/Component.h"

namespace game {

class FinishHandler : public engine::Behaviour {
 public:
  int engaged = 0;
  virtual void Engage();
};

}  // namespace game
