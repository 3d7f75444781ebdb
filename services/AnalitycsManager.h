#pragma once
// The relay to the publisher SDK's level notifications and the analytics service's design events,
// and the owner of the game-wide A/B switch. A completed or failed level pauses the game until the
// SDK has taken the notification.

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "platform/core/Singleton.h"

namespace game {

enum class LevelNotice { Started, Completed, Failed };

class AnalitycsManager : public engine::Behaviour {
 public:
  static inline engine::Ref<AnalitycsManager> agent;
  // 0 (default) also allows the offline-earnings screen; 1 runs only while a finger is down and
  // shows the alternative objects; 2 swaps in level overrides.
  static inline int abTestValue = 0;
  // Real seconds a level notification may hold the game at time scale 0 before it resumes on its
  // own: an SDK that never calls back must not freeze the game.
  static inline float callbackTimeoutSeconds = 30.0f;

  void Awake() override { engine::ClaimSingleton(agent, this, engine::SingletonPolicy::KeepFirst); }
  void OnDestroy() override;
  void OnApplicationQuit() override { ReportExit(); }

  // The 0-based level index ("LEVEL").
  static int currentLevel();
  static bool isBonusLevel();

  // Subscribes the level notifications to the current GameManager's events.
  static void InitializeAnalitycsCallback();
  static void OnGameStart();
  static void OnGameFinish();
  static void OnGameLost();
  static void ReportSkinUnlock(int skinId);
  static void ReportHatUnlock(int hatId);
  // The exit design event: nothing without a UIManager or while an ad is on screen.
  static void ReportExit();
  static void PauseGameplay();
  static void UnpauseGameplay();
  static void DesignEvent(const std::string& id);

  // The exit event's text for a screen, level and run progress (1 - track percent). Numbers are
  // written the same in every locale.
  static std::string ExitEventText(const std::string& screen, int level, bool advanced, double progress);

  static void Describe(engine::Fields<AnalitycsManager>& f);

 private:
  static void Notify(LevelNotice notice);
};

}  // namespace game
