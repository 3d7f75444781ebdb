/*
 * Registers the range's two bounds under their field names.
 */
#include "core/IntRange.h"

namespace game {

void IntRange::Describe(engine::Fields<IntRange>& f) {
  f.Field("min", &IntRange::min).Field("max", &IntRange::max);
}

}  // namespace game
