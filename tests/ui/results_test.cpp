// The level-end results: progression rate and walk, the reward amount, the burst and the needle.

#include <gtest/gtest.h>

#include "core/GameManager.h"
#include "tests/ui/UiGameFixture.h"

using namespace engine;
using game::ScreenType;
using game::UIManager;

namespace ui_game_test {
namespace {

// The cases show four bands: level 1 gives 1, levels 2 to 5 give 2, level 7 and up give 3, and
// level 6 or anything below 1 keeps the current rate.
TEST(UiResults, TheProgressionRateFollowsTheLevel) {
  struct Case {
    int level, current, rate;
  } cases[] = {{1, 3, 1}, {2, 1, 2},  {5, 1, 2}, {6, 1, 1}, {6, 3, 3},
               {7, 1, 3}, {40, 2, 3}, {0, 2, 2}, {-3, 1, 1}};
  for (const auto& c : cases)
    EXPECT_EQ(UIManager::ProgressionRateFor(c.level, c.current), c.rate) << "LEVEL " << c.level;
}

// Off bonus levels the multiplier is added, not multiplied, with a floor of 10: 3 + 4 = 7 becomes
// 10, and 30 + 4 stays 34. On bonus levels the gems are halved as integers first and no floor
// applies: 7 / 2 = 3, times 5 is 15, while a single gem gives 0.
TEST(UiResults, TheRewardIsAtLeastTenAndOnBonusLevelsTheMultiplierOfHalfTheGems) {
  struct Case {
    int gems, multiplier;
    bool bonus;
    int reward;
  } cases[] = {{3, 4, false, 10}, {30, 4, false, 34}, {6, 4, false, 10},
               {7, 5, true, 15},  {1, 5, true, 0},    {0, 300, false, 300}};
  for (const auto& c : cases)
    EXPECT_EQ(UIManager::RewardAmount(c.gems, c.multiplier, c.bonus), c.reward)
        << c.gems << " x " << c.multiplier;
}

// The rate climbs in a straight line from 50 at no gems to 350 at 25000 and is held at both ends.
// Half way, 12500 gives 50 + 150 = 200.
TEST(UiResults, TheBurstRateFollowsTheBalanceAtItsEnd) {
  struct Case {
    int gems, rate;
  } cases[] = {{0, 50}, {12500, 200}, {25000, 350}, {90000, 350}, {1, 50}, {-10, 50}};
  for (const auto& c : cases) EXPECT_EQ(UIManager::BurstRate(c.gems), c.rate) << c.gems;
}

// With five zones the value is scaled by 4 and rounded, exact halves going to the even index. So
// 0.125 becomes 0.5 and index 0, 0.375 becomes 1.5 and index 2, and 0.625 becomes 2.5 and index 2
// again. The end zones are therefore half as wide as the inner ones.
TEST(UiResults, TheNeedleReadsItsZonesRoundingHalfToEven) {
  struct Case {
    float v;
    int index;
  } cases[] = {{0.0f, 0},   {0.125f, 0}, {0.126f, 1}, {0.374f, 1}, {0.375f, 2}, {0.5f, 2},
               {0.625f, 2}, {0.626f, 3}, {0.874f, 3}, {0.875f, 4}, {1.0f, 4}};
  for (const auto& c : cases) EXPECT_EQ(game::RewardMultiplier::IndexAt(c.v, 5), c.index) << c.v;
}

// Tests store their preferences first and then call BuildWithGame, since activation is where the
// hub starts to read them. Result then plays one level end.
class ResultsTest : public UiGameTest {
 protected:
  void BuildWithGame() {
    managers = GameObject::Create("GameManager");
    gm = managers->AddComponent<game::GameManager>();
    Build();
    // Skins 1 and 2 to win; the control table holds one more entry than the other.
    ui->progressionRewards = {{false, 1}, {false, 2}};
    // Skin 2 sits at index 2 here but at index 1 in the shorter table, behind the vehicle entry
    // {true, 9}. The StartPoint values checked below depend on these positions.
    ui->progressionRewardsControl = {{false, 1}, {true, 9}, {false, 2}};
    Activate();
  }
  // The result of a level: the sequence, then the Win screen as the level end shows it.
  void Result(int multiplier) {
    ui->DisplayScoreSequence(multiplier);
    ui->SetScreen(ScreenType::Win, true, false);
    // Three frames let the sequence begin but are far too few for the bar to finish filling, so
    // tests can still read the starting percentage.
    Frames(3);
  }
  GameObject* managers = nullptr;
  game::GameManager* gm = nullptr;
};

// Level 3 gives rate 2, so each result is worth half the bar. The first stores step 1 and ends at
// 50%; the second reaches 2 of 2, stores 0 again and opens the offer.
TEST_F(ResultsTest, AtRateTwoTheBarFillsHalfThenFullAndTheOfferOpens) {
  PlayerPrefs::SetInt("LEVEL", 3);
  BuildWithGame();
  ui->SetScreen(ScreenType::Gameplay);
  Result(5);
  EXPECT_EQ(ui->characterRVRate, 2);
  EXPECT_EQ(ui->characterSliderPercentageText->text, "0%");
  EXPECT_EQ(PlayerPrefs::GetInt("PROGRESSION_STEPS", -1), 1);
  EXPECT_FALSE(progression->GetTransform()->GetChild(2)->GetGameObject()->ActiveSelf())
      << "its third child hides";
  Frames(60);
  EXPECT_NEAR(ui->characterSlider->fillAmount, 0.5f, 1e-4f);
  EXPECT_EQ(ui->characterSliderPercentageText->text, "50%");
  EXPECT_FALSE(ui->shouldShowOffer);
  EXPECT_TRUE(reward->ActiveSelf()) << "after 1 s the gem reward slides in";
  Frames(60);
  EXPECT_NEAR(reward->GetTransform()->LocalPosition().x, 0.0f, 1e-3f);
  EXPECT_NEAR(progression->GetTransform()->LocalPosition().x, 1000.0f, 1e-3f);

  // The next level's result completes the progression.
  ui->ResetUI();
  // Win is still the current screen, and asking for the shown screen is not a switch. Going
  // through Gameplay makes the second result a real showing.
  ui->SetScreen(ScreenType::Gameplay);
  Result(5);
  EXPECT_EQ(ui->characterSliderPercentageText->text, "50%");
  EXPECT_TRUE(ui->shouldShowOffer);
  EXPECT_EQ(PlayerPrefs::GetInt("PROGRESSION_STEPS", -1), 0);
  // The stored progress moves on when the sequence starts, before the bar has filled. Skin 1 is at
  // index 0, so the next start is 0 + 1 = 1.
  EXPECT_EQ(PlayerPrefs::GetInt("StartPoint", -1), 1) << "past the entry of skin 1";
  Frames(60);
  EXPECT_EQ(ui->characterSliderPercentageText->text, "100%");
  EXPECT_TRUE(Shown(ScreenType::NewCharacterOffer)) << "the skin offer opens";
  EXPECT_NEAR(progression->GetTransform()->LocalPosition().x, 0.0f, 1e-3f) << "nothing slides";
}

// A start of 9 lies past the table, so the walk begins at the front: index 0 is the owned skin 1,
// index 1 is a vehicle, and index 2 holds skin 2, which is taken.
TEST_F(ResultsTest, TheWalkSkipsOwnedSkinsAndVehiclesAndWrapsAStartPointPastTheTable) {
  PlayerPrefs::SetInt("LEVEL", 1);  // rate 1: every result completes
  PlayerPrefs::SetInt("SKIN_1", 1);
  PlayerPrefs::SetInt("StartPoint", 9);
  BuildWithGame();
  Result(0);
  EXPECT_EQ(ui->currentCharacterRewardId, 2);
  EXPECT_EQ(PlayerPrefs::GetInt("StartPoint", -1), 0) << "index 2 + 1 is past N = 2";
}

TEST_F(ResultsTest, WithTheSkinPickupTakenTheGemRewardShowsAtOnce) {
  PlayerPrefs::SetInt("LEVEL", 3);
  BuildWithGame();
  // With this flag set the progression bar is left out and its step is not advanced. Other tests
  // here set it to get straight to the gem reward, which is 3 + 4 = 7 raised to 10.
  gm->collectedSkin = true;
  ui->collectedGems = 3;
  ui->collectedHammers = 0;
  Result(4);
  EXPECT_FALSE(progression->ActiveSelf());
  EXPECT_TRUE(reward->ActiveSelf());
  EXPECT_EQ(ui->gemRewardText->text, "+10");
  EXPECT_FALSE(hammerRow->ActiveSelf()) << "no hammers, no hammer row";
  EXPECT_EQ(PlayerPrefs::GetInt("PROGRESSION_STEPS", 0), 0);
}

TEST_F(ResultsTest, CollectingPaysOnceAndTheBurstEndRestartsTheLevel) {
  PlayerPrefs::SetInt("GEMS", 100);
  BuildWithGame();
  gm->collectedSkin = true;
  // The restart after the burst belongs to a finished level. The burst test below leaves this flag
  // alone and expects no restart.
  gm->isGameOver = true;
  ui->collectedGems = 20;
  Result(5);
  // The reward is 20 + 5 = 25. Once it has been collected, a repeated press and the X2 button must
  // both pay nothing, so the balance stops at 100 + 25.
  ui->CollectGems();
  ui->CollectGems();
  ui->CollectGemsX2();
  EXPECT_EQ(PlayerPrefs::GetInt("GEMS", 0), 125) << "one reward of 25";
  // Without a burst image the counter shows the total at once and the level restarts.
  EXPECT_EQ(ui->diamoundText->text, "125");
  EXPECT_TRUE(gm->isRestarting);
}

// For 200 gems the rate is 50 + 300 * 200 / 25000 = 52.4, cut to 52. Over 0.2 s that makes ten or
// eleven images, well under the cap of 100.
TEST_F(ResultsTest, TheBurstCountsTheCounterUpImageByImage) {
  PlayerPrefs::SetInt("GEMS", 0);
  BuildWithGame();
  auto* burst = Add<ui::UIParticleImage>(root->GetTransform(), "Burst");
  burst->playOnEnable = false;
  burst->duration = 0.2f;
  burst->flightTime = 0.5f;
  burst->maxParticles = 100;
  // Each arrival moves the counter up a share, and the last one settles it on the exact total, so
  // both listeners are needed.
  burst->onEachArrived.AddListener([this] { ui->OnGemReachTarget(); });
  burst->onLastArrived.AddListener([this] { ui->OnGemBurstEnd(); });
  ui->burstGemParticles.Reset(burst);
  ui->BurstGems(200);
  EXPECT_EQ(PlayerPrefs::GetInt("GEMS", 0), 200) << "stored at once";
  EXPECT_FLOAT_EQ(burst->rateOverLifetime, 52.0f);
  Frames(33);  // about half of the ten or eleven images have landed
  int shown = std::stoi(ui->diamoundText->text);
  EXPECT_GT(shown, 0);
  EXPECT_LT(shown, 200);
  // In all 63 frames have run, a little over 1 s, while the last image is due after 0.2 s of
  // emission and 0.5 s of flight.
  Frames(30);
  EXPECT_EQ(ui->diamoundText->text, "200");
  EXPECT_FALSE(gm->isRestarting) << "a gem pack outside a level end restarts nothing";
}

TEST_F(ResultsTest, TheX2CollectOnTheFiveMultipliesGemsAndHammers) {
  PlayerPrefs::SetInt("GEMS", 0);
  BuildWithGame();
  gm->collectedSkin = true;
  ui->collectedGems = 20;
  ui->collectedHammers = 25;
  Result(10);
  ASSERT_EQ(ui->totalGemsAmount, 30);
  // The needle is placed right before the collect with no frame between, so it cannot move off the
  // middle zone. That zone is index 2 and worth 5, which turns 20 + 10 = 30 into 150.
  needle->ShowAt(0.5f);
  EXPECT_EQ(needle->rewardButtonText->text, "150");
  EXPECT_NEAR(needle->multiplierTextes[2]->GetTransform()->LocalScale().x, 1.4f, 1e-5f);
  EXPECT_NEAR(needle->knots->LocalEulerAngles().z, 0.0f, 1e-3f);
  ui->CollectGemsX2();
  EXPECT_EQ(ui->currentMultiplier, 5);
  EXPECT_EQ(ui->totalGemsAmount, 150);
  EXPECT_EQ(PlayerPrefs::GetInt("GEMS", 0), 150);
  EXPECT_TRUE(ui->hasViewedRVX2);
}

}  // namespace
}  // namespace ui_game_test
