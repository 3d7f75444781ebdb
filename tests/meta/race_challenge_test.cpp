// The race challenge window: each stage won ticks, pays and moves the marker; the fifth (won or
// skipped) completes the challenge once; one window advances once until a new level starts.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/GameManager.h"
#include "customization/CostumizsationsShop.h"
#include "economy/RaceChallangeUI.h"
#include "platform/core/Json.h"
#include "platform/services/LocalAnalytics.h"
#include "platform/services/Services.h"
#include "tests/meta/MetaRoomFixture.h"

using namespace engine;
using game::RaceChallangeUI;

namespace {

// Builds the window by hand, with positions and hidden parts chosen so that a test can tell what
// the window itself has changed.
class RaceChallengeTest : public meta_test::MetaRoomTest {
 protected:
  // The window fills itself from the stored RACE_STEPS when it comes up, so a test stores its
  // preferences before calling this. The parts are wired first and the object is activated last,
  // followed by one frame.
  RaceChallangeUI* MakeWindow() {
    GameObject* g = RoomObject("RaceChallenge");
    auto* w = g->AddComponent<RaceChallangeUI>();
    Transform* t = g->GetTransform();
    w->mainWindow.Reset(Rect(t, "Main")->GetGameObject());
    w->vicotryWindow.Reset(Rect(t, "Victory")->GetGameObject());
    w->vicotryWindow->SetActive(false);
    // Stage 0 is the starting point and has no tick, so the tick of stage i sits at index i - 1.
    // Medals belong to stages 3, 4 and 5 at indices 0, 1 and 2. Each stage lies 100 higher than
    // the one before, so the marker's y tells its stage: 300 is stage 3.
    for (int i = 0; i < 6; ++i) {
      Transform* stage = Rect(w->mainWindow->GetTransform(), "Stage" + std::to_string(i));
      stage->SetPosition(Vector3(0.0f, 100.0f * static_cast<float>(i), 0.0f));
      w->raceStages.emplace_back(stage);
      if (i == 0) continue;
      GameObject* tick = Rect(stage, "Check")->GetGameObject();
      tick->SetActive(false);
      w->checkmarks.emplace_back(tick);
      if (i >= 3) w->medals.emplace_back(Rect(stage, "Medal")->GetGameObject());
    }
    w->placeholder.Reset(Rect(t, "Marker"));
    // An odd x and z show what the window does with each axis: x must be kept, y is taken from the
    // stage and z goes to 0.
    w->placeholder->SetPosition(Vector3(-40.0f, -1.0f, 3.0f));
    w->startButton.Reset(Rect(t, "Start")->GetGameObject());
    // The label starts hidden so that a test can see the window turn it on.
    Rect(w->startButton->GetTransform(), "Label")->GetGameObject()->SetActive(false);
    w->closeButton.Reset(Rect(t, "Close")->GetGameObject());
    w->nextButton.Reset(Rect(t, "Next")->GetGameObject());
    w->nextButton->SetActive(false);
    g->SetActive(true);
    Frames(1);
    return w;
  }

  bool TickShown(RaceChallangeUI* w, int i) { return w->checkmarks[static_cast<size_t>(i)]->ActiveSelf(); }
  bool MedalShown(RaceChallangeUI* w, int i) { return w->medals[static_cast<size_t>(i)]->ActiveSelf(); }
  // Collects the ids in the order of the events and skips events without one, so back() is the
  // latest design event.
  std::vector<std::string> DesignEvents() {
    std::vector<std::string> ids;
    for (const Json& e : Services::LocalAnalyticsService()->Events())
      if (e.contains("eventId")) ids.push_back(e["eventId"].get<std::string>());
    return ids;
  }
};

// A win shows in two steps. The stored count, the event, the tick and the hidden buttons change
// within the call, while the gems wait for the tick to finish growing and the next button for the
// marker to arrive. The event carries the count before the win: the first win is reported as 0.
TEST_F(RaceChallengeTest, EachStageWonTicksPaysItsGemsAndMovesTheMarker) {
  struct Case {
    int before;
    int gems;
    const char* event;
    int medalHidden;  // -1: none
  } cases[] = {{0, 50, "Race_Challange:Completed:0", -1},
               {1, 100, "Race_Challange:Completed:1", -1},
               {2, 200, "Race_Challange:Completed:2", 0},
               {3, 400, "Race_Challange:Completed:3", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before);
    PlayerPrefs::SetInt("RACE_STEPS", c.before);
    PlayerPrefs::SetInt("GEMS", 0);
    PlayerPrefs::SetInt("IS_RACE_CHALLANGE", 1);
    RaceChallangeUI* w = MakeWindow();
    EXPECT_FLOAT_EQ(w->placeholder->Position().y, 100.0f * static_cast<float>(c.before));
    w->ProgressInChallange(false);
    EXPECT_EQ(PlayerPrefs::GetInt("RACE_STEPS", 0), c.before + 1);
    EXPECT_EQ(DesignEvents().back(), c.event);
    EXPECT_TRUE(TickShown(w, c.before));
    EXPECT_FALSE(w->closeButton->ActiveSelf());
    EXPECT_FALSE(w->startButton->ActiveSelf());
    for (int m = 0; m < 3; ++m)
      if (m == c.medalHidden) EXPECT_FALSE(MedalShown(w, m)) << "medal " << m;
    EXPECT_EQ(Gems(), 0) << "paid when the tick has grown";
    // 32 frames at 60 a second are 0.53 s, just past the growth of the tick and before the marker
    // has arrived.
    Frames(32);  // the tick grows in 0.5 s
    EXPECT_EQ(w->checkmarks[static_cast<size_t>(c.before)]->GetTransform()->LocalScale(), Vector3(1.0f));
    EXPECT_EQ(Gems(), c.gems);
    EXPECT_FALSE(w->nextButton->ActiveSelf());
    // 70 frames are about 1.17 s, enough for the 1.05 s of pause and travel.
    Frames(70);  // 0.2 s, then 0.85 s of marker travel
    EXPECT_NEAR(w->placeholder->Position().y, 100.0f * static_cast<float>(c.before + 1), 1e-3f);
    EXPECT_FLOAT_EQ(w->placeholder->Position().x, -40.0f) << "the marker keeps its x";
    EXPECT_TRUE(w->nextButton->ActiveSelf());
    EXPECT_EQ(PlayerPrefs::GetInt("IS_RACE_CHALLANGE", 0), 1) << "the challenge runs on";
    // The window is removed at once, so the next case builds a fresh one from its own stored
    // count.
    DestroyImmediate(w->GetGameObject());
  }
}

// The count stands at 5 only while the tick grows. Its end pays the reward, swaps the main window
// for the victory, sets the count back to 0, clears the challenge flag and raises the number of
// finished challenges from 2 to 3.
TEST_F(RaceChallengeTest, TheFifthWinCompletesTheChallengeAndPaysTheFinalReward) {
  PlayerPrefs::SetInt("RACE_STEPS", 4);
  PlayerPrefs::SetInt("IS_RACE_CHALLANGE", 1);
  PlayerPrefs::SetInt("RACES_COUNT", 2);
  RaceChallangeUI* w = MakeWindow();
  w->ProgressInChallange(false);
  EXPECT_EQ(PlayerPrefs::GetInt("RACE_STEPS", -1), 5) << "until the tick has grown";
  EXPECT_FALSE(MedalShown(w, 2));
  Frames(40);
  EXPECT_EQ(Gems(), 500) << "no shop in this scene: the final reward is gems";
  EXPECT_TRUE(w->vicotryWindow->ActiveSelf());
  EXPECT_FALSE(w->mainWindow->ActiveSelf());
  EXPECT_EQ(PlayerPrefs::GetInt("RACE_STEPS", -1), 0);
  EXPECT_EQ(PlayerPrefs::GetInt("IS_RACE_CHALLANGE", -1), 0);
  EXPECT_EQ(PlayerPrefs::GetInt("RACES_COUNT", -1), 3);
}

// A skip cannot wait for the tick, so the last stage runs its victory inside the call. The tick
// still grows, and its end would run the victory a second time if the window did not guard against
// it.
TEST_F(RaceChallengeTest, ASkippedFifthStagePaysTheFinalRewardOnceAtOnce) {
  PlayerPrefs::SetInt("RACE_STEPS", 4);
  PlayerPrefs::SetInt("IS_RACE_CHALLANGE", 1);
  RaceChallangeUI* w = MakeWindow();
  w->ProgressInChallange(true);
  EXPECT_EQ(Gems(), 500) << "the victory runs at once";
  EXPECT_EQ(PlayerPrefs::GetInt("RACE_STEPS", -1), 0);
  EXPECT_EQ(PlayerPrefs::GetInt("IS_RACE_CHALLANGE", -1), 0);
  EXPECT_EQ(PlayerPrefs::GetInt("RACES_COUNT", -1), 1);
  // The level restart completes the running tweens: the tick's end must not pay again.
  tween::KillAll(true);
  Frames(60);
  EXPECT_EQ(Gems(), 500);
  EXPECT_EQ(PlayerPrefs::GetInt("RACES_COUNT", -1), 1);
}

// Before the last stage a skip leaves the payment to the end of the tick. The restart finishes
// that tween early, so the 100 gems of the second stage arrive without a single frame passing.
TEST_F(RaceChallengeTest, ASkipBeforeTheLastStagePaysItsGemsWhenTheRestartCompletesTheTick) {
  PlayerPrefs::SetInt("RACE_STEPS", 1);
  RaceChallangeUI* w = MakeWindow();
  w->ProgressInChallange(true);
  EXPECT_EQ(Gems(), 0);
  tween::KillAll(true);
  EXPECT_EQ(Gems(), 100);
  EXPECT_EQ(PlayerPrefs::GetInt("RACE_STEPS", -1), 2);
}

// The game manager is created before the window, whose rearming depends on the manager's start
// event. Each wait of 120 frames is 2 s, longer than the 1.55 s of tick, pause and marker travel.
TEST_F(RaceChallengeTest, ASecondCallDoesNothingUntilANewLevelStarts) {
  auto* gm = GameObject::Create("Game")->AddComponent<game::GameManager>();
  Frames(1);
  RaceChallangeUI* w = MakeWindow();
  w->ProgressInChallange(false);
  Frames(120);
  // Neither a win nor a skip gets through while `progressed` is set: the count, the gems and the
  // number of events stay as the first call left them.
  w->ProgressInChallange(false);
  w->ProgressInChallange(true);
  Frames(120);
  EXPECT_EQ(PlayerPrefs::GetInt("RACE_STEPS", -1), 1);
  EXPECT_EQ(Gems(), 50);
  EXPECT_EQ(DesignEvents().size(), 1u);

  gm->onGameStart.Invoke();
  EXPECT_FALSE(w->progressed) << "a new race level arms the window again";
  EXPECT_TRUE(w->closeButton->ActiveSelf());
  EXPECT_FALSE(w->nextButton->ActiveSelf());
  EXPECT_TRUE(TickShown(w, 0)) << "and fills it from the stored stage";
  // The second stage pays 100 onto the first stage's 50, giving 150.
  w->ProgressInChallange(false);
  Frames(120);
  EXPECT_EQ(PlayerPrefs::GetInt("RACE_STEPS", -1), 2);
  EXPECT_EQ(Gems(), 150);
}

// A stored count outside 0 to 5 is brought to the nearest end, so -4 shows no ticks and 9 shows
// five, with the marker at 500. A medal disappears once its stage is done: three stages hide the
// first medal and leave two.
TEST_F(RaceChallengeTest, TheWindowShowsTheStagesDoneAndClampsTheStoredCount) {
  struct Case {
    int stored, ticks;
    std::vector<bool> medals;
  } cases[] = {{3, 3, {false, true, true}},
               {0, 0, {true, true, true}},
               {-4, 0, {true, true, true}},
               {9, 5, {false, false, false}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    PlayerPrefs::SetInt("RACE_STEPS", c.stored);
    RaceChallangeUI* w = MakeWindow();
    for (int i = 0; i < 5; ++i) EXPECT_EQ(TickShown(w, i), i < c.ticks) << "tick " << i;
    for (int m = 0; m < 3; ++m)
      EXPECT_EQ(MedalShown(w, m), c.medals[static_cast<size_t>(m)]) << "medal " << m;
    EXPECT_FLOAT_EQ(w->placeholder->Position().y, 100.0f * static_cast<float>(c.ticks));
    EXPECT_FLOAT_EQ(w->placeholder->Position().z, 0.0f);
    EXPECT_TRUE(w->startButton->GetTransform()->GetChild(0)->GetGameObject()->ActiveSelf());
    DestroyImmediate(w->GetGameObject());
  }
}

// The reward is the first entry in the shop's list that the player does not own. Hat 6 is stored
// as owned below, so the choice falls on skin 18.
TEST_F(RaceChallengeTest, TheFinalRewardIsTheShopsNextItemUnlockedAndWornAtTheVictory) {
  GameObject* s = GameObject::Create("Shop");
  s->SetActive(false);
  auto* shop = s->AddComponent<game::CostumizsationsShop>();
  shop->rewards = {{game::LocalProductType::Hat, 6, nullptr}, {game::LocalProductType::Skin, 18, nullptr}};
  shop->defaultReward = {game::LocalProductType::Gems, 0, nullptr};
  // Catalogues of skins and hats, 20 items each, so the rewards have their icons.
  for (auto kind : {game::LocalProductType::Skin, game::LocalProductType::Hat}) {
    game::ProductsCatalog catalog;
    catalog.type = kind;
    catalog.productsStacks.resize(1);
    // A reward's id is its index among the products, so 20 items cover 18 and leave 40 outside the
    // catalogue.
    catalog.productsStacks[0].products.resize(20);
    catalog.productsStacks[0].products[18].icon = std::make_shared<ui::Sprite>();
    shop->products.push_back(catalog);
  }
  PlayerPrefs::SetInt("HAT_6", 1);
  PlayerPrefs::SetInt("RACE_STEPS", 4);
  RaceChallangeUI* w = MakeWindow();
  w->_costumizsationsShop.Reset(shop);
  // The first call runs without an icon to fill, the second with one. The sprite comes from the
  // catalogue, as the reward entries carry no icon of their own.
  w->GetChallangeData();
  ASSERT_TRUE(w->challangeReward);
  EXPECT_EQ(w->challangeReward->rewardID, 18) << "the first reward not owned";
  w->bestRewardIcon.Reset(GameObject::Create("Icon")->AddComponent<ui::Image>());
  w->GetChallangeData();
  EXPECT_EQ(w->bestRewardIcon->sprite, shop->products[0].productsStacks[0].products[18].icon);
  // The count is 4, so this skip is the fifth stage and gives the reward within the call, with no
  // frames to wait for.
  w->ProgressInChallange(true);
  EXPECT_EQ(PlayerPrefs::GetInt("SKIN_18", 0), 1);
  EXPECT_EQ(PlayerPrefs::GetInt("SELECTED_SKIN", 0), 18);
  EXPECT_EQ(Gems(), 0) << "an item, not gems";

  // A reward past the shop's catalogue is a data slip: the window pays gems instead of failing.
  shop->rewards = {{game::LocalProductType::Skin, 40, nullptr}};
  w->GetChallangeData();
  EXPECT_EQ(w->challangeReward->rewardType, game::LocalProductType::Gems);
}

}  // namespace
