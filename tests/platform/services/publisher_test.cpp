#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/services/LocalPublisherSdk.h"
#include "tests/platform/services/ServicesFixture.h"

using namespace engine;

namespace {

class PublisherTest : public services_testing::ServicesTest {
 protected:
  // Everything the listeners heard, in order: "opened:<unit>", "rewarded:<placement>", "closed:<unit>".
  std::vector<std::string> heard;

  // Call this after the last Configure, since listeners go away with the services they were added
  // to. Calling it twice on the same SDK would put each event in heard twice.
  PublisherSdk& Listen() {
    PublisherSdk& sdk = Services::Publisher();
    sdk.AddRewardedListener([this](const AdPlacement& p) { heard.push_back("rewarded:" + p.name); });
    sdk.AddAdOpenedListener([this](const AdUnit& u) { heard.push_back("opened:" + u.id); });
    sdk.AddAdClosedListener([this](const AdUnit& u) { heard.push_back("closed:" + u.id); });
    return sdk;
  }
  // Starts from BaseConfig so that the remote file and the fixed clock stay in place when only the
  // ad settings change.
  void ConfigureAds(AdsMode mode, float seconds = 2.0f) {
    ServiceConfig c = BaseConfig();
    c.ads = mode;
    c.rewardedVideoSeconds = seconds;
    Configure(c);
  }
};

TEST_F(PublisherTest, BecomesReadyOnALaterFrameAndAnswersEveryInitialize) {
  PublisherSdk& sdk = Services::Publisher();
  int readyCalls = 0;
  sdk.Initialize([&] { ++readyCalls; });
  EXPECT_FALSE(sdk.IsReady());
  EXPECT_EQ(readyCalls, 0);
  Frames(1);
  EXPECT_TRUE(sdk.IsReady());
  EXPECT_EQ(readyCalls, 1);
  // Already ready: still not inside the call.
  sdk.Initialize([&] { ++readyCalls; });
  EXPECT_EQ(readyCalls, 1);
  Frames(1);
  EXPECT_EQ(readyCalls, 2);
  // Further frames must not repeat a callback: each Initialize is answered once.
  Frames(5);
  EXPECT_EQ(readyCalls, 2);
}

TEST_F(PublisherTest, CanBeSetNeverToBecomeReady) {
  ServiceConfig c = BaseConfig();
  // A negative frame count means the SDK never becomes ready.
  c.sdkReadyAfterFrames = -1;
  Configure(c);
  bool ready = false;
  Services::Publisher().Initialize([&] { ready = true; });
  Frames(300);
  EXPECT_FALSE(ready);
  EXPECT_FALSE(Services::Publisher().IsReady());
  // The remote file holds 2 for this key, but until the SDK is ready the caller's default is
  // returned.
  EXPECT_EQ(Services::Publisher().GetRemoteInt("BalanceStartStop", -1), -1);
}

TEST_F(PublisherTest, RemoteIntegersComeFromTheFlagThenTheFileThenTheDefault) {
  ServiceConfig c = BaseConfig();
  // The same key is given twice to show that the later one counts: 1 is expected, not 5, and not
  // the 2 from the file.
  c.remote = {{"BalanceStartStop", "5"}, {"BalanceStartStop", "1"}, {"Broken", "x1"}};
  Configure(c);
  PublisherSdk& sdk = Services::Publisher();
  // Initialize accepts a null callback; readiness still arrives on the next frame.
  sdk.Initialize(nullptr);
  EXPECT_EQ(sdk.GetRemoteInt("BalanceStartStop", 0), 0) << "not ready yet: the caller's default";
  Frames(1);
  LogCapture log;
  EXPECT_EQ(sdk.GetRemoteInt("BalanceStartStop", 0), 1) << "the last flag wins over the file";
  EXPECT_EQ(sdk.GetRemoteInt("Level", 0), 7) << "a string of digits in the file";
  EXPECT_EQ(sdk.GetRemoteInt("control_g", 3), 3) << "a text that is no number";
  EXPECT_EQ(sdk.GetRemoteInt("Missing", 42), 42);
  EXPECT_EQ(sdk.GetRemoteInt("Broken", 9), 9);
  // The two are control_g with "b" and Broken with "x1". Missing adds no line, because an absent
  // key is not a malformed value.
  EXPECT_EQ(log.Count("not a whole number"), 2);
}

TEST_F(PublisherTest, LevelReportsAreRecordedAndAnsweredOnALaterFrame) {
  using Report = void (PublisherSdk::*)(LevelType, int64_t, SdkCallback, const std::string&);
  // Pointers to member functions let one loop drive all five report methods, each paired with the
  // event it must record.
  struct Case {
    Report report;
    LevelEvent event;
  };
  const Case cases[] = {{&PublisherSdk::LevelStarted, LevelEvent::Started},
                        {&PublisherSdk::LevelCompleted, LevelEvent::Completed},
                        {&PublisherSdk::LevelFailed, LevelEvent::Failed},
                        {&PublisherSdk::LevelSkipped, LevelEvent::Skipped},
                        {&PublisherSdk::LevelRevived, LevelEvent::Revived}};
  PublisherSdk& sdk = Services::Publisher();
  auto* local = Services::LocalPublisher();
  ASSERT_NE(local, nullptr);
  const int64_t bigLevel = 5'000'000'000LL;  // past 32 bits
  for (const Case& c : cases) {
    int answered = 0;
    (sdk.*c.report)(
        LevelType::Regular, bigLevel, [&] { ++answered; }, "extra");
    EXPECT_EQ(answered, 0) << LevelEventName(c.event);
    Frames(1);
    EXPECT_EQ(answered, 1) << LevelEventName(c.event);
    // Two more frames show that the callback is not called again.
    Frames(2);
    EXPECT_EQ(answered, 1) << LevelEventName(c.event);
    ASSERT_FALSE(local->LevelReports().empty());
    const LevelReport& r = local->LevelReports().back();
    EXPECT_EQ(r.event, c.event);
    EXPECT_EQ(r.type, LevelType::Regular);
    EXPECT_EQ(r.level, bigLevel);
    EXPECT_EQ(r.extra, "extra");
  }
  // One report for each case, so no call recorded more than one.
  EXPECT_EQ(local->LevelReports().size(), 5u);
  // A report without a completion callback is fine.
  sdk.LevelStarted(LevelType::Bonus, 1, nullptr, "");
  Frames(1);
  EXPECT_EQ(local->LevelReports().back().type, LevelType::Bonus);
}

TEST_F(PublisherTest, TheMissedVideoNotificationAnswersOnALaterFrame) {
  bool answered = false;
  Services::Publisher().NotifyMissedRewardedVideo([&] { answered = true; });
  EXPECT_FALSE(answered);
  Frames(1);
  EXPECT_TRUE(answered);
  EXPECT_EQ(Services::LocalPublisher()->MissedVideoReports(), 1);
}

TEST_F(PublisherTest, AdsModesDecideWhatARewardedVideoDoes) {
  struct Case {
    AdsMode mode;
    bool available;
    std::vector<std::string> heard;
  };
  const std::string unit = "local-rewarded-video";
  // Fail still counts as available and the ad opens, but it closes without a reward. Unavailable
  // reaches no listener at all.
  const Case cases[] = {
      {AdsMode::Available, true, {"opened:" + unit, "rewarded:End_Level_Winnings", "closed:" + unit}},
      {AdsMode::Unavailable, false, {}},
      {AdsMode::Fail, true, {"opened:" + unit, "closed:" + unit}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(AdsModeName(c.mode));
    // The list belongs to the fixture and survives Configure, so it is emptied by hand for each
    // mode.
    heard.clear();
    ConfigureAds(c.mode);
    PublisherSdk& sdk = Listen();
    EXPECT_EQ(sdk.IsRewardedVideoAvailable(), c.available);
    sdk.ShowRewardedVideo("End_Level_Winnings");
    EXPECT_TRUE(heard.empty()) << "nothing inside the call";
    // 180 frames are three seconds at 60 frames a second, enough for the two-second video to open,
    // play and close.
    Frames(60 * 3);
    EXPECT_EQ(heard, c.heard);
    // The placement is recorded even when no ad can be shown. It stands alone in the list because
    // each round has newly configured services.
    EXPECT_EQ(Services::LocalPublisher()->RequestedPlacements(),
              std::vector<std::string>{"End_Level_Winnings"});
    EXPECT_EQ(sdk.IsRewardedVideoAvailable(), c.available) << "available again after the close";
  }
}

TEST_F(PublisherTest, AHeadlessVideoStaysOpenForItsRealTimeEvenWhileTheGameIsPaused) {
  ConfigureAds(AdsMode::Available, 2.0f);
  PublisherSdk& sdk = Listen();
  // The game pauses while an ad is on screen; the video must still end.
  sdk.AddAdOpenedListener([](const AdUnit&) { Time::SetTimeScale(0.0f); });
  sdk.ShowRewardedVideo("Skip_Level");
  Frames(1);
  ASSERT_EQ(heard, std::vector<std::string>{"opened:local-rewarded-video"});
  // Measured on the unscaled clock, since the listener above has set the time scale to zero.
  float openedAt = Time::UnscaledTime();
  EXPECT_FALSE(sdk.IsRewardedVideoAvailable()) << "not while one is on screen";
  // Stops once opened, rewarded and closed have all been heard. The limit of 600 frames makes a
  // video frozen by the pause fail the test instead of hanging it.
  ASSERT_TRUE(rt().RunUntil([&] { return heard.size() == 3; }, 600));
  float open = Time::UnscaledTime() - openedAt;
  // The lower bound leaves room for float rounding, the upper one for three frames: 3 / 60 = 0.05
  // seconds.
  EXPECT_GE(open, 2.0f - 1e-3f);
  EXPECT_LE(open, 2.0f + 3.0f / 60.0f);
  EXPECT_EQ(Time::Time(), 0.0f) << "no scaled time passed";
}

TEST_F(PublisherTest, ASecondRequestWhileAVideoPlaysIsIgnored) {
  PublisherSdk& sdk = Listen();
  sdk.ShowRewardedVideo("Shop_Money");
  // No frame has run yet, so the first video is requested but not open; that is already enough for
  // the second request to be ignored.
  sdk.ShowRewardedVideo("More_Keys");
  Frames(60 * 3);
  EXPECT_EQ(heard, (std::vector<std::string>{"opened:local-rewarded-video", "rewarded:Shop_Money",
                                             "closed:local-rewarded-video"}));
}

TEST_F(PublisherTest, ListenersTellTheRewardedUnitFromOtherAdsAndCanBeRemoved) {
  PublisherSdk& sdk = Listen();
  auto* local = Services::LocalPublisher();
  int extraCloses = 0;
  // Adding a listener returns the id that RemoveListener needs later.
  int id = sdk.AddAdClosedListener([&](const AdUnit&) { ++extraCloses; });
  local->ShowInterstitial();
  Frames(60 * 3);
  // An interstitial opens and closes like a rewarded video but never sends a reward.
  EXPECT_EQ(heard, (std::vector<std::string>{"opened:local-interstitial", "closed:local-interstitial"}));
  EXPECT_FALSE(sdk.IsRewardedVideoUnit(local->InterstitialUnit()));
  EXPECT_TRUE(sdk.IsRewardedVideoUnit(sdk.RewardedVideoUnit()));
  EXPECT_EQ(extraCloses, 1);
  sdk.RemoveListener(id);
  sdk.ShowRewardedVideo("Skate");
  Frames(60 * 3);
  // The second ad has closed as well, so a count still at 1 shows that the listener was removed.
  EXPECT_EQ(extraCloses, 1);
}

// A windowed panel, as the UI module will supply: the viewer may close it before the end.
class ClosablePanel : public RewardedVideoPresenter {
 public:
  // Stores the callback instead of calling it, so the test picks the moment and the outcome: true
  // for a video watched to its end, false for one left early. Each new Present replaces the stored
  // callback.
  void Present(const std::string& placement, float seconds, std::function<void(bool)> closed) override {
    shown.push_back(placement);
    lastSeconds = seconds;
    close = std::move(closed);
  }
  std::vector<std::string> shown;
  float lastSeconds = 0;
  std::function<void(bool)> close;
};

TEST_F(PublisherTest, APanelClosedBeforeTheEndPaysNothing) {
  PublisherSdk& sdk = Listen();
  auto panel = std::make_unique<ClosablePanel>();
  // Ownership moves to Services on the next line, so this pointer is good only as long as Services
  // keeps the panel.
  ClosablePanel* p = panel.get();
  Services::SetRewardedVideoPresenter(std::move(panel));
  sdk.ShowRewardedVideo("Unlock_Hat");
  Frames(1);
  ASSERT_EQ(p->shown, std::vector<std::string>{"Unlock_Hat"});
  // BaseConfig sets no length, so this is the default of ServiceConfig.
  EXPECT_EQ(p->lastSeconds, 2.0f);
  p->close(false);
  EXPECT_EQ(heard.size(), 1u) << "the close reaches the listeners on a later frame";
  Frames(1);
  EXPECT_EQ(heard, (std::vector<std::string>{"opened:local-rewarded-video", "closed:local-rewarded-video"}));
  sdk.ShowRewardedVideo("Unlock_Hat");
  // The panel is presented on a later frame, so without this the old callback would be called
  // again.
  Frames(1);
  p->close(true);
  Frames(1);
  EXPECT_EQ(heard.back(), "closed:local-rewarded-video");
  // The reward comes just before the close, so a listener acting on the close already knows
  // whether the video paid.
  EXPECT_EQ(heard[heard.size() - 2], "rewarded:Unlock_Hat");
}

TEST_F(PublisherTest, ReplacingTheServicesDropsTheCallbacksStillQueued) {
  bool answered = false;
  Services::Publisher().LevelCompleted(
      LevelType::Regular, 1, [&] { answered = true; }, "");
  Listen().ShowRewardedVideo("Skip_Level");
  // Both the level answer and the video are still waiting here, since no frame has run. The 180
  // frames that follow would be enough to deliver them if they had survived.
  Configure(BaseConfig());
  Frames(60 * 3);
  EXPECT_FALSE(answered);
  EXPECT_TRUE(heard.empty());
}

TEST_F(PublisherTest, PrivacyScreensAreLoggedNoOps) {
  LogCapture log;
  Services::Publisher().ShowPrivacyScreen();
  Services::Publisher().RequestTrackingAuthorization();
  EXPECT_EQ(log.Count("privacy screen"), 1);
  EXPECT_EQ(log.Count("tracking authorization"), 1);
}

TEST_F(PublisherTest, EachRuntimeStartsWithFreshServices) {
  Services::Publisher().Initialize(nullptr);
  Frames(1);
  ASSERT_TRUE(Services::Publisher().IsReady());
  runtime_.reset();
  runtime_ = std::make_unique<Runtime>();
  // Configure is not called for the new runtime, so this sees the services as a runtime starts
  // with them.
  EXPECT_FALSE(Services::Publisher().IsReady());
  EXPECT_TRUE(Services::LocalPublisher()->LevelReports().empty());
}

}  // namespace

// The --ads names come from one table: parsing reads it, the command line lists it.
TEST(AdsModeNames, ParseTheTableAndRejectAnythingElse) {
  for (AdsMode mode : {AdsMode::Available, AdsMode::Unavailable, AdsMode::Fail}) {
    // Starts from a value other than the expected one, so the check passes only if ParseAdsMode
    // really writes its result.
    AdsMode parsed = mode == AdsMode::Fail ? AdsMode::Available : AdsMode::Fail;
    ASSERT_TRUE(ParseAdsMode(AdsModeName(mode), parsed)) << AdsModeName(mode);
    EXPECT_EQ(parsed, mode);
  }
  AdsMode untouched = AdsMode::Unavailable;
  // Names must match exactly: a capital letter or a trailing space is refused, and a refusal
  // leaves the output as it was.
  for (const char* bad : {"", "Fail", "available ", "off"}) {
    EXPECT_FALSE(ParseAdsMode(bad, untouched)) << bad;
    EXPECT_EQ(untouched, AdsMode::Unavailable) << bad;
  }
  // The first separator goes between names and the second before the last one, which gives a list
  // ready to print in a sentence.
  EXPECT_EQ(EnumNameList<AdsMode>(", ", " or "), "available, unavailable or fail");
}
