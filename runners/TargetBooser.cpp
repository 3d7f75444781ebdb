/*
 * Binds the resting tint and the radius factor to their field names.
 */
#include "runners/TargetBooser.h"

namespace game {

void TargetBooser::Describe(engine::Fields<TargetBooser>& f) {
  f.Field("originalColor", &TargetBooser::originalColor).Field("multiplier", &TargetBooser::multiplier);
}

}  // namespace game
