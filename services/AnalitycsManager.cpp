/*
 * Relays level starts, wins and losses from the game manager to the publisher SDK, and sends
 * design events for unlocks and exits. Listeners and direct calls both end in Notify, which drops
 * repeats within a frame. A completed or failed level then stops game time until the SDK's
 * callback, or failing that an end-of-frame watch, starts it again. The subscriptions, the last
 * notice and the pause time live in one state record per engine runtime.
 */
#include "services/AnalitycsManager.h"

#include <cmath>
#include <cstdio>

#include "core/GameManager.h"
#include "platform/core/Log.h"
#include "platform/core/PlayerPrefs.h"
#include "platform/core/Runtime.h"
#include "platform/core/Time.h"
#include "platform/services/Services.h"
#include "runners/CharacterManager.h"
#include "runners/CharacterMovement.h"
#include "services/Ads_Manager.h"
#include "ui/UIManager.h"

namespace game {

namespace {

struct RelayState {
  // The game managers already subscribed (each subscribes once, at its first frame).
  std::vector<engine::Ref<GameManager>> subscribed;
  // GameManager both raises each event and calls the relay directly in the same operation: the
  // SDK hears each notification once, so a repeat of the same one for the same level within a
  // frame is dropped.
  int lastFrame = -1;
  LevelNotice lastNotice = LevelNotice::Started;
  int lastLevel = -1;
  // Unscaled time the game was paused for a level notification; negative while not paused.
  float pausedAt = -1.0f;
  // Set once the end-of-frame hook is added, so later pauses do not add another.
  bool watching = false;
};

RelayState& State() {
  return engine::Runtime::Get().Service<RelayState>();
}

// Serves both the SDK's answer and the timeout. Clearing the pause time keeps the watch from
// firing again on the next frame.
void ResumeAfterCallback() {
  State().pausedAt = -1.0f;
  engine::Time::SetTimeScale(1.0f);
}

// Measures in unscaled time, because scaled time stands still while the game is paused.
void WatchForLostCallback() {
  float pausedAt = State().pausedAt;
  if (pausedAt < 0.0f || engine::Time::UnscaledTime() - pausedAt < AnalitycsManager::callbackTimeoutSeconds)
    return;
  engine::Log("analytics: the SDK never answered a level notification; resuming the game");
  ResumeAfterCallback();
}

}  // namespace

void AnalitycsManager::Describe(engine::Fields<AnalitycsManager>&) {}

void AnalitycsManager::OnDestroy() {
  // A destroyed duplicate must not clear the reference to the registered instance.
  if (agent.Get() == this) agent.Reset();
}

int AnalitycsManager::currentLevel() {
  return GameManager::level();
}

bool AnalitycsManager::isBonusLevel() {
  return GameManager::agent && GameManager::agent->isBonusLevel();
}

void AnalitycsManager::InitializeAnalitycsCallback() {
  GameManager* gm = GameManager::agent.Get();
  if (!gm) return;
  RelayState& state = State();
  // References to destroyed managers are dropped first, so the list does not grow with each new
  // manager.
  std::erase_if(state.subscribed, [](const engine::Ref<GameManager>& r) { return !r; });
  for (const auto& r : state.subscribed)
    if (r.Get() == gm) return;
  state.subscribed.emplace_back(gm);
  gm->onGameStart.AddListener([] { OnGameStart(); });
  gm->onGameLost.AddListener([] { OnGameLost(); });
  gm->onGameWin.AddListener([] { OnGameFinish(); });
}

void AnalitycsManager::Notify(LevelNotice notice) {
  RelayState& state = State();
  const int level = currentLevel();
  const int frame = engine::Time::FrameCount();
  // All three must match: a win and a loss in one frame both pass, and so does the same notice a
  // frame later.
  if (frame == state.lastFrame && notice == state.lastNotice && level == state.lastLevel) return;
  state.lastFrame = frame;
  state.lastNotice = notice;
  state.lastLevel = level;
  engine::PublisherSdk& sdk = engine::Services::Publisher();
  // Levels count from 0 here and from 1 in the notification, so level 0 is sent as 1.
  const int64_t number = static_cast<int64_t>(level) + 1;
  if (notice == LevelNotice::Started) {
    // A start does not pause the game, so its callback has nothing to resume.
    sdk.LevelStarted(
        engine::LevelType::Regular, number, [] {}, "");
    return;
  }
  // The pause is recorded before the SDK is called. If the SDK answers inside the call, the resume
  // then comes last; in the other order the game would stay stopped until the timeout.
  engine::Time::SetTimeScale(0.0f);
  state.pausedAt = engine::Time::UnscaledTime();
  if (!state.watching) {
    state.watching = true;
    engine::Runtime::Get().AddHook(engine::Phase::EndOfFrame, WatchForLostCallback);
  }
  if (notice == LevelNotice::Completed)
    sdk.LevelCompleted(engine::LevelType::Regular, number, ResumeAfterCallback, "");
  else
    sdk.LevelFailed(engine::LevelType::Regular, number, ResumeAfterCallback, "");
}

void AnalitycsManager::OnGameStart() {
  Notify(LevelNotice::Started);
}

void AnalitycsManager::OnGameFinish() {
  Notify(LevelNotice::Completed);
}

void AnalitycsManager::OnGameLost() {
  Notify(LevelNotice::Failed);
}

void AnalitycsManager::DesignEvent(const std::string& id) {
  engine::Services::Analytics().AddDesignEvent(id);
}

void AnalitycsManager::ReportSkinUnlock(int skinId) {
  DesignEvent("skin_unlocked:skin_" + std::to_string(skinId));
}

void AnalitycsManager::ReportHatUnlock(int hatId) {
  DesignEvent("hat_unlocked:hat_" + std::to_string(hatId));
}

// Screen "Gameplay", level 4, advanced, progress 0.25 gives "player_exit_advanced:Gameplay:LEVEL
// 4:0.3"; without advanced the text ends after the level.
std::string AnalitycsManager::ExitEventText(const std::string& screen, int level, bool advanced,
                                            double progress) {
  std::string text =
      (advanced ? "player_exit_advanced:" : "player_exit:") + screen + ":LEVEL " + std::to_string(level);
  if (!advanced) return text;
  // One decimal, rounded half away from zero like the number formatting it reports for, with a
  // dot in every locale.
  double tenths = std::round(progress * 10.0);
  char buffer[32];
  // Built from integers, so no locale's decimal sign gets in. The minus is written separately
  // because -0.4 has a whole part of 0, which cannot carry it.
  std::snprintf(buffer, sizeof buffer, "%s%d.%d", tenths < 0 ? "-" : "",
                static_cast<int>(std::fabs(tenths)) / 10, static_cast<int>(std::fabs(tenths)) % 10);
  return text + ":" + buffer;
}

void AnalitycsManager::ReportExit() {
  UIManager* ui = UIManager::agent.Get();
  // An exit while an ad is on screen is not reported.
  if (!ui || Ads_Manager::isPlayingAd) return;
  const ScreenType screen = ui->currentScreen;
  const int level = engine::PlayerPrefs::GetInt("LEVEL", 0);
  const bool advanced = screen == ScreenType::Gameplay || screen == ScreenType::Lose;
  // Stays at 1.0 when no follower can be reached.
  double progress = 1.0;
  if (advanced && GameManager::agent && GameManager::agent->characterManager) {
    CharacterMovement* movement = GameManager::agent->characterManager->CharacterMovement.Get();
    // The follower's percent is turned round: 0.75 becomes a progress of 0.25.
    if (movement && movement->follower) progress = 1.0 - movement->follower->Percent();
  }
  DesignEvent(ExitEventText(engine::EnumName(screen), level, advanced, progress));
}

void AnalitycsManager::PauseGameplay() {
  engine::Time::SetTimeScale(0.0f);
}

void AnalitycsManager::UnpauseGameplay() {
  engine::Time::SetTimeScale(1.0f);
}

}  // namespace game
