#pragma once
// The soft reset that turns a finished level into the next one without reloading the scene.

#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "platform/core/Routine.h"

namespace game {

class CustomizationManager;
class FinishLineRun;
class LevelManager;

class PlaySceneManager : public engine::Behaviour {
 public:
  static inline engine::Ref<PlaySceneManager> agent;
  engine::Ref<LevelManager> _levelManager;
  engine::Ref<CustomizationManager> _customizationManager;
  engine::Ref<FinishLineRun> myFinishLineRun;

  engine::Routine ResetTheScene();
  void ResetScene();

  static void Describe(engine::Fields<PlaySceneManager>& f);

 protected:
  void Awake() override;
};

}  // namespace game
