/*
 * Exercises rewarded videos from request to payout against a publisher SDK that the test drives by
 * hand. A request goes to Ads_Manager, directly or through a RewardedVideoManager placement, and
 * reaches the fake as a placement name. The test then raises opened, rewarded and closed, and
 * checks what was paid, the time scale and the stored progress. A payout needs the reward first
 * and then a close of the rewarded unit, because the callback runs on that close. Ads_Manager
 * holds its state in statics, so each test starts by resetting it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "core/GameManager.h"
#include "customization/ShopBehaivour.h"
#include "economy/RaceChallangeUI.h"
#include "economy/UpgradeManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/PlayerPrefs.h"
#include "platform/core/Time.h"
#include "platform/services/LocalAnalytics.h"
#include "platform/ui/Button.h"
#include "services/Ads_Manager.h"
#include "services/RewardedVideoManager.h"
#include "tests/platform/services/ServicesFixture.h"
#include "tests/services/FakePublisher.h"
#include "ui/UIManager.h"

using namespace engine;
using game::Ads_Manager;
using game::REWARD_TYPE;
using game::RewardedVideoManager;
using services_testing::FakePublisher;

namespace {

// The guards and the last requested purpose are static and outlive a test, so a purpose spent in
// one test would otherwise be refused in the next.
class AdsTest : public services_testing::FakePublisherTest {
 protected:
  void SetUp() override {
    FakePublisherTest::SetUp();
    Ads_Manager::ResetLevelGuards();
    Ads_Manager::lastRequested = REWARD_TYPE::none;
    // Comes after the base SetUp, which installs a new fake, so that the manager works with this
    // test's SDK and not the previous one's.
    Ads_Manager::Initialize();
  }
};

TEST_F(AdsTest, EachOncePerLevelPurposeIsSpentEvenWhenNoVideoWasThereAndComesBackAfterTheReset) {
  for (REWARD_TYPE purpose : {REWARD_TYPE::Skate, REWARD_TYPE::OnLevelSkin, REWARD_TYPE::StartWithMoto}) {
    SCOPED_TRACE(EnumName(purpose));
    sdk->shown.clear();
    int paid = 0;
    sdk->available = false;
    Ads_Manager::ShowRewardedVideo(purpose, [&] { ++paid; });
    sdk->available = true;
    Ads_Manager::ShowRewardedVideo(purpose, [&] { ++paid; });
    EXPECT_TRUE(sdk->shown.empty()) << "the first request used the purpose up";
    // The other two purposes are not touched by this one's guard.
    Ads_Manager::ShowRewardedVideo(REWARD_TYPE::Skip_Level, [] {});
    // The single entry is Skip_Level, which lies outside the three looped purposes and still
    // reaches the SDK while the current one is spent.
    EXPECT_EQ(sdk->shown.size(), 1u);
    Ads_Manager::ResetLevelGuards();
    Ads_Manager::ShowRewardedVideo(purpose, [&] { ++paid; });
    ASSERT_EQ(sdk->shown.size(), 2u);
    EXPECT_EQ(sdk->shown.back(), EnumName(purpose));
    sdk->Play(true);
    // All three requests for this purpose share the counter, so 1 also shows that the two refused
    // ones left no callback to be paid later.
    EXPECT_EQ(paid, 1);
  }
}

TEST_F(AdsTest, OnlyTheVideoWatchedToItsRewardPaysAndEachPaysOnce) {
  int first = 0, second = 0;
  Ads_Manager::ShowRewardedVideo(REWARD_TYPE::End_Level_Winnings, [&] { ++first; });
  EXPECT_EQ(sdk->shown, std::vector<std::string>{"End_Level_Winnings"})
      << "the placement is the purpose's name";
  sdk->Play(true);
  Ads_Manager::ShowRewardedVideo(REWARD_TYPE::Shop_Money, [&] { ++second; });
  // Opened and closed without a reward, as when the player leaves the video early.
  sdk->Play(false);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 0);
  // A stray close of the rewarded unit pays nothing more.
  sdk->Close(sdk->rewardedUnit);
  EXPECT_EQ(first + second, 1);
}

TEST_F(AdsTest, AnAdPausesTheGameAndTheRewardRunsAfterTimeIsBack) {
  // Starts at a value that is neither the paused 0 nor the running 1, so a reward that never ran
  // fails the last check too.
  float scaleInReward = -1.0f;
  Ads_Manager::ShowRewardedVideo(REWARD_TYPE::Skin_Progression, [&] { scaleInReward = Time::TimeScale(); });
  sdk->Open(sdk->rewardedUnit);
  EXPECT_TRUE(Ads_Manager::isPlayingAd);
  EXPECT_EQ(Time::TimeScale(), 0.0f);
  sdk->Reward();
  sdk->Close(sdk->rewardedUnit);
  EXPECT_FALSE(Ads_Manager::isPlayingAd);
  EXPECT_EQ(Time::TimeScale(), 1.0f);
  EXPECT_EQ(scaleInReward, 1.0f);
}

TEST_F(AdsTest, AnotherUnitClosingRestoresTimeButPaysNothingEvenWithARewardPending) {
  int paid = 0;
  Ads_Manager::ShowRewardedVideo(REWARD_TYPE::Shop_Money, [&] { ++paid; });
  sdk->Open(sdk->otherUnit);
  sdk->Reward();
  // The reward is already pending here, so only the unit passed to the close can hold the payout
  // back.
  sdk->Close(sdk->otherUnit);
  EXPECT_EQ(paid, 0);
  EXPECT_EQ(Time::TimeScale(), 1.0f);
  EXPECT_FALSE(Ads_Manager::isPlayingAd);
}

TEST_F(AdsTest, AnSdkDeliveringInsideTheShowPaysThisRequestNotThePreviousOne) {
  std::string paid;
  Ads_Manager::ShowRewardedVideo(REWARD_TYPE::Shop_Money, [&] { paid += "first;"; });
  sdk->Play(false);
  // From here the events arrive before ShowRewardedVideo returns, so the new callback must be in
  // place before the SDK is called. Otherwise the close would find the first request's unpaid
  // callback, or none.
  sdk->deliverInsideShow = true;
  Ads_Manager::ShowRewardedVideo(REWARD_TYPE::More_Keys, [&] { paid += "second;"; });
  EXPECT_EQ(paid, "second;");
}

TEST_F(AdsTest, AnAdWhoseCloseNeverComesStopsPausingTheGameAfterTheTimeout) {
  // The timeout is a static shared with the other tests, so it is saved here and put back at the
  // end.
  const float timeout = Ads_Manager::closeTimeoutSeconds;
  Ads_Manager::closeTimeoutSeconds = 1.0f;
  int paid = 0;
  Ads_Manager::ShowRewardedVideo(REWARD_TYPE::Shop_Money, [&] { ++paid; });
  sdk->Open(sdk->rewardedUnit);
  sdk->Reward();
  Frames(30);
  EXPECT_EQ(Time::TimeScale(), 0.0f) << "still inside the timeout";
  // The 30 frames before stay inside the one second and these 40 take the total past it. The time
  // scale is 0 meanwhile, so the timeout cannot be counted in scaled game time.
  Frames(40);
  EXPECT_EQ(Time::TimeScale(), 1.0f);
  EXPECT_FALSE(Ads_Manager::isPlayingAd);
  sdk->Close(sdk->rewardedUnit);
  EXPECT_EQ(paid, 0) << "a close after the game gave up on it pays nothing";
  Ads_Manager::closeTimeoutSeconds = timeout;
}

// The placements, with their rewards counted by the stand-ins of the screens and the shop.
class PlacementsTest : public AdsTest {
 protected:
  void SetUp() override {
    AdsTest::SetUp();
    ui = GameObject::Create("UI")->AddComponent<game::UIManager>();
    manager = GameObject::Create("Videos")->AddComponent<RewardedVideoManager>();
    Frames(1);
  }
  game::UIManager* ui = nullptr;
  RewardedVideoManager* manager = nullptr;
};

TEST_F(PlacementsTest, CollectTwiceAndUnlockSkinPayOncePerLevel) {
  auto* shop = GameObject::Create("Shop")->AddComponent<game::ShopBehaivour>();
  manager->shop.Reset(shop);
  for (int level = 0; level < 2; ++level) {
    // Each request that reached the SDK is watched to its reward.
    auto watch = [&](auto request) {
      const size_t shown = sdk->shown.size();
      request();
      // A refused request adds no placement, and playing a video for it would raise events that
      // belong to no request.
      if (sdk->shown.size() > shown) sdk->Play(true);
    };
    ui->hasViewedRVX2 = ui->collected = false;  // a new level's results
    const auto collects = [&] {
      return std::count(sdk->shown.begin(), sdk->shown.end(), "End_Level_Winnings");
    };
    // The list of shown placements grows across both levels, so the count is taken as a
    // difference.
    const auto before = collects();
    for (int i = 0; i < 2; ++i) {
      watch([&] { manager->Collectx2(); });
      watch([&] { manager->UnlockNewSkin(); });
    }
    EXPECT_EQ(collects() - before, 1);
    EXPECT_TRUE(ui->hasViewedRVX2) << "the x2 collect was paid";
    // Every paid unlock reports the skin it unlocked.
    const auto& events = Services::LocalAnalyticsService()->Events();
    const auto unlocks = std::count_if(events.begin(), events.end(), [](const Json& e) {
      return e.contains("eventId") && e["eventId"] == "skin_unlocked:skin_0";
    });
    // The event log is not cleared between levels: one unlock is expected after the first pass and
    // two after the second, although each pass asks twice.
    EXPECT_EQ(unlocks, level + 1);
    // Together with the flags cleared at the top of the loop, this lets the next level pay again.
    manager->ResetMe();
  }
}

TEST_F(PlacementsTest, ARaceLevelsReviveSkipsAndOtherLevelsRevive) {
  // The stored level is one less than the reported one: 9 is reported as level 10, and 4 further
  // down as level 5.
  PlayerPrefs::SetInt("LEVEL", 9);
  manager->SimpleRevive();
  sdk->Play(true);
  ASSERT_EQ(sdk->reports.size(), 1u);
  EXPECT_EQ(sdk->reports[0].kind, "skipped");
  EXPECT_EQ(sdk->reports[0].level, 10);
  EXPECT_EQ(PlayerPrefs::GetInt("LEVEL", 0), 10);
  EXPECT_EQ(Time::TimeScale(), 0.0f) << "held until the SDK took the skip";
  // The fake keeps the callback until it is called here, which makes the pause between the report
  // and the SDK's answer visible.
  sdk->reports[0].done();
  EXPECT_EQ(Time::TimeScale(), 1.0f);

  PlayerPrefs::SetInt("LEVEL", 4);
  manager->SimpleRevive();
  sdk->Play(true);
  ASSERT_EQ(sdk->reports.size(), 2u);
  EXPECT_EQ(sdk->reports[1].kind, "revived");
  EXPECT_EQ(sdk->reports[1].level, 5);
  EXPECT_EQ(PlayerPrefs::GetInt("LEVEL", 0), 4);
}

TEST_F(PlacementsTest, ASkipInTheRaceChallengeAdvancesTheChallengeAndKeepsTheLevel) {
  auto* challenge = GameObject::Create("Challenge")->AddComponent<game::RaceChallangeUI>();
  manager->_raceChallangeUI.Reset(challenge);
  PlayerPrefs::SetInt("IS_RACE_CHALLANGE", 1);
  PlayerPrefs::SetInt("LEVEL", 12);
  manager->SkipLevel();
  sdk->Play(true);
  EXPECT_EQ(PlayerPrefs::GetInt("LEVEL", 0), 12);
  EXPECT_EQ(PlayerPrefs::GetInt("RACE_STEPS", 0), 1) << "the skip advanced the challenge one stage";
  EXPECT_TRUE(challenge->progressed);
  EXPECT_TRUE(sdk->reports.empty());
}

// Retry pressed first: its reset builds the same level again, so a skip pressed during it asks
// for no video and leaves the level where it is.
TEST_F(PlacementsTest, ASkipPressedWhileARetryRebuildsTheLevelIsIgnored) {
  auto* gm = GameObject::Create("Game")->AddComponent<game::GameManager>();
  Frames(1);
  PlayerPrefs::SetInt("LEVEL", 19);
  gm->isRestarting = true;
  manager->SkipLevel();
  // Raises the events although no video was requested, so a callback left behind by the ignored
  // skip would show up as a changed level.
  sdk->Play(true);
  EXPECT_EQ(PlayerPrefs::GetInt("LEVEL", 0), 19);
  EXPECT_TRUE(sdk->reports.empty());

  gm->isRestarting = false;
  manager->SkipLevel();
  sdk->Play(true);
  EXPECT_EQ(PlayerPrefs::GetInt("LEVEL", 0), 20) << "once the level stands, the skip works";
}

TEST_F(PlacementsTest, UpgradeVideosPayTheirCountAndOnlyFiveEndsTheSiege) {
  auto* upgrades = GameObject::Create("Upgrades")->AddComponent<game::UpgradeManager>();
  for (const char* id : {"SCALE", "SPEED", "FORCE"}) {
    game::Upgrade u;
    u.upgradeID = id;
    // The type is the entry's index, read before the push, so SCALE, SPEED and FORCE get 0, 1 and
    // 2 and their order matters.
    u.myType = static_cast<game::UpgradeType>(upgrades->upgrades.size());
    upgrades->upgrades.push_back(u);
  }
  auto* gm = GameObject::Create("Game")->AddComponent<game::GameManager>();
  Frames(1);
  struct Case {
    int count;
    int levels;
    bool continues;
  };
  // A count of 4 adds four levels and lets the run go on, 0 and -2 add nothing even when the video
  // is watched, and 5 adds five and ends the level.
  for (const Case& c : {Case{4, 4, false}, Case{0, 0, false}, Case{-2, 0, false}, Case{5, 5, true}}) {
    SCOPED_TRACE(c.count);
    // Levels add up over the cases, so each case is measured from where the last one ended.
    const int before = upgrades->scaleLevel;
    gm->isGameOver = false;
    sdk->shown.clear();
    manager->UpgradeScale(c.count);
    sdk->Play(true);
    EXPECT_EQ(upgrades->scaleLevel - before, c.levels);
    EXPECT_EQ(gm->isGameOver, c.continues) << "Continue ends the level";
  }
  manager->UpgradeForce(1);
  EXPECT_EQ(sdk->shown.back(), "Upgrade_Scale") << "force has no placement of its own";
  sdk->Play(true);
  EXPECT_EQ(upgrades->forceLevel, 2);
}

TEST_F(PlacementsTest, ThePollEnablesTheButtonsAndDisablesThemOneWaitAfterACloseWithNoVideo) {
  GameObject* button = GameObject::Create("VideoButton");
  auto* b = button->AddComponent<ui::Button>();
  GameObject* icon = GameObject::Create("Loading");
  // The manager is given only the icon, so it has to reach the button through this parent link.
  icon->GetTransform()->SetParent(button->GetTransform(), false);
  manager->RewardedVideosLoadingIcons.emplace_back(icon);
  manager->EnableRewardedVideos();
  EXPECT_TRUE(RewardedVideoManager::isRVAvailable);
  EXPECT_FALSE(icon->ActiveSelf());
  EXPECT_TRUE(b->interactable);

  Ads_Manager::ShowRewardedVideo(REWARD_TYPE::Shop_Money, [] {});
  // Set before the close, so that the poll started by that close finds no video.
  sdk->available = false;
  sdk->Play(true);
  EXPECT_TRUE(manager->PollRunning()) << "every rewarded close starts a poll";
  // Asks again while a poll is already running, so the timings below also cover a repeated start.
  manager->StartRVCheckRoutine();
  Time::SetTimeScale(0.0f);
  // Far more frames than the wait takes at normal speed, so a wait on unscaled time would have
  // ended here.
  Frames(300);
  EXPECT_TRUE(RewardedVideoManager::isRVAvailable) << "the wait stands still at time scale 0";
  Time::SetTimeScale(1.0f);
  Frames(110);
  EXPECT_TRUE(RewardedVideoManager::isRVAvailable);
  // The wait ends between 110 and 130 frames of running time, and only then are the buttons
  // disabled.
  Frames(20);
  EXPECT_FALSE(RewardedVideoManager::isRVAvailable);
  EXPECT_TRUE(icon->ActiveSelf());
  EXPECT_FALSE(b->interactable);
  sdk->available = true;
  // The poll kept running while there was no video. One more wait lets it see the new one, enable
  // the buttons and stop.
  Frames(130);
  EXPECT_TRUE(RewardedVideoManager::isRVAvailable);
  EXPECT_FALSE(manager->PollRunning());
}

}  // namespace
