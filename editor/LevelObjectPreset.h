#pragma once
// A palette of the level editor: the objects it may lay on a drawn track, each with the sideways
// range (track units, negative is the track's left) it may be placed in.

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "platform/ui/Sprite.h"

namespace game {

struct LevelObject {
  std::shared_ptr<engine::ui::Sprite> icon;  // shown on a palette tile
  std::string levelObjectPrefab;             // template path under data/
  float minX = 0.0f;
  float maxX = 0.0f;

  static void Describe(engine::Fields<LevelObject>& f);
};

// Authored on an object of the editor; an empty palette is a load error, since generation and the
// tiles draw from it unconditionally.
class LevelObjectPreset : public engine::Behaviour {
 public:
  std::vector<LevelObject> levelObjects;

  static void Describe(engine::Fields<LevelObjectPreset>& f);
};

}  // namespace game
