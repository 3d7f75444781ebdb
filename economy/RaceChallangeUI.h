#pragma once
// The race challenge's window: five races run outside the level order, a tick per stage won, a
// marker at the stage reached, gems for stages 1 to 4 (50, 100, 200, 400) and the shop's next
// item for the fifth. "RACE_STEPS" counts the stages completed (0 to 5, clamped where read);
// "IS_RACE_CHALLANGE" is 1 while a challenge runs; "RACES_COUNT" counts the challenges completed.
//
// One window advances the challenge once (`progressed`); a new level's start arms it again, so the
// same window in the scene serves every race of the challenge.

#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Image.h"

namespace game {

class CostumizsationsShop;
struct Reward;

class RaceChallangeUI : public engine::Behaviour {
 public:
  static constexpr int kStages = 5;

  std::vector<engine::Ref<engine::GameObject>> checkmarks;
  // A medal for each stage from the third on, hidden when that stage's tick shows.
  std::vector<engine::Ref<engine::GameObject>> medals;
  // The marker takes stage i's height.
  std::vector<engine::Ref<engine::Transform>> raceStages;
  engine::Ref<engine::Transform> placeholder;
  engine::Ref<CostumizsationsShop> _costumizsationsShop;
  engine::Ref<engine::ui::Image> bestRewardIcon;
  engine::Ref<engine::ui::Image> milestoneRewardIcon;
  engine::Ref<engine::ui::Image> victoryScreenReward;
  std::vector<int> _gemRewards{50, 100, 200, 400};
  // The final reward, read at every filling.
  std::shared_ptr<Reward> challangeReward;
  bool progressed = false;
  engine::Ref<engine::GameObject> nextButton;
  engine::Ref<engine::GameObject> startButton;
  engine::Ref<engine::GameObject> closeButton;
  engine::Ref<engine::GameObject> mainWindow;
  engine::Ref<engine::GameObject> vicotryWindow;

  // "RACE_STEPS", clamped to the stages.
  static int RaceSteps();
  // Fills the window: the final reward, the ticks of the stages done, the marker's height.
  void GetChallangeData();
  // Advances the challenge by one stage, once per window (a skip by video passes true).
  void ProgressInChallange(bool isSkip);
  // Completes the challenge: the final reward paid, the counters reset.
  void DisplayVictoryScreen();

  static void Describe(engine::Fields<RaceChallangeUI>& f);

 protected:
  void Start() override;

 private:
  void StageReached(int stage);
  void ArmForNextRace();
  void SetActive(const engine::Ref<engine::GameObject>& object, bool active);
  bool victoryShown_ = false;
};

// The scene's report of a race won. The stage's gems fly outside the level end (a burst at the
// level end would restart the level before its results), so a race won in a running challenge
// is kept until the next level stands ready; then the window shows and advances.
class RaceWinReporter : public engine::Behaviour {
 public:
  engine::Ref<RaceChallangeUI> challenge;
  // Shown before advancing (the window's canvas).
  engine::Ref<engine::GameObject> window;
  // A race of the challenge was won and the window has not advanced for it yet.
  bool pending = false;

  void ReportRaceWon();

  static void Describe(engine::Fields<RaceWinReporter>& f);

 protected:
  void Start() override;
  void Update() override;
};

}  // namespace game
