/*
 * Carries one level through its life and stores the progress it earns. StartPlaying opens the run,
 * and the first of Lost, Win, RaceFinish and Continue to come closes it, because isGameOver turns
 * later endings away until ResetMe clears it. Winning writes the next LEVEL index at once, so the
 * following build picks up the new level, while a loss leaves the index alone and the same level
 * is played again. Restart then saves the preferences and runs either a full scene reload or a
 * soft reset in a coroutine. Links to other subsystems are tested before use, so a scene without
 * one of them skips that step.
 */
#include "core/GameManager.h"

#include "core/AudioController.h"
#include "core/CameraMan.h"
#include "core/GameTypes.h"
#include "core/LevelManager.h"
#include "core/LoadingUI.h"
#include "core/PlaySceneManager.h"
#include "core/PoolManager.h"
#include "core/StartUp.h"
#include "core/StoredIndex.h"
#include "customization/CustomizationManager.h"
#include "economy/CastleScript.h"
#include "economy/GameBalance.h"
#include "economy/UpgradeManager.h"
#include "finishes/EnemyCastleBreaker.h"
#include "finishes/EnemyCastleManager.h"
#include "finishes/FinishCastleAttack.h"
#include "finishes/FinishLineRun.h"
#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/core/PlayerPrefs.h"
#include "platform/core/Routine.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Singleton.h"
#include "platform/core/Time.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Shader.h"
#include "platform/services/QualityChooser.h"
#include "platform/services/Services.h"
#include "platform/tween/Tween.h"
#include "prefs/PlayerPrefsUtility.h"
#include "runners/CharacterManager.h"
#include "runners/CharacterMovement.h"
#include "runners/StringCharacterAI.h"
#include "runners/WorldManager.h"
#include "services/Ads_Manager.h"
#include "services/AnalitycsManager.h"
#include "ui/NextMapBar.h"
#include "ui/ScreenType.h"
#include "ui/UIManager.h"

namespace game {

using engine::tween::DelayedCall;

namespace {
// One castle falls per siege won, so no player comes near this; above it the castle rewards would
// no longer fit in an int.
constexpr int kMaxCastleLevel = 1000;
}  // namespace

game::CharacterManager* GameManager::Player() {
  return agent ? agent->characterManager.Get() : nullptr;
}

// Nothing is cached here: the stored key is read at each call, so code that runs after Win or
// Continue has written LEVEL already sees the next level's index.
int GameManager::level() {
  return ReadStoredIndex("LEVEL", 0, 0, kMaxLevelIndex);
}
int GameManager::CastlLevel() {
  return ReadEncryptedStoredIndex("CASTLE_LEVEL", 0, 0, kMaxCastleLevel);
}
int GameManager::Gems() {
  return engine::PlayerPrefs::GetInt("GEMS", 0);
}
// Without a level manager this reads false, as isRaceLevel does, so callers treat the level as an
// ordinary one.
bool GameManager::isBonusLevel() const {
  return levelManager && levelManager->isBonusLevel;
}
bool GameManager::isRaceLevel() const {
  return levelManager && levelManager->isRaceLevel;
}

// These are links to other objects. The run's flags, such as isGameOver and canStartPlaying, are
// not listed and start from their defaults in the class.
void GameManager::Describe(engine::Fields<GameManager>& f) {
  f.Field("levelManager", &GameManager::levelManager)
      .Field("WorldManager", &GameManager::WorldManager)
      .Field("CustomizationManager", &GameManager::CustomizationManager)
      .Field("characterManager", &GameManager::characterManager)
      .Field("aiCharacter", &GameManager::aiCharacter)
      .Field("UpgradeManager", &GameManager::UpgradeManager)
      .Field("castleBuilder", &GameManager::castleBuilder)
      .Field("NextMapBar", &GameManager::NextMapBar)
      .Field("levelEditorRoot", &GameManager::levelEditorRoot)
      .Field("mainCamera", &GameManager::mainCamera)
      .Field("customLevel", &GameManager::customLevel)
      .Field("reviveButton", &GameManager::reviveButton);
  f.Method("StartPlaying", &GameManager::StartPlaying)
      .Method("Continue", &GameManager::Continue)
      .Method("Restart", &GameManager::Restart)
      .Method("StartLevelEditor", &GameManager::StartLevelEditor)
      .Method("ReportRVLostOportunity", &GameManager::ReportRVLostOportunity);
}

// The newest manager takes over agent even while an older one still exists, which is why OnDestroy
// has to compare before it clears the link.
void GameManager::Awake() {
  engine::ClaimSingleton(agent, this, engine::SingletonPolicy::ReplaceOlder);
  LoadingUI::SetActive(true, false);
}

namespace {
// Fog is drawn by the shaders only on devices the quality chooser rates above 2.
void ApplyFogSettings() {
  // The engine's own fog stays off and the shaders read _GlobalFog instead: quality level 2 gives
  // 0, level 3 gives 1. Both Start and ResetMe come through here, so a quality level that changed
  // during a run takes effect at the next reset.
  engine::RenderSettings::Get().fog = false;
  engine::Shader::SetGlobalInt("_GlobalFog",
                               engine::AutoQualityChooser::Instance().currentQualityLevel > 2 ? 1 : 0);
}
}  // namespace

void GameManager::Start() {
  ApplyFogSettings();
  if (NetGuard::agent) NetGuard::agent->StartChecking();
  engine::Application::SetTargetFrameRate(60);
  AnalitycsManager::InitializeAnalitycsCallback();
}

// A newer manager may have claimed agent before this one is destroyed. Clearing it without the
// comparison would cut the new manager off from everyone who reaches it through agent.
void GameManager::OnDestroy() {
  if (agent.Get() == this) agent.Reset();
}

// Works only after LevelManager::ActivatePlayer has raised canStartPlaying as its last step. The
// flag is used up on entry, so a second tap on the start control does nothing.
void GameManager::StartPlaying() {
  if (!canStartPlaying) return;
  // One run per built level: after it ends, the start control waits for the next restart.
  canStartPlaying = false;
  // Listeners hear of the start before the runner and the opponent are set going, so what they
  // prepare is in place for the first step.
  onGameStart.Invoke();
  if (characterManager) characterManager->StartPlaying();
  if (UIManager::agent) UIManager::agent->SetScreen(ScreenType::Gameplay, false, false);
  // The opponent runs in race levels only; for the other kinds ActivatePlayer switches its
  // follower object off.
  if (isRaceLevel() && aiCharacter) aiCharacter->StartPlaying();
  if (CameraMan::agent) CameraMan::agent->SetCamera(ActionCameraType::MainMenu, false);
  AnalitycsManager::OnGameStart();
}

// LEVEL is not written here, so the next restart builds the same level. The game-over flag goes up
// after onGameLost, so its listeners still read isGameOver as false, whereas those of onGameWin
// read it as true.
void GameManager::Lost() {
  if (isGameOver) return;
  onGameLost.Invoke();
  AudioController::PlaySFX(SFX_Type::LevelFail);
  isGameOver = true;
  AnalitycsManager::OnGameLost();
  // The delayed call holds a Ref and not a bare this, because the manager can be destroyed during
  // the half second. The Ref then tests false and the call ends without touching it.
  engine::Ref<GameManager> self(this);
  DelayedCall(0.5f, [self] {
    if (!self) return;
    if (UIManager::agent) UIManager::agent->SetScreen(ScreenType::Lose, true, true);
    bool fell = self->characterManager && self->characterManager->CharacterMovement &&
                self->characterManager->CharacterMovement->deadByFall;
    // Revive is offered only when the runner did not die by falling and the level is not a race. A
    // missing runner counts as not having fallen.
    if (self->reviveButton) self->reviveButton->SetActive(!fell && !self->isRaceLevel());
  });
}

// The score sequence starts immediately, while the closing screen waits for `delay` seconds. The
// reward is passed on to the UI and is not added to GEMS here.
void GameManager::Win(float /*score*/, int gemReward, float delay) {
  if (isGameOver) return;
  isGameOver = true;
  onGameWin.Invoke();
  AudioController::PlaySFX(SFX_Type::FinishHit);
  engine::Ref<GameManager> self(this);
  DelayedCall(delay, [self] {
    if (self) self->EndSequenceScheme();
  });
  if (UIManager::agent) UIManager::agent->DisplayScoreSequence(gemReward);
  AnalitycsManager::OnGameFinish();
  // Written straight away and not after the delay, so progress counts even if the closing screen
  // is never reached. Finishing index 4 stores 5.
  engine::PlayerPrefs::SetInt("LEVEL", level() + 1);
}

// Goes through Win and so shares its guard: a race that has already been lost or won pays nothing
// more.
void GameManager::RaceFinish() {
  Win(0.0f, 300, 2.5f);
}

// Ends the run with a reward worked out from the castle, and opens the closing screen in the same
// call where Win waits. It uses the same isGameOver guard, so one run cannot be paid by both.
void GameManager::Continue() {
  if (isGameOver) return;
  isGameOver = true;
  onGameWin.Invoke();
  AnalitycsManager::OnGameFinish();
  engine::PlayerPrefs::SetInt("LEVEL", level() + 1);
  SaveCastleProgress();
  // After a raid the siege has already raised the castle level, so this pays the next castle's.
  int castle = CastlLevel();
  // Without a finishing attack the damage is 0, and the wreck reward is then worked out for zero
  // damage. With a wreck reward of 40, raid loot of 50 and a base reward of 200, the player gets
  // 40 + 50 + 200 + 100 = 390.
  float damage = FinishCastleAttack::agent ? FinishCastleAttack::agent->damageDone : 0.0f;
  int reward = GameBalance::GetRewardForWreack(castle, damage) + raidLootAmount +
               GameBalance::GetBaseReward(castle) + 100;
  if (UIManager::agent) UIManager::agent->DisplayScoreSequence(reward);
  EndSequenceScheme();
}

// Shows exactly one closing step, in order of precedence: a due hat offer hides the chest room,
// and an available chest room hides the plain win screen.
void GameManager::EndSequenceScheme() {
  UIManager* ui = UIManager::agent.Get();
  if (ui) {
    if (ui->shouldShowHatOffer)
      ui->ShowHatOffer();
    else if (ui->canOpenChestRoom())
      ui->EnableChestRoom();
    else
      ui->SetScreen(ScreenType::Win, true, false);
    // LEVEL has already been raised when Win or Continue gets here, so 2 means that index 1, the
    // player's second level, was just finished. The pop-up comes on top of whichever step was
    // chosen above.
    if (level() == 2 && collectedBike) ui->ControlGroupPopUp();
  }
}

// Appends the siege's last explosion to the stored history. Entry i of exp_hits and entry i of
// exp_rad describe the same explosion, so the two arrays must be read, filtered and written
// together.
void GameManager::SaveCastleProgress() {
  EnemyCastleManager* castle = EnemyCastleManager::agent.Get();
  // A castle that was reset has no explosion to carry over. The mark is cleared as it is used, so
  // it suppresses one save and the next one stores again.
  if (castle && castle->resetted) {
    castle->resetted = false;
    return;
  }
  // Without a castle there was no explosion to keep.
  EnemyCastleBreaker* breaker = castle ? castle->CastleBreaker.Get() : nullptr;
  if (!breaker) {
    engine::Log("SaveCastleProgress: no enemy castle; nothing stored");
    return;
  }
  // The arrays are parallel: keep every pair whose two entries read, so one damaged entry (or a
  // pair fallen out of step) costs that pair, never the rest of the castle's history.
  auto storedHits = PlayerPrefsUtility::GetVector3ArrayElements("exp_hits");
  auto storedRadii = PlayerPrefsUtility::GetFloatArrayElements("exp_rad");
  std::vector<engine::Vector3> hits;
  std::vector<float> radii;
  // Starts at the longer length and drops by one for each pair kept, which leaves the number of
  // losses, unmatched tail included. With 5 hits, 4 radii and one unreadable radius, three pairs
  // are kept and 5 - 3 = 2 are reported.
  size_t dropped = std::max(storedHits.size(), storedRadii.size());
  for (size_t i = 0; i < std::min(storedHits.size(), storedRadii.size()); ++i) {
    if (!storedHits[i] || !storedRadii[i]) continue;
    hits.push_back(*storedHits[i]);
    radii.push_back(*storedRadii[i]);
    --dropped;
  }
  if (dropped > 0)
    engine::LogF("SaveCastleProgress: dropped ", dropped,
                 " unreadable stored explosion(s) of 'exp_hits'/'exp_rad'");
  // Both lists grow by one here, so they leave with equal length. Writing them back whole also
  // removes the dropped entries from storage.
  hits.push_back(breaker->lastExplosionPoint);
  radii.push_back(breaker->lastExplosionRadius);
  PlayerPrefsUtility::SetVector3Array("exp_hits", hits);
  PlayerPrefsUtility::SetFloatArray("exp_rad", radii);
}

// A balance that is too small returns false and changes nothing: 120 gems against a price of 150
// stay 120. With 200 gems the new balance of 50 goes to the UI manager if there is one, and is
// written to GEMS directly only when there is none.
bool GameManager::SpendGems(int amount) {
  int gems = Gems();
  if (gems < amount) return false;
  if (UIManager::agent)
    UIManager::agent->UpdateGemText(gems - amount, true);
  else
    engine::PlayerPrefs::SetInt("GEMS", gems - amount);
  return true;
}

void GameManager::OpenCastleBuilder(bool isPreview) {
  if (castleBuilder) castleBuilder->OpenCastleBuilder(isPreview);
}

// Scaled game time stands still from here until the publisher runs the callback, which sets the
// scale to 1.
void GameManager::ReportRVLostOportunity() {
  engine::Time::SetTimeScale(0.0f);
  engine::Services::Publisher().NotifyMissedRewardedVideo([] { engine::Time::SetTimeScale(1.0f); });
}

// The built track is only hidden, not destroyed, so it does not show through the editor's own
// scene.
void GameManager::StartLevelEditor() {
  if (levelManager) levelManager->HideTrack();
  if (levelEditorRoot) levelEditorRoot->SetActive(true);
  if (UIManager::agent) UIManager::agent->GetGameObject()->SetActive(false);
}

// Does for a drawn track what ActivatePlayer does for a built one: follower onto the spline,
// markers to its ends, body released last.
void GameManager::SetupCustomLevelPlay() {
  if (!customLevel) {
    engine::Log("custom level play: no drawn track to run on");
    return;
  }
  engine::Rigidbody* body = characterManager ? characterManager->myRigidbody.Get() : nullptr;
  // Physics must not move the runner while the track under it is being exchanged. The body stays
  // kinematic until the delayed call below frees it 0.2 s later.
  if (body) body->SetIsKinematic(true);
  if (UIManager::agent) UIManager::agent->GetGameObject()->SetActive(false);
  LevelManager* levels = levelManager.Get();
  if (levels) LevelManager::PlaceOnSpline(levels->_splineFollower.Get(), customLevel.Get());
  // The drawn spline runs from beyond the end circle (0) back to behind the start circle (1); both
  // markers look the way the runner runs, toward percent 0.
  auto place = [this](engine::Transform* marker, double percent) {
    if (!marker) return;
    marker->GetGameObject()->SetActive(true);
    engine::SplineSample at = customLevel->Evaluate(percent);
    marker->SetPosition(at.position);
    // The spline's forward points from the finish to the start, against the run, so it is negated
    // to turn the markers the right way.
    marker->SetRotation(engine::Quat::LookRotation(-at.forward));
  };
  if (levels) {
    place(levels->finish ? levels->finish->GetTransform() : nullptr, 0.0);
    place(levels->start.Get(), 1.0);
  }
  // The body may be gone, or may never have existed, by the time the delay ends; the Ref covers
  // both cases.
  engine::Ref<engine::Rigidbody> held(body);
  DelayedCall(0.2f, [held] {
    if (held) held->SetIsKinematic(false);
  });
  // Detached with its world pose kept, so the track no longer moves or disappears with its former
  // parent.
  customLevel->GetTransform()->SetParent(nullptr, true);
}

// Lowering canStartPlaying keeps a tap from starting a run on a level that is being torn down;
// ActivatePlayer raises it again for the new one. Tweens are finished before the pools are reset,
// since an end callback may still need the objects it was started for.
void GameManager::Restart(bool hardReset) {
  if (isRestarting) return;
  canStartPlaying = false;
  isRestarting = true;
  // Completing runs the end callbacks (a count still running is credited before the save).
  engine::tween::KillAll(true, {engine::tween::TweenId("progressionTextScale")});
  if (PoolManager::agent) PoolManager::agent->RestPoolz();
  StartCoroutine(RestartRoutine(hardReset));
}

engine::Routine GameManager::RestartRoutine(bool hardReset) {
  // Saved first, so that the LEVEL, gems and castle history written during the run are stored
  // before anything is torn down.
  engine::PlayerPrefs::Save();
  for (int i = 0; i < 4; ++i) co_await engine::WaitForEndOfFrame();
  // isRestarting stays set on this path, so this manager accepts no further restart while the
  // reload is under way.
  if (hardReset) {
    engine::SceneManager::ReloadActiveScene();
    co_return;
  }
  PlaySceneManager* scene = PlaySceneManager::agent.Get();
  // There is nothing to reset without a scene manager. The flag is released so that a later
  // restart is not refused for good.
  if (!scene) {
    isRestarting = false;
    co_return;
  }
  // A second restart stays refused until this reset has finished: two resets running at once
  // would build two levels over each other.
  engine::RoutineHandle reset = scene->StartCoroutine(scene->ResetTheScene());
  co_await engine::WaitWhile([reset] { return reset.IsRunning(); });
  isRestarting = false;
}

// Clears what belongs to a single run. raidLootAmount and the Ads_Manager flags are static, so
// they outlive any one object and have to be zeroed by hand or they would leak into the next
// level.
void GameManager::ResetMe() {
  engine::Application::SetTargetFrameRate(60);
  finishedRaceFirst = isGameOver = collectedBike = collectedSkate = collectedSkin = false;
  raidLootAmount = 0;
  Ads_Manager::onMoto = Ads_Manager::collectedSkin = Ads_Manager::collectedSkate = false;
  ApplyFogSettings();
  // Raised last, so listeners find the flags already cleared. LevelManager uses it to hide its
  // three reward pickups.
  onRestartEvent.Invoke();
}

}  // namespace game
