#pragma once
// The level editor's hub: it fills a drawn track with random obstacles and pickups from its two
// palettes, switches from the drawing stage to the design stage, and eases the tile row's
// placeholders and the pointer hand.

#include <vector>

#include "editor/LevelRandom.h"
#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "platform/core/GameObject.h"
#include "platform/spline/SplineComputer.h"
#include "platform/ui/RectTransform.h"

namespace game {

class LevelEditorCamera;
class LevelObjectPreset;
struct LevelObject;

class LevelEditorManager : public engine::Behaviour {
 public:
  static inline engine::Ref<LevelEditorManager> agent;

  engine::Ref<engine::RectTransform> hand;
  engine::Ref<engine::GameObject> drawUI;
  engine::Ref<engine::GameObject> designUI;
  engine::Ref<game::LevelEditorCamera> LevelEditorCamera;
  engine::Ref<engine::SplineComputer> levelSpline;
  engine::Ref<LevelObjectPreset> obstaclesPreset;
  engine::Ref<LevelObjectPreset> collectablePreset;
  std::vector<engine::Ref<engine::RectTransform>> draggables;
  std::vector<engine::Ref<engine::RectTransform>> placeholders;
  engine::Ref<engine::GameObject> enviroments;
  // Every draw of generation goes through here (tests script it).
  LevelRandom random = LevelRandom::Engine();

  static engine::SplineComputer* LevelSpline();
  static void Describe(engine::Fields<LevelEditorManager>& f);

  void ActivateDesignStage();
  void CreateLevelWithDifficulty(int difficulty);
  void GenerateRandomLevel(int difficulty);
  // Each returns the placed instance (null when its template fails to load, which is logged).
  engine::GameObject* CreateObstacle(float percent);
  engine::GameObject* CreateCollectable(float percent);
  const LevelObject* GetRandomLevelObject();
  // Where generated and placed objects go, so a reset can take them all away.
  engine::Transform* Holder();

 protected:
  void Awake() override;
  void OnDestroy() override;
  void Update() override;

 private:
  engine::GameObject* Place(const LevelObject& object, float percent, float& x);
  // Clears a custom level away when the scene resets into a normal one.
  void ClearCustomLevel();
  // Hides the whole editor (cameras, tile row) when a run starts.
  void CloseEditor();

  // What generation placed, under one holder so a reset can take it all away.
  engine::Ref<engine::GameObject> generated_;
};

}  // namespace game
