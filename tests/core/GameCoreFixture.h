#pragma once
// A game scene built in code: the managers of the game core, a player on a spline follower, the
// finish variants, the shared pickups and the themes, with tiny level templates in a data folder.

#include <string>
#include <vector>

#include "core/CameraMan.h"
#include "core/GameManager.h"
#include "core/GlobalUpdateManager.h"
#include "core/LevelManager.h"
#include "core/LoadingUI.h"
#include "core/PlaySceneManager.h"
#include "core/ThemeManager.h"
#include "economy/CastleScript.h"
#include "runners/CharacterManager.h"
#include "runners/StringCharacterAI.h"
#include "tests/support/TestSupport.h"
#include "ui/UIManager.h"

namespace game_test {

class GameCoreTest : public testing_support::EngineTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Writes `count` level templates (a straight track each) and returns their data paths.
  std::vector<std::string> WriteLevels(int count);
  // Builds the scene; the level manager starts building level "LEVEL" half a second in.
  void BuildScene(int levelCount = 25);
  // Destroys every object of every scene, for a case table that builds the scene again per case.
  void ClearScenes();
  // Runs frames until play is allowed (false after `seconds`).
  bool RunUntilPlayable(float seconds = 5.0f);
  float Seconds(float s) {
    Frames(static_cast<int>(s * 60.0f + 0.5f));
    return s;
  }

  testing_support::TempDir data;
  // The loading overlay (made before the game manager) and its fading group.
  engine::GameObject* overlay = nullptr;
  engine::ui::CanvasGroup* overlayGroup = nullptr;
  game::LoadingUI* loading = nullptr;
  game::CameraMan* cameraMan = nullptr;
  game::GameManager* gm = nullptr;
  game::LevelManager* lm = nullptr;
  game::ThemeManager* themes = nullptr;
  game::PlaySceneManager* psm = nullptr;
  game::GlobalUpdateManager* dispatcher = nullptr;
  game::UIManager* ui = nullptr;
  game::CharacterManager* player = nullptr;
  game::StringCharacterAI* opponent = nullptr;
  game::CastleScript* builder = nullptr;
  engine::GameObject* chestLane = nullptr;
  engine::GameObject* chest = nullptr;
  engine::GameObject* castle = nullptr;
  // The first child of the score lanes' gem group: shown, as a roll leaves it, until the lanes reset.
  engine::GameObject* finishGems = nullptr;
};

}  // namespace game_test
