#pragma once
// Stand-in until the finishes are built: counts engagements and marks the finish active for the run.

#include "platform/core/Component.h"

namespace game {

class FinishHandler : public engine::Behaviour {
 public:
  int engaged = 0;
  virtual void Engage();
};

}  // namespace game
