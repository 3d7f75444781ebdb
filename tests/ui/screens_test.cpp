// Screen switching: which canvases show, which rewarded buttons pop in and where each screen's
// button index is left; the hub's first frame.

#include <gtest/gtest.h>

#include "tests/ui/UiGameFixture.h"

using namespace engine;
using game::ScreenType;

namespace ui_game_test {
namespace {

// The switcher and the hub each keep a current screen. Both copies have to follow a switch, and
// the old screen must lose its raycaster along with its canvas.
TEST_F(UiGameTest, SwitchingShowsTheNewScreenAndHidesTheOld) {
  Build();
  Activate();
  ASSERT_TRUE(Shown(ScreenType::MainMenu));
  ui->SetScreen(ScreenType::Gameplay, false, false);
  EXPECT_TRUE(Shown(ScreenType::Gameplay));
  EXPECT_FALSE(Shown(ScreenType::MainMenu));
  EXPECT_FALSE(Screen(ScreenType::MainMenu)->raycasters[0]->Enabled());
  EXPECT_EQ(controller->currentScreen, ScreenType::Gameplay);
  EXPECT_EQ(ui->currentScreen, ScreenType::Gameplay);
}

TEST_F(UiGameTest, ShowingTheScreenAlreadyShownHidesNothingAndPopsNoButton) {
  Build();
  Activate();
  ui->SetScreen(ScreenType::Win, true, false);
  ASSERT_EQ(Screen(ScreenType::Win)->currentSubscreenIndex, 1);
  // Something switched the canvas off directly (as the siege does); asking again shows it again.
  Screen(ScreenType::Win)->mainCanvas->SetEnabled(false);
  // The hub's copy is made wrong on purpose, so the last check proves that it is written even when
  // no switch takes place.
  ui->currentScreen = ScreenType::MainMenu;
  ui->SetScreen(ScreenType::Win, true, false);
  EXPECT_TRUE(Shown(ScreenType::Win));
  EXPECT_EQ(Screen(ScreenType::Win)->currentSubscreenIndex, 1) << "no further button popped in";
  EXPECT_EQ(ui->currentScreen, ScreenType::Win) << "the hub's copy is written on every call";
}

// The screen's index names the rewarded button that comes next. A normal showing pops in button 0
// and moves the index to 1, while the combo placement pops in buttons 1 and 2 and leaves it at 0.
TEST_F(UiGameTest, RewardedButtonsPopInByTheScreensIndex) {
  struct Step {
    const char* what;
    ScreenType screen;
    bool rv, combo;
    bool showNext;  // then ShowCurrentRvButtons(false)
    int index;
    bool animated[3];
  } steps[] = {
      {"Win from Gameplay pops in button 0", ScreenType::Win, true, false, false, 1, {true, false, false}},
      {"the next button restarts button 1, button 0 keeps pulsing",
       ScreenType::Win,
       true,
       false,
       true,
       1,
       {true, true, false}},
      {"Lose with the combo placement pops in 1 and 2 together",
       ScreenType::Lose,
       true,
       true,
       false,
       0,
       {false, true, true}},
      {"without rewarded buttons nothing pops in",
       ScreenType::Lose,
       false,
       false,
       false,
       0,
       {false, false, false}},
  };
  for (const auto& s : steps) {
    // Everything is built afresh for each step, so scales, pulses and indexes from one case cannot
    // leak into the next.
    Build();
    Activate();
    ui->SetScreen(ScreenType::Gameplay, false, false);
    ui->SetScreen(s.screen, s.rv, s.combo);
    // Passing false pops in the button at the index without moving it: the index is 1 before and
    // after, and button 1 joins button 0.
    if (s.showNext) controller->ShowCurrentRvButtons(false);
    game::UIScreen* screen = Screen(s.screen);
    EXPECT_EQ(screen->currentSubscreenIndex, s.index) << s.what;
    for (int b = 0; b < 3; ++b) {
      auto& button = screen->rewardedButtons[static_cast<size_t>(b)];
      // A popped-in button is active and growing from 0; the others stay at scale 0.
      EXPECT_EQ(button.buttonRect->LocalScale().x > 0.0f || tween::IsTweening(button.buttonRect.Get()),
                s.animated[b])
          << s.what << ", button " << b;
    }
    // The first check accepts a button that is still growing. After 70 frames the pop-in is over,
    // so by now exactly the same buttons must be pulsing.
    Frames(70);  // past the one-second pop-in
    for (int b = 0; b < 3; ++b)
      EXPECT_EQ(Pulsing(screen->rewardedButtons[static_cast<size_t>(b)]), s.animated[b])
          << s.what << ", " << b;
  }
}

TEST_F(UiGameTest, AnIndexPastTheLastButtonShowsNothing) {
  Build();
  Activate();
  ui->SetScreen(ScreenType::Win, false, false);
  game::UIScreen* win = Screen(ScreenType::Win);
  // The three buttons have indexes 0 to 2, so 3 is the first value past the end. Showing,
  // animating and stopping must all cope with it, and the index itself must stay as it was.
  win->currentSubscreenIndex = 3;
  controller->ShowCurrentRvButtons(true);
  EXPECT_EQ(win->currentSubscreenIndex, 3);
  for (auto& b : win->rewardedButtons) EXPECT_EQ(b.buttonRect->LocalScale().x, 0.0f);
  win->AnimateButtonByIndex(7);  // logged, nothing else
  controller->StopAndHideRv();
}

// Both the rewarded button and its no-thanks button return to scale 0 and the index to 0, so the
// next showing starts again from the first button.
TEST_F(UiGameTest, HidingAScreenStopsItsButtonsAndRewindsItsIndex) {
  Build();
  Activate();
  ui->SetScreen(ScreenType::Win, true, false);
  Frames(70);
  auto& first = Screen(ScreenType::Win)->rewardedButtons[0];
  ASSERT_TRUE(Pulsing(first));
  ui->SetScreen(ScreenType::MainMenu, false, false);
  EXPECT_FALSE(Pulsing(first));
  EXPECT_EQ(first.buttonRect->LocalScale().x, 0.0f);
  EXPECT_EQ(first.noThanksButtonRect->LocalScale().x, 0.0f);
  EXPECT_EQ(Screen(ScreenType::Win)->currentSubscreenIndex, 0);
}

TEST_F(UiGameTest, AStopDuringThePopInLeavesThePopInAndItsPulseToCome) {
  Build();
  Activate();
  ui->SetScreen(ScreenType::Win, true, false);
  // Twenty frames are a third of the one-second pop-in, so the stop arrives while the button is
  // still growing.
  Frames(20);
  auto& first = Screen(ScreenType::Win)->rewardedButtons[0];
  // The stop works by tween id and so reaches only the pulse, which has not started yet. The
  // pop-in runs to its end and starts the pulse then, so stopping a button this early does not
  // keep it still.
  first.StopMyAnimation();
  Frames(1);
  EXPECT_GT(first.buttonRect->LocalScale().x, 0.0f) << "the pop-in carries no id and keeps growing";
  EXPECT_FALSE(Pulsing(first));
  Frames(60);
  EXPECT_TRUE(Pulsing(first)) << "its pulse starts when the pop-in ends";
}

TEST_F(UiGameTest, ANoThanksButtonAuthoredAtZeroScaleTakesItsScaleAtItsFirstShowing) {
  Build();
  auto& first = Screen(ScreenType::Win)->rewardedButtons[0];
  // The scale has to be zero before Activate, because that is when the button records its original
  // scale. A recorded zero is replaced by the current scale at the first showing; without that the
  // button would grow from 0 to 0 and never appear.
  first.noThanksButtonRect->SetLocalScale(Vector3(0.0f));
  Activate();
  ASSERT_EQ(first.originalThxButtonScale, Vector3(0.0f));
  first.noThanksButtonRect->SetLocalScale(Vector3(0.8f));  // laid out later, before the showing
  ui->SetScreen(ScreenType::Win, true, false);
  EXPECT_EQ(first.noThanksButtonRect->LocalScale().x, 0.0f) << "it grows in after its delay";
  // The 75 frames make 1.25 s, past the 1.05 s that the delay and the growth take together.
  Frames(75);  // 0.5 s delay + 0.55 s
  EXPECT_NEAR(first.noThanksButtonRect->LocalScale().x, 0.8f, 1e-4f);
}

// The menu is shown three times in all: by the first frame, then twice by hand, once while the
// button pulses and once only 30 frames later.
TEST_F(UiGameTest, ReShowingTheMainMenuDoesNotStackPulses) {
  Build();
  auto* screen = Screen(ScreenType::MainMenu);
  screen->rewardedButtons.push_back(MakeButton(screen, 0));
  Activate();  // the first frame shows the menu: its button pops in
  Frames(70);
  ui->SetScreen(ScreenType::MainMenu, false, false);
  Frames(30);
  ui->SetScreen(ScreenType::MainMenu, false, false);
  Frames(70);
  auto& button = screen->rewardedButtons[0];
  // Kill returns how many tweens carried the id. A check for pulsing answers only yes or no and
  // would miss a second pulse stacked on the first.
  EXPECT_EQ(tween::Kill(tween::TweenId(button.myUniqueId), false), 1)
      << "one pulse, however often it was shown";
}

// The motor button is hidden at levels 0 and 1 and shown at 2 and 5. The stored key count is
// limited to the three slots, so 9 lights all three and -4 lights none.
TEST_F(UiGameTest, TheFirstFrameShowsTheMenuTheGemsTheKeysAndHidesTheMotorButtonEarly) {
  struct Case {
    int level, keysStored;
    bool motor;
    int white;
  } cases[] = {{0, 2, false, 2}, {1, 0, false, 0}, {2, 3, true, 3}, {5, 9, true, 3}, {5, -4, true, 0}};
  for (const auto& c : cases) {
    // The preferences are stored before Build and Activate, because the first frame fills the
    // texts and key slots from them.
    PlayerPrefs::SetInt("LEVEL", c.level);
    PlayerPrefs::SetInt("KEYS_COUNT", c.keysStored);
    PlayerPrefs::SetInt("GEMS", 321);
    Build();
    Activate();
    EXPECT_TRUE(Shown(ScreenType::MainMenu));
    // Index 0 is the main menu, so the loop starts at 1 to check that every other screen is
    // hidden.
    for (size_t i = 1; i < screens.size(); ++i) EXPECT_FALSE(screens[i]->IsShown()) << i;
    EXPECT_EQ(ui->motorButton->ActiveSelf(), c.motor) << "LEVEL " << c.level;
    EXPECT_EQ(ui->diamoundText->text, "321");
    for (int i = 0; i < 3; ++i) {
      // A slot with a key is opaque white. An empty slot is told by its alpha alone, 45 of 255.
      Color col = ui->keys[static_cast<size_t>(i)]->color;
      if (i < c.white)
        EXPECT_EQ(col, Color(1, 1, 1, 1)) << "KEYS_COUNT " << c.keysStored << " slot " << i;
      else
        EXPECT_NEAR(col.a, 45.0f / 255.0f, 1e-6f) << "KEYS_COUNT " << c.keysStored << " slot " << i;
    }
  }
}

// The wait is a coroutine that looks at the screen frame by frame, so the action runs after the
// code that switched has finished.
TEST_F(UiGameTest, WaitForScreenRunsOnceTheScreenShowsOnALaterFrame) {
  Build();
  Activate();
  int ran = 0;
  ui->StartCoroutine(ui->WaitForScreen(
      ScreenType::Win, [&ran] { ++ran; }, 0.0f));
  Frames(3);
  EXPECT_EQ(ran, 0);
  ui->SetScreen(ScreenType::Win, false, false);
  EXPECT_EQ(ran, 0) << "never inside the switch";
  // Three frames give a callback that wrongly repeats the chance to run again, which a count of
  // exactly 1 would catch.
  Frames(3);
  EXPECT_EQ(ran, 1);
}

TEST_F(UiGameTest, AScreenChosenByNameReturnsThere) {
  Build();
  Activate();
  // Visiting the chest room first makes the call for Win a real switch, which is what pops in its
  // first button. An unknown name leaves the shown screen in place.
  ui->ShowScreen("ChestRoom");
  ui->ShowScreen("Win");
  EXPECT_TRUE(Shown(ScreenType::Win));
  EXPECT_EQ(Screen(ScreenType::Win)->currentSubscreenIndex, 1) << "Win pops in its buttons";
  ui->ShowScreen("Nowhere");  // logged
  EXPECT_TRUE(Shown(ScreenType::Win));
}

}  // namespace
}  // namespace ui_game_test
