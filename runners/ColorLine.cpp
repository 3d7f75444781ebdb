#include "runners/ColorLine.h"

#include "platform/core/Transform.h"
#include "platform/tween/Shortcuts.h"

namespace game {

namespace tw = engine::tween;

// The pooled pickups under each child come from the object pools once they exist; until then the
// rows are authored with their pickups in place.
void ColorLine::Start() {
  if (!shouldMove) return;
  engine::Transform* t = transform();
  for (int i = 0; i < t->ChildCount(); ++i) {
    if (static_cast<size_t>(i) >= movementPositions.size()) break;
    tw::LocalMove(t->GetChild(i), movementPositions[static_cast<size_t>(i)], movementTime)
        .SetEase(tw::Ease::Linear)
        .SetLoops(-1, tw::LoopType::Yoyo)
        .SetDelay(delay * static_cast<float>(i));
  }
}

}  // namespace game
