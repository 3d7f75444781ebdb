#pragma once
// Builds the level being played: chooses its track template from the level index, creates it,
// decides whether it is a race, bonus or castle level, and in a routine over several frames
// places the runners, switches on the level's finish, hides the loading overlay, may open the
// castle builder, and finally allows play.

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "platform/core/GameObject.h"
#include "platform/core/Routine.h"
#include "platform/spline/SplineFollower.h"
#include "platform/spline/SplineMesh.h"
#include "platform/tween/Tween.h"

namespace game {

class FinishLineRun;
class StringCharacterAI;
class CharacterManager;

// A replacement template for one level of the list.
struct LevelOverride {
  int levelToOverride = 0;
  std::string levelObject;  // template path
  static void Describe(engine::Fields<LevelOverride>& f);
};

enum class LevelKind { Castle, Bonus, Race };

// Level number n = index + 1: every tenth is a race, every other fifth a bonus level.
LevelKind KindOfLevel(int levelIndex);

// The template of level `levelIndex`. Inside the list, overrides apply only at A/B switch 2 and
// the last match wins; past its end the levels loop over entries 20 and up, and the first
// override for the looped index applies at any switch value. A negative index counts as 0.
// Requires more than 20 levels.
const std::string& ChooseLevelTemplate(const std::vector<std::string>& levels,
                                       const std::vector<LevelOverride>& overrides, int levelIndex,
                                       int abTestValue);

// Whether the road exists at `percent` of a track with these channel clip ranges (several
// channels leave gaps between them, where the ground is missing).
bool HasRoadAt(const std::vector<engine::SplineMeshChannel>& channels, double percent);

class LevelManager : public engine::Behaviour {
 public:
  static inline engine::Ref<LevelManager> agent;

  std::vector<std::string> levelsVariantA;
  std::vector<LevelOverride> levelOverrides2;
  engine::Ref<engine::GameObject> chestLaneFinish;
  engine::Ref<engine::GameObject> chestFinish;
  engine::Ref<engine::GameObject> castleFinish;
  engine::Ref<engine::Transform> start;
  engine::Ref<FinishLineRun> finish;
  engine::Ref<engine::SplineFollower> _splineFollower;
  engine::Ref<engine::SplineFollower> _opponentFollower;
  engine::Ref<StringCharacterAI> _opponent;
  engine::Ref<engine::Transform> RV_Bike;
  engine::Ref<engine::Transform> RV_Skin;
  engine::Ref<engine::Transform> RV_Skate;
  int level = 0;
  bool shouldSpawnLevel = true;
  engine::Ref<engine::GameObject> bonusTitle;
  engine::Ref<engine::GameObject> raceTitle;
  engine::tween::Sequence _sequence;
  static inline bool isRaceChallange = false;
  bool isBonusLevel = false;
  bool isRaceLevel = false;
  engine::Ref<engine::GameObject> currentLevel;
  engine::Ref<engine::SplineMesh> levelMesh;

  void SpawnLevel();
  // Puts a runner's follower at the start of a track: every run starts at percent 0.991.
  static void PlaceOnSpline(engine::SplineFollower* follower, engine::SplineComputer* spline);
  void StartRaceLevels();
  void SetRVBikePosition(engine::Transform* parent);
  void SetRVSkatePosition(engine::Transform* parent);
  void SetRVSkinPosition(engine::Transform* parent);
  bool HasRoadBelow(float percent) const;
  // Hides the track the player runs on (the level editor draws its own).
  void HideTrack();

  static void Describe(engine::Fields<LevelManager>& f);

 protected:
  void Awake() override;
  void Start() override;

 private:
  engine::Routine SpawnAfterDelay();
  void GetCurrentLevel();
  engine::Routine ActivatePlayer(engine::Ref<engine::SplineComputer> levelSpline, bool isBonus, bool isRace);
  void ShowPickup(engine::Transform* pickup, engine::Transform* parent, float baseScale, float pulseScale);
};

}  // namespace game
