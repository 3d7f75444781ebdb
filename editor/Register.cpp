/*
 * Enters the level editor's component classes in the engine's component registry. Each class goes
 * in under a string equal to its class name, and nothing ties the two together, so a renamed class
 * needs its string changed by hand.
 */
#include "editor/Register.h"

#include "editor/DraggableObstacle.h"
#include "editor/LevelEditorCamera.h"
#include "editor/LevelEditorDraw.h"
#include "editor/LevelEditorManager.h"
#include "editor/LevelObjectGroup.h"
#include "editor/LevelObjectPreset.h"
#include "platform/core/ComponentRegistry.h"

namespace game {

void RegisterEditorComponents() {
  auto& r = engine::ComponentRegistry::Get();
  r.Register<LevelEditorDraw>("LevelEditorDraw");
  r.Register<LevelEditorCamera>("LevelEditorCamera");
  r.Register<LevelEditorManager>("LevelEditorManager");
  r.Register<LevelObjectGroup>("LevelObjectGroup");
  r.Register<LevelObjectPreset>("LevelObjectPreset");
  r.Register<DraggableObstacle>("DraggableObstacle");
}

}  // namespace game
