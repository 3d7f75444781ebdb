/*
 * Binds the station's two points, landing percent and swing time to their field names.
 */
#include "runners/SwingRope.h"

namespace game {

void SwingRope::Describe(engine::Fields<SwingRope>& f) {
  f.Field("hangPoint", &SwingRope::hangPoint)
      .Field("triggerPoint", &SwingRope::triggerPoint)
      .Field("landingPoint", &SwingRope::landingPoint)
      .Field("swingTime", &SwingRope::swingTime);
}

}  // namespace game
