/*
 * Registers the palette's colour list as a field named "colors".
 */
#include "runners/ColorManager.h"

namespace game {

void ColorManager::Describe(engine::Fields<ColorManager>& f) {
  f.Field("colors", &ColorManager::colors);
}

}  // namespace game
