/*
 * Names the palette's fields for loading and checks each entry, reporting the first problem found
 * as text and an empty string when there is none.
 */
#include "editor/LevelObjectPreset.h"

namespace game {

void LevelObject::Describe(engine::Fields<LevelObject>& f) {
  f.Field("icon", &LevelObject::icon)
      .Field("levelObjectPrefab", &LevelObject::levelObjectPrefab)
      .Field("minX", &LevelObject::minX)
      .Field("maxX", &LevelObject::maxX);
}

void LevelObjectPreset::Describe(engine::Fields<LevelObjectPreset>& f) {
  f.Field("levelObjects", &LevelObjectPreset::levelObjects);
  f.Validate([](const LevelObjectPreset& p) -> std::string {
    if (p.levelObjects.empty()) return "levelObjects is empty: the editor has nothing to place";
    for (size_t i = 0; i < p.levelObjects.size(); ++i) {
      const LevelObject& o = p.levelObjects[i];
      if (o.levelObjectPrefab.empty()) return "levelObjects[" + std::to_string(i) + "]: no levelObjectPrefab";
      // Equal limits are accepted and pin the object to one offset. A reversed pair would give the
      // random draw a range with its ends swapped.
      if (o.minX > o.maxX) return "levelObjects[" + std::to_string(i) + "]: minX is above maxX";
    }
    return "";
  });
}

}  // namespace game
