/*
 * Runs a challenge of five race wins: it shows the progress, pays for each stage and unlocks a
 * final reward. RaceWinReporter notes a win and, once play can start again, calls
 * ProgressInChallange, which stores the step and animates the checkmark; StageReached then pays
 * the stage or opens the victory window. The step count lives in the "RACE_STEPS" preference, and
 * GetChallangeData redraws the window from it. Two flags, progressed and victoryShown_, keep a
 * race from counting or paying twice, and ArmForNextRace clears them at each game start.
 */
#include "economy/RaceChallangeUI.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "core/GameManager.h"
#include "customization/CostumizsationsShop.h"
#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/core/PlayerPrefs.h"
#include "platform/tween/Shortcuts.h"
#include "platform/tween/Tween.h"
#include "services/AnalitycsManager.h"
#include "ui/UIManager.h"

namespace game {
namespace tw = engine::tween;
namespace {

constexpr int kVictoryGems = 500;

// Gives null for an index outside the list as well as for an empty reference, so callers need one
// test for both.
template <class T>
T* At(const std::vector<engine::Ref<T>>& list, int i) {
  if (i < 0 || i >= static_cast<int>(list.size())) return nullptr;
  return list[static_cast<size_t>(i)].Get();
}

}  // namespace

void RaceChallangeUI::Describe(engine::Fields<RaceChallangeUI>& f) {
  using R = RaceChallangeUI;
  f.Field("checkmarks", &R::checkmarks)
      .Field("medals", &R::medals)
      .Field("raceStages", &R::raceStages)
      .Field("placeholder", &R::placeholder)
      .Field("_costumizsationsShop", &R::_costumizsationsShop)
      .Field("bestRewardIcon", &R::bestRewardIcon)
      .Field("milestoneRewardIcon", &R::milestoneRewardIcon)
      .Field("victoryScreenReward", &R::victoryScreenReward)
      .Field("_gemRewards", &R::_gemRewards)
      .Field("nextButton", &R::nextButton)
      .Field("startButton", &R::startButton)
      .Field("closeButton", &R::closeButton)
      .Field("mainWindow", &R::mainWindow)
      .Field("vicotryWindow", &R::vicotryWindow);
  f.Method("GetChallangeData", &R::GetChallangeData)
      .Method("ProgressInChallange", &R::ProgressInChallange)
      .Method("DisplayVictoryScreen", &R::DisplayVictoryScreen);
  f.Validate([](const R& r) -> std::string {
    if (r.checkmarks.size() != kStages) return "checkmarks: one per stage (5) is needed";
    if (r.raceStages.size() < kStages + 1)
      return "raceStages: the marker needs the start and the five stages (6 positions)";
    // The last stage pays the challenge reward instead of an entry of this list, so stages 0 to 3
    // are the ones that need gems.
    if (r._gemRewards.size() != kStages - 1)
      return "_gemRewards: one per stage before the last (4) is needed";
    return "";
  });
}

// The number of stages won, which is also the index of the next one to win. The clamp keeps a
// damaged preference from indexing outside the stages.
int RaceChallangeUI::RaceSteps() {
  return engine::Mathf::Clamp(engine::PlayerPrefs::GetInt("RACE_STEPS", 0), 0, kStages);
}

void RaceChallangeUI::SetActive(const engine::Ref<engine::GameObject>& object, bool active) {
  if (object) object->SetActive(active);
}

void RaceChallangeUI::Start() {
  GetChallangeData();
  if (GameManager* gm = GameManager::agent.Get())
    gm->onGameStart.AddListener(this, [this] { ArmForNextRace(); });
}

// Runs at each game start. Without clearing both flags, the next win would be ignored or its
// victory window would not open.
void RaceChallangeUI::ArmForNextRace() {
  progressed = false;
  victoryShown_ = false;
  SetActive(closeButton, true);
  SetActive(startButton, true);
  SetActive(nextButton, false);
  SetActive(mainWindow, true);
  SetActive(vicotryWindow, false);
  GetChallangeData();
}

void RaceChallangeUI::GetChallangeData() {
  // From here to the gem fallback below the reward may be null; after it, challangeReward is set,
  // and DisplayVictoryScreen relies on that.
  challangeReward.reset();
  if (_costumizsationsShop) {
    try {
      challangeReward = std::make_shared<Reward>(_costumizsationsShop->GetCurrentReward());
    } catch (const std::out_of_range& e) {
      // A reward the shop's catalogue lacks: the window still works, and pays gems.
      engine::LogF("RaceChallangeUI: ", e.what(), "; the final reward is gems");
    }
  } else {
    engine::Log("RaceChallangeUI: no shop; the final reward is gems");
  }
  if (!challangeReward)
    challangeReward = std::make_shared<Reward>(Reward{LocalProductType::Gems, 0, nullptr});
  // The gem fallback carries no icon, so both images then keep the sprite they already have.
  for (auto* icon : {bestRewardIcon.Get(), milestoneRewardIcon.Get()})
    if (icon && challangeReward->rewardIcon) icon->sprite = challangeReward->rewardIcon;

  const int a = RaceSteps();
  if (startButton && startButton->GetTransform()->ChildCount() > 0)
    startButton->GetTransform()->GetChild(0)->GetGameObject()->SetActive(true);
  for (int i = 0; i < static_cast<int>(checkmarks.size()); ++i) {
    engine::GameObject* tick = At(checkmarks, i);
    if (!tick) continue;
    tick->SetActive(i < a);
    // ProgressInChallange shrinks a checkmark to zero before growing it, so full size is restored
    // here in case that animation was cut short.
    if (i < a) tick->GetTransform()->SetLocalScale(engine::Vector3(1.0f));
    // Medals belong to the third stage onward, so stage index 2 maps to medal 0. With three wins,
    // checkmarks 0 to 2 show and medal 0 is hidden.
    if (i < a && i >= 2)
      if (engine::GameObject* medal = At(medals, i - 2)) medal->SetActive(false);
  }
  // Position 0 is the start, so the number of wins is itself the index: three wins put the marker
  // on raceStages[3]. A short list falls back to its last position, and an empty one gives index
  // -1, for which At returns null.
  engine::Transform* stage = At(raceStages, std::min(a, static_cast<int>(raceStages.size()) - 1));
  if (placeholder && stage) {
    engine::Vector3 p = placeholder->Position();
    placeholder->SetPosition(engine::Vector3(p.x, stage->Position().y, 0.0f));
  }
}

void RaceChallangeUI::ProgressInChallange(bool isSkip) {
  // One race counts once, however often this is called before ArmForNextRace runs.
  if (progressed) return;
  SetActive(closeButton, false);
  SetActive(startButton, false);
  progressed = true;
  // Clamped below the last stage: a count stored past it still completes the challenge once.
  const int s = std::min(RaceSteps(), kStages - 1);
  AnalitycsManager::DesignEvent("Race_Challange:Completed:" + std::to_string(s));
  engine::GameObject* tick = At(checkmarks, s);
  // With two wins stored, s is 2: the third checkmark is animated, medal 0 is hidden and 3 is
  // stored.
  if (s > 1)
    if (engine::GameObject* medal = At(medals, s - 2)) medal->SetActive(false);
  // Stored before any animation, so leaving during the tween does not lose the win. It must also
  // precede DisplayVictoryScreen, which sets the count back to 0; written afterwards, it would
  // undo that reset.
  engine::PlayerPrefs::SetInt("RACE_STEPS", s + 1);
  // A skip on the last stage pays at once instead of waiting for the checkmark. StageReached still
  // runs later, and victoryShown_ stops it from paying again.
  if (isSkip && s + 1 >= kStages) {
    DisplayVictoryScreen();
    victoryShown_ = true;
  }
  if (!tick) {
    StageReached(s);
    return;
  }
  tick->SetActive(true);
  tick->GetTransform()->SetLocalScale(engine::Vector3(0.0f));
  // The tween can outlast this component, so the callback holds a reference and tests it before
  // use.
  engine::Ref<RaceChallangeUI> self(this);
  tw::Scale(tick->GetTransform(), 1.0f, 0.5f).SetEase(tw::Ease::OutBack).OnComplete([self, s] {
    if (self) self->StageReached(s);
  });
}

void RaceChallangeUI::StageReached(int s) {
  // The last stage leaves before the gem burst and the marker move, since the challenge reward
  // takes the place of stage gems.
  if (s + 1 >= kStages) {
    if (!victoryShown_) DisplayVictoryScreen();
    victoryShown_ = true;
    return;
  }
  if (UIManager::agent && s < static_cast<int>(_gemRewards.size()))
    UIManager::agent->BurstGems(_gemRewards[static_cast<size_t>(s)]);
  // Stage s ends at position s + 1 because position 0 is the start.
  engine::Transform* stage = At(raceStages, s + 1);
  if (!placeholder || !stage) return;
  // The callback captures the button rather than this component, so it depends on nothing but the
  // button still existing.
  engine::Ref<engine::GameObject> next = nextButton;
  tw::MoveY(placeholder.Get(), stage->Position().y, 0.85f)
      .SetDelay(0.2f)
      .SetEase(tw::Ease::OutBack)
      .OnComplete([next] {
        if (!next) return;
        engine::Transform* t = next->GetTransform();
        // Read before the scale is set to zero, because the tween has to grow the button back to
        // this size.
        const engine::Vector3 scale = t->LocalScale();
        next->SetActive(true);
        t->SetLocalScale(engine::Vector3(0.0f));
        tw::Scale(t, scale, 0.85f).SetEase(tw::Ease::OutBack);
      });
}

// Each call pays the reward and closes the challenge; the guard against a second payment is kept
// by the callers through victoryShown_.
void RaceChallangeUI::DisplayVictoryScreen() {
  if (!challangeReward) GetChallangeData();
  const Reward& reward = *challangeReward;
  if (victoryScreenReward && reward.rewardIcon) victoryScreenReward->sprite = reward.rewardIcon;
  SetActive(mainWindow, false);
  SetActive(vicotryWindow, true);
  if (reward.rewardType == LocalProductType::Gems) {
    if (UIManager::agent) UIManager::agent->BurstGems(kVictoryGems);
  } else if (_costumizsationsShop) {
    _costumizsationsShop->UnlockItem(static_cast<int>(reward.rewardType), reward.rewardID, true);
  }
  // Ends the challenge: with this at 0 RaceWinReporter ignores further wins, and the cleared step
  // count makes a later challenge start from its first stage.
  engine::PlayerPrefs::SetInt("IS_RACE_CHALLANGE", 0);
  engine::PlayerPrefs::SetInt("RACE_STEPS", 0);
  engine::PlayerPrefs::SetInt("RACES_COUNT", engine::PlayerPrefs::GetInt("RACES_COUNT", 0) + 1);
}

void RaceWinReporter::Describe(engine::Fields<RaceWinReporter>& f) {
  f.Field("challenge", &RaceWinReporter::challenge).Field("window", &RaceWinReporter::window);
  f.Method("ReportRaceWon", &RaceWinReporter::ReportRaceWon);
}

void RaceWinReporter::Start() {
  if (GameManager* gm = GameManager::agent.Get())
    gm->onGameWin.AddListener(this, [this] {
      GameManager* g = GameManager::agent.Get();
      // Only noted here, since the game is not yet ready for the window. Both conditions are
      // judged at the moment of the win, not when it is reported.
      if (g && g->isRaceLevel() && engine::PlayerPrefs::GetInt("IS_RACE_CHALLANGE", 0) == 1) pending = true;
    });
}

void RaceWinReporter::Update() {
  if (!pending) return;
  GameManager* gm = GameManager::agent.Get();
  // The win stays pending while there is no manager, the game is over or play cannot start yet,
  // and is tested again each frame.
  if (!gm || gm->isGameOver || !gm->canStartPlaying) return;
  // Cleared before reporting, so one win is reported in one frame only.
  pending = false;
  ReportRaceWon();
}

void RaceWinReporter::ReportRaceWon() {
  // Opened first so that the checkmark animation plays in a visible window. Passing false leaves
  // the victory screen of a final stage until that animation has finished.
  if (window) window->SetActive(true);
  if (challenge) challenge->ProgressInChallange(false);
}

}  // namespace game
