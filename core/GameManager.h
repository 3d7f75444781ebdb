#pragma once
// The game state of the level being played: its flags, the links through which every subsystem
// reaches the player, the opponent, the level and the meta game, and the four events of the
// level's life. The level's road: the level is built and placed (LevelManager), which sets
// canStartPlaying; StartPlaying runs it; Lost, Win, RaceFinish or Continue end it; the level-end
// screens end in Restart, which soft-resets the scene into the next level.

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Fields.h"
#include "platform/core/GameObject.h"
#include "platform/core/Routine.h"
#include "platform/render/Camera.h"
#include "platform/spline/SplineComputer.h"

namespace game {

class CastleScript;
class CharacterManager;
class CustomizationManager;
class NextMapBar;
class StringCharacterAI;
class UpgradeManager;
class WorldManager;
class LevelManager;

class GameManager : public engine::Behaviour {
 public:
  static inline engine::Ref<GameManager> agent;
  // The player's runner; null before the game manager or its runner is built.
  static game::CharacterManager* Player();

  engine::Ref<LevelManager> levelManager;
  engine::Ref<game::WorldManager> WorldManager;
  bool isGameOver = false;
  bool isFinish = false;
  bool finishedRaceFirst = false;
  engine::Ref<game::CustomizationManager> CustomizationManager;
  engine::Ref<game::CharacterManager> characterManager;
  engine::Ref<StringCharacterAI> aiCharacter;
  engine::Ref<game::UpgradeManager> UpgradeManager;
  engine::Ref<CastleScript> castleBuilder;
  engine::Ref<game::NextMapBar> NextMapBar;
  engine::Event<> onRestartEvent;
  engine::Event<> onGameStart;
  engine::Event<> onGameWin;
  engine::Event<> onGameLost;
  engine::Ref<engine::GameObject> levelEditorRoot;
  engine::Ref<engine::Camera> mainCamera;
  engine::Ref<engine::SplineComputer> customLevel;
  engine::Ref<engine::GameObject> reviveButton;
  bool collectedBike = false;
  bool collectedSkate = false;
  bool collectedSkin = false;
  bool canStartPlaying = false;
  static inline int raidLootAmount = 0;
  bool isRestarting = false;

  // The 0-based level index ("LEVEL"); the player sees level() + 1.
  static int level();
  // The enemy-castle level (encrypted "CASTLE_LEVEL").
  static int CastlLevel();
  static int Gems();
  bool isBonusLevel() const;
  bool isRaceLevel() const;

  void StartPlaying();
  void Lost();
  // `score` takes no part in anything; the gem reward is shown by the level-end sequence.
  void Win(float score, int gemReward, float delay);
  void RaceFinish();
  void Continue();
  void Restart(bool hardReset);
  void ResetMe();
  bool SpendGems(int amount);
  void OpenCastleBuilder(bool isPreview);
  void ReportRVLostOportunity();
  void StartLevelEditor();
  // Puts the player on the track drawn in the level editor (`customLevel`).
  void SetupCustomLevelPlay();
  void SaveCastleProgress();
  void EndSequenceScheme();

  static void Describe(engine::Fields<GameManager>& f);

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  engine::Routine RestartRoutine(bool hardReset);
};

}  // namespace game
