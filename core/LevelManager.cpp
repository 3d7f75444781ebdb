/*
 * Builds the track for the stored level index and brings the runner onto it. GetCurrentLevel
 * removes the old track, chooses a template, sets the theme and the kind flags, then hands the new
 * spline to ActivatePlayer. That coroutine works in timed steps, since followers, bodies and
 * camera each rely on the step before, and finally raises canStartPlaying on the game manager. The
 * track is run backwards: percent 1 is the start and percent 0 the finish. The pickup methods
 * place reward models along the way, and HasRoadBelow answers whether there is track at a given
 * percent.
 */
#include "core/LevelManager.h"

#include <algorithm>

#include "core/CameraMan.h"
#include "core/CameraMovement.h"
#include "core/GameManager.h"
#include "core/LoadingUI.h"
#include "core/StoredIndex.h"
#include "core/ThemeManager.h"
#include "customization/CostumePuppet.h"
#include "economy/CastleScript.h"
#include "economy/CurrencyManager.h"
#include "finishes/FinishLineRun.h"
#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/core/PlayerPrefs.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Show.h"
#include "platform/core/Singleton.h"
#include "platform/physics/Collider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/tween/Shortcuts.h"
#include "rope/StringCharacter.h"
#include "runners/CharacterManager.h"
#include "runners/Level.h"
#include "runners/StringCharacterAI.h"
#include "services/AnalitycsManager.h"
#include "ui/NextMapBar.h"
#include "ui/UIManager.h"

namespace game {

namespace tw = engine::tween;

LevelKind KindOfLevel(int levelIndex) {
  // Wide enough for the number of the highest index.
  const long long n = static_cast<long long>(levelIndex) + 1;
  // Tens are tested before fives, since each multiple of 10 is also one of 5. Index 4 (level 5) is
  // a bonus level, index 9 (level 10) a race, index 10 (level 11) a castle level.
  if (n % 10 == 0) return LevelKind::Race;
  if (n % 5 == 0) return LevelKind::Bonus;
  return LevelKind::Castle;
}

// Returns a reference into `levels` or `overrides`, so both must outlive its use. A list looped
// past its end needs more than 20 entries, or the modulo below would have no positive divisor.
// Negative indexes count as 0.
const std::string& ChooseLevelTemplate(const std::vector<std::string>& levels,
                                       const std::vector<LevelOverride>& overrides, int levelIndex,
                                       int abTestValue) {
  const int n = static_cast<int>(levels.size());
  levelIndex = std::max(levelIndex, 0);
  if (levelIndex < n) {
    const std::string* chosen = &levels[static_cast<size_t>(levelIndex)];
    // Within the list, overrides apply only to test group 2. The loop does not stop at a match, so
    // of several overrides for the same index the last one wins. The comparison uses the 0-based
    // index: 4 stands for the player's level 5.
    if (abTestValue == 2)
      for (const auto& o : overrides)
        if (o.levelToOverride == levelIndex) chosen = &o.levelObject;
    return *chosen;
  }
  // Past the end the levels loop over the list's tail, entries 20 and up.
  const int tail = n - 20;
  // With 25 entries the tail is 5 long, so index 32 gives (32 - 20) % 5 = 2 and, unless
  // overridden, entry 22. The index is at least n here, so the difference cannot be negative.
  const int i = (levelIndex - 20) % tail;
  for (const auto& o : overrides)
    if (o.levelToOverride == i) return o.levelObject;
  return levels[static_cast<size_t>(20 + i)];
}

// The two ends of the track and a mesh with a single channel count as road throughout. With
// several channels the gaps between their clip ranges are holes: for 0 to 0.4 and 0.6 to 1,
// percent 0.4 has road and 0.5 has none. An empty channel list has none between the ends.
bool HasRoadAt(const std::vector<engine::SplineMeshChannel>& channels, double percent) {
  if (percent >= 1.0 || percent <= 0.0) return true;
  if (channels.size() == 1) return true;
  for (const auto& c : channels)
    if (c.clipFrom <= percent && percent <= c.clipTo) return true;
  return false;
}

void LevelManager::Describe(engine::Fields<LevelManager>& f) {
  f.Field("levelsVariantA", &LevelManager::levelsVariantA)
      .Field("levelOverrides2", &LevelManager::levelOverrides2)
      .Field("chestLaneFinish", &LevelManager::chestLaneFinish)
      .Field("chestFinish", &LevelManager::chestFinish)
      .Field("castleFinish", &LevelManager::castleFinish)
      .Field("start", &LevelManager::start)
      .Field("finish", &LevelManager::finish)
      .Field("_splineFollower", &LevelManager::_splineFollower)
      .Field("_opponentFollower", &LevelManager::_opponentFollower)
      .Field("_opponent", &LevelManager::_opponent)
      .Field("RV_Bike", &LevelManager::RV_Bike)
      .Field("RV_Skin", &LevelManager::RV_Skin)
      .Field("RV_Skate", &LevelManager::RV_Skate)
      .Field("shouldSpawnLevel", &LevelManager::shouldSpawnLevel)
      .Field("bonusTitle", &LevelManager::bonusTitle)
      .Field("raceTitle", &LevelManager::raceTitle);
  f.Method("StartRaceLevels", &LevelManager::StartRaceLevels).Method("SpawnLevel", &LevelManager::SpawnLevel);
  // Reports the first broken rule as text; an empty string means the setup passes.
  f.Validate([](const LevelManager& m) -> std::string {
    if (m.levelsVariantA.size() <= 20)
      return "the level list needs more than 20 entries (levels past its end loop over entries 20 and up); "
             "it has " +
             std::to_string(m.levelsVariantA.size());
    if (!m._splineFollower) return "_splineFollower is missing";
    if (!m.RV_Bike || !m.RV_Skin) return "RV_Bike and RV_Skin are required";
    if (!m.chestLaneFinish || !m.chestFinish) return "chestLaneFinish and chestFinish are required";
    return "";
  });
}

void LevelManager::Awake() {
  engine::ClaimSingleton(agent, this, engine::SingletonPolicy::ReplaceOlder);
}

void LevelManager::Start() {
  if (GameManager* gm = GameManager::agent.Get()) {
    // ShowPickup leaves the pickups without a parent, so they are not destroyed along with a level
    // and have to be hidden at each restart. Each listener holds its own Ref, so a pickup that is
    // absent or destroyed is skipped.
    for (engine::Ref<engine::Transform> pickup : {RV_Bike, RV_Skate, RV_Skin}) {
      gm->onRestartEvent.AddListener(this, [pickup] {
        if (pickup) pickup->GetGameObject()->SetActive(false);
      });
    }
  }
  if (shouldSpawnLevel) StartCoroutine(SpawnAfterDelay());
}

engine::Routine LevelManager::SpawnAfterDelay() {
  co_await engine::WaitForSeconds(0.5f);
  GetCurrentLevel();
}

void LevelManager::SpawnLevel() {
  isBonusLevel = isRaceChallange = isRaceLevel = false;
  GetCurrentLevel();
}

void LevelManager::GetCurrentLevel() {
  // currentLevel is the object that carries the spline, which may sit deep inside the template.
  // Destroying its root removes the whole level and not just the track.
  if (currentLevel) engine::Destroy(currentLevel->GetTransform()->Root()->GetGameObject());
  isBonusLevel = isRaceLevel = false;
  // Read afresh for each build, so a flag stored by StartRaceLevels takes effect with the restart
  // that follows it.
  isRaceChallange = engine::PlayerPrefs::GetInt("IS_RACE_CHALLANGE", 0) == 1;
  level = GameManager::level();
  if (levelsVariantA.size() <= 20) {
    engine::Log("LevelManager: the level list needs more than 20 entries; no level built");
    return;
  }

  const std::string& path =
      ChooseLevelTemplate(levelsVariantA, levelOverrides2, level, AnalitycsManager::abTestValue);
  // A level that cannot be built leaves nothing to play: the run ends with the error (exit 1 in
  // rope-run) instead of going on in an empty world.
  auto fail = [&](engine::GameObject* built, const std::string& why) {
    if (built) engine::Destroy(built);
    currentLevel.Reset(nullptr);
    levelMesh.Reset(nullptr);
    engine::Application::Fail("level " + std::to_string(level + 1) + " (" + path +
                              ") cannot be built: " + why);
  };
  // Declared outside the try block so that the catch can destroy a template that was created
  // before one of its mesh sources failed to load. If the template itself failed, the pointer is
  // still null and there is nothing to destroy.
  engine::GameObject* root = nullptr;
  engine::SplineComputer* spline = nullptr;
  try {
    root = engine::InstantiateTemplate(path, nullptr, engine::Vector3(0.0f), engine::Quat::Identity());
    // Sources are loaded before the rebuild below, which needs them to generate the mesh.
    for (const auto* generator : root->GetComponentsInChildren<engine::SplineMesh>(true))
      generator->LoadSources();
    spline = root->GetComponentInChildren<engine::SplineComputer>(true);
    if (!spline) return fail(root, "the template has no track spline");
    levelMesh.Reset(spline->GetComponent<engine::SplineMesh>());
    currentLevel.Reset(spline->GetGameObject());
    if (auto* collider = spline->GetComponent<engine::MeshCollider>()) collider->SetEnabled(false);
    // Rebuilt at once, because ActivatePlayer puts followers on this spline straight away.
    spline->RebuildImmediate();
  } catch (const engine::LoadError& e) {
    return fail(root, e.what());
  }

  ThemeManager* themes = ThemeManager::agent.Get();
  NextMapBar* bar = GameManager::agent ? GameManager::agent->NextMapBar.Get() : nullptr;
  // Settles the theme, the kind flags and the progress bar before the coroutine starts, as it
  // receives the flags by value. Only castle levels show the bar.
  switch (KindOfLevel(level)) {
    case LevelKind::Race:
      if (themes) themes->SetRaceTheme();
      isRaceLevel = true;
      if (bar) bar->SetProgressBar(false);
      break;
    case LevelKind::Bonus:
      if (themes) themes->SetBonusTheme();
      isBonusLevel = true;
      if (bar) bar->SetProgressBar(false);
      break;
    case LevelKind::Castle:
      if (themes) themes->ResetThemes();
      if (bar) bar->SetProgressBar(true);
      break;
  }
  StartCoroutine(ActivatePlayer(engine::Ref<engine::SplineComputer>(spline), isBonusLevel, isRaceLevel));
}

namespace {
using engine::Show;
}  // namespace

// Since percent 1 is the start, 0.991 sets a follower just inside the track and not on its very
// edge. The runner, the opponent and the drawn custom track share this placement, so they begin at
// the same spot.
void LevelManager::PlaceOnSpline(engine::SplineFollower* follower, engine::SplineComputer* spline) {
  if (!follower) return;
  follower->spline.Reset(spline);
  follower->SetPercent(0.991);
  follower->Rebuild();
}

// The spline comes as a Ref and the flags as copies, because they are used again after waits, when
// the caller has long returned and the level may be gone.
engine::Routine LevelManager::ActivatePlayer(engine::Ref<engine::SplineComputer> levelSpline, bool isBonus,
                                             bool isRace) {
  GameManager* gm = GameManager::agent.Get();
  CharacterManager* player = GameManager::Player();
  engine::Rigidbody* body = player ? player->myRigidbody.Get() : nullptr;

  // 0: onto the track; the finish of the level's kind.
  if (body && !body->IsKinematic()) body->SetVelocity(engine::Vector3(0.0f));
  PlaceOnSpline(_splineFollower.Get(), levelSpline.Get());
  // Switches on the finish and title that belong to the level's kind and switches off the others,
  // since they stay in the scene between levels and would otherwise linger from the last one. The
  // titles stay up through the wait that follows.
  if (isRace) {
    if (_opponentFollower) _opponentFollower->GetGameObject()->SetActive(true);
    // The opponent is reset before it is placed, so the reset cannot undo its new position.
    if (_opponent) _opponent->ResetMy();
    PlaceOnSpline(_opponentFollower.Get(), levelSpline.Get());
    Show(chestFinish, true);
    Show(chestLaneFinish, false);
    Show(castleFinish, false);
    Show(bonusTitle, false);
    Show(raceTitle, true);
  } else {
    if (_opponentFollower) _opponentFollower->GetGameObject()->SetActive(false);
    Show(chestFinish, false);
    Show(chestLaneFinish, isBonus);
    Show(castleFinish, !isBonus);
    Show(bonusTitle, isBonus);
    Show(raceTitle, false);
  }
  co_await engine::WaitForSeconds(0.5f);

  // 1: the bodies to the follower's mount; the markers to the track's ends.
  engine::Transform* mount = _splineFollower ? _splineFollower->GetTransform()->GetChild(0) : nullptr;
  // The body is first brought to the mount in world space and then given its exact place relative
  // to its parent. It leaves the kinematic state here, after the follower has had half a second on
  // the new track.
  auto placeBody = [mount](engine::Rigidbody* rb, const engine::Vector3& local) {
    if (!rb || !mount) return;
    rb->GetTransform()->SetPosition(mount->Position());
    rb->SetIsKinematic(false);
    rb->GetTransform()->SetLocalPosition(local);
  };
  if (isRace) {
    engine::Rigidbody* opponentBody = _opponent ? _opponent->GetComponent<engine::Rigidbody>() : nullptr;
    if (opponentBody) {
      // The opponent also starts from the player's mount, or from the origin without one. Its
      // velocity is zeroed so that no motion from the last race carries over.
      opponentBody->GetTransform()->SetPosition(mount ? mount->Position() : engine::Vector3(0.0f));
      opponentBody->SetIsKinematic(false);
      opponentBody->SetVelocity(engine::Vector3(0.0f));
    }
    // In a race the two start side by side, the player at local x = -1 and the opponent at 1.
    // Elsewhere the player stands in the middle.
    placeBody(body, {-1, 0, 0});
    if (opponentBody) opponentBody->GetTransform()->SetLocalPosition({1, 0, 0});
  } else {
    placeBody(body, {0, 0, 0});
    if (isBonus && player) player->StartWithMoto(true);
  }
  if (levelSpline) {
    if (finish) finish->GetTransform()->SetPosition(levelSpline->EvaluatePosition(0.0));
    if (start) start->SetPosition(levelSpline->EvaluatePosition(1.0));
  }
  // A race challenge keeps its own count, so its label comes from RACE_STEPS and not from LEVEL: a
  // stored 3 is shown as 4.
  int shown = (isRaceChallange ? ReadStoredIndex("RACE_STEPS", 0, 0, kMaxLevelIndex) : level) + 1;
  if (UIManager::agent) UIManager::agent->SetLevelText(shown);
  if (player && player->StringCharacter) player->StringCharacter->RebuildCharacter();
  Show(bonusTitle, false);
  Show(raceTitle, false);
  co_await engine::WaitForEndOfFrame();

  // 2, 3
  co_await engine::WaitForEndOfFrame();
  co_await engine::WaitForEndOfFrame();

  // 4
  if (CameraMovement::agent) CameraMovement::agent->AlignCamera();
  co_await engine::WaitForSeconds(0.25f);

  // 5: reveal the level; with hammers to spend, the castle builder first.
  LoadingUI::SetActive(false, true);
  CastleScript* builder = gm ? gm->castleBuilder.Get() : nullptr;
  // The builder opens only with at least one hammer and a castle still to unlock. Play is held
  // back for another 0.75 s in that case, so a tap meant for the builder does not start the run.
  if (CurrencyManager::HammerCount() > 0 && builder && !builder->HasAllCastlesUnlocked()) {
    gm->OpenCastleBuilder(false);
    co_await engine::WaitForSeconds(0.75f);
  } else {
    co_await engine::WaitForSeconds(0.0f);
  }

  // 6
  if (GameManager::agent) GameManager::agent->canStartPlaying = true;
  engine::LogF("Level ", level + 1, " ready (", currentLevel ? currentLevel->name : std::string("?"), ")");
}

// The flag has to be stored before the restart, because the rebuild reads it in GetCurrentLevel.
void LevelManager::StartRaceLevels() {
  AnalitycsManager::DesignEvent("Race_Challange:Started_noRV");
  engine::PlayerPrefs::SetInt("IS_RACE_CHALLANGE", 1);
  if (GameManager::agent) GameManager::agent->Restart(false);
}

// Starts an endless turn-and-pulse on the pickup's first child and sets the pickup down at
// `parent`. The animation works on the child, so the position and rotation of the pickup itself
// stay untouched by it.
void LevelManager::ShowPickup(engine::Transform* pickup, engine::Transform* parent, float baseScale,
                              float pulseScale) {
  if (!pickup) return;
  _sequence = tw::NewSequence();
  if (engine::Transform* model = pickup->GetChild(0)) {
    // Scale and rotation are put back first, since an earlier showing may have left the model in
    // mid-pulse.
    model->SetLocalScale(engine::Vector3(baseScale));
    model->SetLocalRotation(engine::Quat::Identity());
    _sequence.Join(
        tw::LocalRotate(model, {0, 359, 0}, 3.0f, tw::RotateMode::Beyond360).SetEase(tw::Ease::Linear));
    // Growing takes the first 1.5 s and shrinking, delayed by as much, the second. Together they
    // fill the 3 s of the turn and end at the base scale, so the loop restarts without a jump in
    // size.
    _sequence.Join(tw::Scale(model, pulseScale, 1.5f));
    _sequence.Join(tw::Scale(model, baseScale, 1.5f).SetDelay(1.5f));
  }
  _sequence.SetLoops(-1, tw::LoopType::Restart);
  pickup->GetGameObject()->SetActive(true);
  // The parent serves only to find the spot: zero local position and rotation lay the pickup
  // exactly on it. The last step detaches it again with its world pose kept.
  pickup->SetParent(parent, false);
  pickup->SetLocalPosition(engine::Vector3(0.0f));
  pickup->SetLocalRotation(engine::Quat::Identity());
  // The skin pickup's figure shows the skin on offer, or hides the pickup when none is left.
  if (pickup == RV_Skin.Get())
    if (auto* puppet = pickup->GetGameObject()->GetComponentInChildren<CostumePuppet>(true))
      puppet->GetCurrentSkin();
  pickup->SetParent(nullptr, true);
}

void LevelManager::SetRVBikePosition(engine::Transform* parent) {
  ShowPickup(RV_Bike.Get(), parent, 0.5331334f, 0.6f);
}

void LevelManager::SetRVSkatePosition(engine::Transform* parent) {
  if (!RV_Skate) return;
  ShowPickup(RV_Skate.Get(), parent, 1.0f, 1.1f);
}

void LevelManager::SetRVSkinPosition(engine::Transform* parent) {
  ShowPickup(RV_Skin.Get(), parent, 0.85f, 0.95f);
}

// Without a generated mesh there are no channels to consult, and the track counts as unbroken so
// that nobody falls through it.
bool LevelManager::HasRoadBelow(float percent) const {
  if (!levelMesh) return true;
  return HasRoadAt(levelMesh->channels, percent);
}

// Goes through the follower, so it hides whichever track the runner is on at the moment. The
// object is switched off and not destroyed.
void LevelManager::HideTrack() {
  if (_splineFollower && _splineFollower->spline) _splineFollower->spline->GetGameObject()->SetActive(false);
}

void LevelOverride::Describe(engine::Fields<LevelOverride>& f) {
  f.Field("levelToOverride", &LevelOverride::levelToOverride)
      .Field("levelObject", &LevelOverride::levelObject);
}

}  // namespace game
