// The level-end results of the hub: the skin progression, the gem reward with its multiplier
// needle, and the gem burst into the counter that ends the level.

#include <algorithm>
#include <cmath>
#include <string>

#include "core/AudioController.h"
#include "core/GameManager.h"
#include "customization/ItemOfferScreen.h"
#include "economy/CurrencyManager.h"
#include "platform/core/Log.h"
#include "platform/core/PlayerPrefs.h"
#include "platform/tween/Shortcuts.h"
#include "platform/tween/Tween.h"
#include "ui/NextMapBar.h"
#include "ui/RewardMultiplier.h"
#include "ui/UIManager.h"

namespace game {

namespace tw = engine::tween;

namespace {

// "{0}%" of the bar's fill, rounded half to even.
std::string Percent(float fraction) {
  return std::to_string(engine::Mathf::RoundToInt(fraction * 100.0f)) + "%";
}

// Looked up afresh on each call, with null as soon as one link from the hub to the screen is
// absent.
UIScreen* WinScreen() {
  UIManager* ui = UIManager::agent.Get();
  UIScreenView* view = ui && ui->screenController ? ui->screenController->View(ScreenType::Win) : nullptr;
  return view ? view->uiScreen.Get() : nullptr;
}

// The pointer leads into the screen's own list, so it is for immediate use. Code that runs later
// asks again by index instead of keeping it.
RewardedButton* WinButton(int index) {
  UIScreen* win = WinScreen();
  if (!win || index >= static_cast<int>(win->rewardedButtons.size())) return nullptr;
  return &win->rewardedButtons[static_cast<size_t>(index)];
}

}  // namespace

// The rate is the number of steps that complete one skin: one on level 1, two on levels 2 to 5,
// three from level 7. It is used as a divisor, so it must stay above zero.
int UIManager::ProgressionRateFor(int level, int current) {
  if (level == 1) return 1;
  if (level >= 2 && level <= 5) return 2;
  if (level >= 7) return 3;
  // Level 6 and the levels below 1 keep the rate they had (1 when the hub is new).
  return current;
}

// On a bonus level the halving is a whole-number division done first: 7 gems with multiplier 3
// give 3 * 3 = 9. Elsewhere the multiplier is added and ten is the least paid, so 4 gems and 3
// give 10, while 20 and 3 give 23.
int UIManager::RewardAmount(int collected, int multiplier, bool bonusLevel) {
  if (bonusLevel) return multiplier * (collected / 2);
  return std::max(10, collected + multiplier);
}

// Grows in a straight line from 50 at no gems to 350 at 25000 and stays there above that; 12500
// gives 200.
int UIManager::BurstRate(int gems) {
  return static_cast<int>(50.0f + 300.0f * engine::Mathf::Clamp01(static_cast<float>(gems) / 25000.0f));
}

// Without a GameManager the level counts as an ordinary one.
bool UIManager::RaceOrBonusLevel() const {
  GameManager* gm = GameManager::agent.Get();
  return gm && (gm->isRaceLevel() || gm->isBonusLevel());
}

void UIManager::RefreshMapBarUnlessRaceOrBonus(float seconds) {
  if (RaceOrBonusLevel()) return;
  GameManager* gm = GameManager::agent.Get();
  if (gm && gm->NextMapBar) gm->NextMapBar->UpdateProgerssBar(seconds);
}

// Draws the bar as it stood before the newest step, so that UpdateCharacterProgression can animate
// the gain from there. At step 2 of 3 the fill is 1/3 and the text reads 33%.
void UIManager::ShowProgression(int stepsNow) {
  float fill = static_cast<float>(stepsNow - 1) / static_cast<float>(characterRVRate);
  if (characterSlider) characterSlider->fillAmount = fill;
  if (characterSliderPercentageText) characterSliderPercentageText->text = Percent(fill);
}

// Sets up the results while the Win screen is still to come, then leaves the rest to
// RevealResults. The rate is settled first because the clamp and the bar's fill below depend on
// it.
void UIManager::DisplayScoreSequence(int _multiplier) {
  lastScoreSequence = _multiplier;
  characterRVRate = ProgressionRateFor(engine::PlayerPrefs::GetInt("LEVEL", 0), characterRVRate);
  if (gemRewardScreen) gemRewardScreen->SetActive(false);
  if (rvFinsihA) rvFinsihA->SetActive(false);
  for (auto* shown : {&rvFinishB, &collectx2Button, &btt_multiply, &btt_next})
    if (*shown) (*shown)->SetActive(true);
  GameManager* gm = GameManager::agent.Get();
  if (characterProgressionScreen)
    characterProgressionScreen->GetTransform()->SetLocalPosition(engine::Vector3(0.0f));
  if (gm && gm->NextMapBar) gm->NextMapBar->GetGameObject()->SetActive(!RaceOrBonusLevel());
  if (characterProgressionScreen) characterProgressionScreen->SetActive(true);
  // This is the step the level is about to earn, computed without storing it;
  // UpdateCharacterProgression does the storing. With 1 stored and a rate of 3 it is 2, and
  // RevealResults uses it to tell whether the skin is completed.
  int stepsAtStart =
      engine::Mathf::Clamp(engine::PlayerPrefs::GetInt("PROGRESSION_STEPS", 0) + 1, 0, characterRVRate);
  ShowProgression(stepsAtStart);
  if (characterProgressionScreen && characterProgressionScreen->GetTransform()->ChildCount() > 2)
    characterProgressionScreen->GetTransform()->GetChild(2)->GetGameObject()->SetActive(false);
  engine::Ref<UIManager> self(this);
  StartCoroutine(WaitForScreen(
      ScreenType::Win,
      [self, _multiplier, stepsAtStart] {
        if (self) self->RevealResults(_multiplier, stepsAtStart);
      },
      0.0f));
}

// Chooses between two openings. With a skin to progress, its bar is shown for a second before the
// gem reward slides in; without one, the gem reward and the map bar come at once.
void UIManager::RevealResults(int multiplier, int stepsAtStart) {
  float delay = 1.0f;
  // False keeps this search from restarting the level when no skin is left, since the gem reward
  // still has to be shown.
  if (ProgressReward(false)) {
    if (gemRewardScreen) {
      gemRewardScreen->SetActive(false);
      gemRewardScreen->GetTransform()->SetLocalScale(engine::Vector3(1.0f));
    }
    if (characterProgressionScreen) characterProgressionScreen->SetActive(true);
  } else {
    delay = 0.0f;
    if (characterProgressionScreen) characterProgressionScreen->SetActive(false);
    if (gemRewardScreen) gemRewardScreen->SetActive(true);
    RefreshMapBarUnlessRaceOrBonus(1.0f);
  }
  ShowGemReward(multiplier);
  engine::Ref<UIManager> self(this);
  // The one-second delay outlasts the bar, which starts after 0.12 and runs for 0.75 seconds. The
  // slide needs a progression that stays unfinished: step 2 of 3 slides, step 3 of 3 does not.
  bool slide = delay > 0.0f && stepsAtStart < characterRVRate;
  tw::DelayedCall(delay, [self, slide] {
    if (!self) return;
    RewardMultiplier* needle =
        self->collectx2Button ? self->collectx2Button->GetComponent<RewardMultiplier>() : nullptr;
    if (needle) needle->AnimateMe();
    if (self->collectx2Button) self->collectx2Button->GetTransform()->SetLocalScale(engine::Vector3(1.0f));
    // A completed progression slides nothing: the skin offer opens instead.
    if (!slide) return;
    if (self->characterProgressionScreen)
      tw::LocalMoveX(self->characterProgressionScreen->GetTransform(), 1000.0f, 1.0f);
    engine::GameObject* reward = self->gemRewardScreen.Get();
    if (!reward) return;
    reward->SetActive(true);
    // The reward enters from the left while the progression leaves to the right. The map bar
    // starts to fill only once the reward has arrived.
    reward->GetTransform()->SetLocalPosition(engine::Vector3(-1000.0f, 0.0f, 0.0f));
    tw::LocalMoveX(reward->GetTransform(), 0.0f, 1.0f).SetEase(tw::Ease::OutBack).OnComplete([self] {
      if (self) self->RefreshMapBarUnlessRaceOrBonus(1.0f);
    });
  });
}

// Fixes totalGemsAmount, the sum that CollectGems pays and CollectGemsX2 multiplies, so it has to
// run before either. The hammer row is hidden when none were collected.
void UIManager::ShowGemReward(int multiplier) {
  GameManager* gm = GameManager::agent.Get();
  totalGemsAmount = RewardAmount(collectedGems, multiplier, gm && gm->isBonusLevel());
  if (gemRewardText) gemRewardText->text = "+" + std::to_string(totalGemsAmount);
  if (hammerRewardText) {
    hammerRewardText->text = "+" + std::to_string(collectedHammers);
    if (engine::Transform* row = hammerRewardText->GetTransform()->Parent())
      row->GetGameObject()->SetActive(collectedHammers != 0);
  }
}

// Walks the table from the stored start point to the first entry that is not a vehicle and whose
// skin is not owned, and gives that skin one step. False means that a skin was already collected
// in this level or that the table holds nothing left to progress.
bool UIManager::ProgressReward(bool shouldRestart) {
  GameManager* gm = GameManager::agent.Get();
  if (gm && gm->collectedSkin) return false;
  int n = static_cast<int>(progressionRewards.size());
  // The last usable index is held to both lists: the control table may be one entry longer than
  // the rewards, so 4 rewards and 5 controls give 4. An empty control table gives -1, and the loop
  // below never runs.
  int last = std::min(n, static_cast<int>(progressionRewardsControl.size()) - 1);
  int i = engine::PlayerPrefs::GetInt("StartPoint", 0);
  // A start point past the table (or below it) begins the walk at its start.
  if (i > last || i < 0) {
    engine::PlayerPrefs::SetInt("StartPoint", 0);
    i = 0;
  }
  // At most n + 1 tries are made, and the last index is no higher than n, so each usable entry is
  // seen before the walk gives up, even when it starts in the middle.
  for (int tries = 0; tries <= n && last >= 0; ++tries) {
    const ProgressionReward& entry = progressionRewardsControl[static_cast<size_t>(i)];
    if (!entry.isVehicle &&
        engine::PlayerPrefs::GetInt("SKIN_" + std::to_string(entry.CharacterSkinId), 0) == 0) {
      if (characterProgressionScreen) characterProgressionScreen->SetActive(true);
      currentCharacterRewardId = entry.CharacterSkinId;
      // The start point moves on only when an offer is due, so an unfinished skin is found again
      // after the next level. Past n it wraps to 0.
      if (UpdateCharacterProgression(entry.CharacterSkinId, 1))
        engine::PlayerPrefs::SetInt("StartPoint", i + 1 > n ? 0 : i + 1);
      return true;
    }
    if (++i > last) {
      engine::PlayerPrefs::SetInt("StartPoint", 0);
      i = 0;
    }
  }
  if (shouldRestart && gm) gm->Restart(false);
  return false;
}

// Stores the new step count and then animates the bar up to it. With a rate of 3 and 1 stored, one
// step stores 2 and fills from 1/3 to 2/3. With 2 stored, the count reaches 3, so 0 is stored for
// the next skin and the offer is flagged.
bool UIManager::UpdateCharacterProgression(int /*skinId*/, int amount) {
  if (characterSlider)
    if (engine::Transform* parent = characterSlider->GetTransform()->Parent())
      parent->GetGameObject()->SetActive(true);
  AudioController::PlaySFX(SFX_Type::RewardSlider, 0.0f, false);
  int now =
      engine::Mathf::Clamp(engine::PlayerPrefs::GetInt("PROGRESSION_STEPS", 0) + amount, 0, characterRVRate);
  if (now < characterRVRate) {
    engine::PlayerPrefs::SetInt("PROGRESSION_STEPS", now);
  } else {
    engine::PlayerPrefs::SetInt("PROGRESSION_STEPS", 0);
    shouldShowOffer = true;
  }
  ShowProgression(now);
  engine::Ref<UIManager> self(this);
  float end = static_cast<float>(now) / static_cast<float>(characterRVRate);
  tw::DelayedCall(0.12f, [self, end] {
    if (!self) return;
    // The starting fill is read once, after the short delay, so the tween runs from what the bar
    // shows at that moment.
    float startFill = self->characterSlider ? self->characterSlider->fillAmount : 0.0f;
    tw::To([startFill] { return startFill; },
           [self](float v) {
             if (!self) return;
             if (self->characterSlider) self->characterSlider->fillAmount = v;
             if (self->characterSliderPercentageText)
               self->characterSliderPercentageText->text = std::to_string(static_cast<int>(v * 100.0f)) + "%";
           },
           end, 0.75f)
        .SetTarget(self.Get())
        .OnComplete([self] {
          // The offer waits for the bar to arrive, so the player sees it fill before the screen
          // changes.
          if (!self) return;
          if (self->shouldShowOffer)
            self->ShowCharacterOfferB();
          else if (self->screenController)
            self->screenController->ShowCurrentRvButtons(false);
        });
  });
  return shouldShowOffer;
}

// Adds a whole rate of steps, which completes the skin from any stored count: 1 stored plus 3 is
// clamped to 3. The buttons are taken away first so that they cannot be pressed again while the
// bar moves, and return after 0.76 seconds.
void UIManager::RewardMoreProgression() {
  RewardedButton* second = WinButton(2);
  RewardedButton* first = WinButton(0);
  if (collectx2Button) collectx2Button->SetActive(false);
  if (second && second->buttonRect) second->buttonRect->GetGameObject()->SetActive(false);
  if (second) second->StopMyAnimation();
  if (first) first->StopMyAnimation();
  engine::Ref<UIManager> self(this);
  tw::DelayedCall(0.76f, [self] {
    if (!self) return;
    if (self->collectx2Button) self->collectx2Button->SetActive(true);
    // Asked for again by index, because a pointer taken before the delay could be stale by now.
    RewardedButton* again = WinButton(2);
    if (again && again->buttonRect) again->buttonRect->GetGameObject()->SetActive(true);
    if (again) again->AnimatimateButton();
    if (RewardedButton* zero = WinButton(0)) zero->AnimatimateButton();
  });
  int start = engine::PlayerPrefs::GetInt("StartPoint", 0);
  if (UpdateCharacterProgression(currentCharacterRewardId, characterRVRate))
    engine::PlayerPrefs::SetInt("StartPoint",
                                start > static_cast<int>(progressionRewards.size()) ? 0 : start);
}

void UIManager::ShowCharacterOfferB() {
  if (ItemOfferScreen* offer = ItemOfferScreen::agent.Get()) {
    offer->Engage();
    return;
  }
  // A scene without the offer screen still shows its screen, whose close returns to the results.
  SetScreen(ScreenType::NewCharacterOffer, false, false);
}

// Pays first and animates afterwards: the gems are added before the images fly, and the counter
// only catches up from start to start + gems. The caller must read the balance before this call,
// and both ends are set early because OnGemBurstEnd may run directly from here.
void UIManager::PlayBurst(int start, int gems, int rate) {
  startGemAmount = start;
  endGemAmount = start + gems;
  AddGems(gems, false);
  if (!burstGemParticles) {
    // Without a burst the counter shows the total at once, and the level end still follows.
    OnGemBurstEnd();
    return;
  }
  burstGemParticles->GetGameObject()->SetActive(true);
  burstGemParticles->rateOverLifetime = static_cast<float>(rate);
  // Zero makes the first arriving image count the burst anew, with the rate set just above.
  steps = 0;
  particleCount = 0;
  burstGemParticles->Play();
}

// The flag is raised before the payment, so a second press pays nothing.
void UIManager::CollectGems() {
  if (collected) return;
  collected = true;
  int start = engine::PlayerPrefs::GetInt("GEMS", 0);
  // The rate follows the balance at the burst's end, as the counter's size does.
  PlayBurst(start, totalGemsAmount, BurstRate(start + totalGemsAmount));
}

// Multiplies the level's reward and then goes through the plain collect, which does the paying.
// With 30 gems, 2 hammers and a multiplier of 3, it pays 90 gems and sends 6 hammers.
void UIManager::CollectGemsX2() {
  // A plain collect came first: the level's reward was paid, and a second pays nothing.
  if (collected) return;
  RewardMultiplier* needle = collectx2Button ? collectx2Button->GetComponent<RewardMultiplier>() : nullptr;
  // The needle stops before the multiplier is read for the gems and the hammers.
  if (needle) needle->StopTween();
  if (collectx2Button) tw::Scale(collectx2Button->GetTransform(), 0.0f, 0.25f);
  totalGemsAmount *= currentMultiplier;
  int hammers = collectedHammers * currentMultiplier;
  engine::LogF("Collect x", currentMultiplier, ": ", totalGemsAmount, " gems, ", hammers, " hammers");
  // Set before CollectGems, because without a burst OnGemBurstEnd runs inside that call and reads
  // this flag.
  hasViewedRVX2 = true;
  if (CurrencyManager::agent && hammers > 0) {
    engine::Vector3 at =
        hammerRewardText ? hammerRewardText->GetTransform()->Position() : engine::Vector3(0.0f);
    CurrencyManager::agent->PlayHammersAnimation(0.35f, hammers, engine::Vector2(at.x, at.y), nullptr);
  }
  CollectGems();
}

// For gems outside the level's reward: it leaves the collected flag alone and takes the rate from
// the gems given, not from the balance they lead to.
void UIManager::BurstGems(int gems) {
  int start = engine::PlayerPrefs::GetInt("GEMS", 0);
  PlayBurst(start, gems, BurstRate(gems));
}

namespace {
// The images a burst sends: its rate over its duration plus its bursts, at most its maximum.
int ImagesOf(const engine::ui::UIParticleImage& p) {
  // A rate of 110 over half a second gives 55 images, and a burst of 10 makes 65; a maximum of 50
  // would cut that to 50. Bursts timed at or after the duration are left out.
  int count = p.rateOverLifetime > 0.0f ? static_cast<int>(std::ceil(p.rateOverLifetime * p.duration)) : 0;
  for (const auto& b : p.bursts)
    if (b.time < p.duration) count += b.count;
  return std::min(count, p.maxParticles);
}
}  // namespace

// Called once for each image that arrives, and moves the counter by that image's share.
void UIManager::OnGemReachTarget() {
  AudioController::PlaySFX(SFX_Type::CollectGem, 0.0f, false);
  if (particleCount == 0 && burstGemParticles) particleCount = ImagesOf(*burstGemParticles);
  ++steps;
  float t = particleCount > 0
                ? engine::Mathf::Clamp01(static_cast<float>(steps) / static_cast<float>(particleCount))
                : 0.0f;
  // Computed from the start each time, so rounding does not add up. From 100 to 200 with 4 images,
  // the second arrival shows 150. With no known image count the start amount stays on show.
  int shown =
      startGemAmount + engine::Mathf::RoundToInt(static_cast<float>(endGemAmount - startGemAmount) * t);
  if (diamoundText) diamoundText->text = std::to_string(shown);
}

// Writes the exact total, whatever number of images arrived. Outside a finished level it stops
// there, so other bursts do not restart anything.
void UIManager::OnGemBurstEnd() {
  steps = 0;
  particleCount = 0;
  if (diamoundText) diamoundText->text = std::to_string(endGemAmount);
  GameManager* gm = GameManager::agent.Get();
  if (!gm || !gm->isGameOver) return;
  // The flag is used up here, so the next level's end reports a lost opportunity again unless its
  // reward was multiplied too.
  if (hasViewedRVX2)
    hasViewedRVX2 = false;
  else
    gm->ReportRVLostOportunity();
  if (gemRewardScreen) gemRewardScreen->SetActive(false);
  gm->Restart(false);
}

}  // namespace game
