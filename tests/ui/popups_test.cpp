// The popups between a won level and its Win screen, on the screens built in code: the hat offer
// with its turntable and unlock, the chest room it hands over to, the gift's close, the skin
// offer's close, the new-vehicle screens and the new-vehicle pop-up over the level's end.

#include <gtest/gtest.h>

#include "core/GameManager.h"
#include "core/LevelManager.h"
#include "customization/CustomizationManager.h"
#include "platform/core/PlayerPrefs.h"
#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"
#include "tests/ui/UiGameFixture.h"
#include "ui/NextMapBar.h"

namespace {

using engine::GameObject;
namespace PlayerPrefs = engine::PlayerPrefs;
using game::ScreenType;

constexpr int kHats = 10;  // 0 the bare head; 6 to 9 offered on the track

// The fixture adds a game manager, ten hats and the popups' objects to the screens the base class
// builds. Tests call ui's methods directly, step frames by hand, then compare stored preferences,
// the switcher's current screen and the active flags.
class PopupTest : public ui_game_test::UiGameTest {
 protected:
  // Order matters here: Build makes the screens, ui and root that the later lines hang objects on,
  // and Activate comes last so that ui has its references before it runs.
  void SetUp() override {
    UiGameTest::SetUp();
    Build();
    gm = GameObject::Create("GameManager")->AddComponent<game::GameManager>();
    GameObject* levels = GameObject::Create("Levels");
    // Levels stays inactive for the whole fixture. The manager is there for the pointer in gm and
    // for the isRaceLevel flag that one test sets.
    levels->SetActive(false);
    gm->levelManager = levels->AddComponent<game::LevelManager>();

    GameObject* lookObject = GameObject::Create("Looks");
    // The object is kept off while its fields are filled, and is switched on only once the hats,
    // their order and gm's pointer are in place.
    lookObject->SetActive(false);
    looks = lookObject->AddComponent<game::CustomizationManager>();
    looks->hatRoot = GameObject::Create("HatRoot")->GetTransform();
    for (int i = 0; i < kHats; ++i) looks->hats.emplace_back(GameObject::Create("Hat" + std::to_string(i)));
    // HAT_STEPS counts through this list, so its valid values are 0 to 3. Changing the length
    // changes the wrap cases tested below.
    looks->hatsUnlockOrder = {6, 7, 8, 9};
    gm->CustomizationManager = looks;
    lookObject->SetActive(true);

    env = GameObject::Create("HatOfferEnv");
    GameObject* stage = Child(env, "Stage");
    turntable = Child(stage, "Turntable");
    // A model's index is the hat id less 6: hat 6 is model 0, hat 7 is model 1 and hat 9 is model
    // 3. Adding an offered hat means extending both this list and the unlock order.
    for (int i = 6; i < kHats; ++i)
      ui->hatsModels.emplace_back(Child(turntable, "Model" + std::to_string(i)));
    // Neither this mark nor the Unlock button is assigned to a field of ui, which gets only their
    // parents env and hatUi. Treat their names and places in the tree as part of the setup.
    unlockedMark = Child(Child(env, "Marks"), "Unlocked");
    unlockedMark->SetActive(false);
    env->SetActive(false);
    ui->hatOfferENV = env;
    ui->hatsModelOfferRoot = turntable;
    GameObject* hatUi = Child(Screen(ScreenType::HatOffer)->GetGameObject(), "HatOfferUI");
    unlockButton = Child(hatUi, "Unlock");
    ui->hatOfferUI = hatUi;
    ui->chestBG = Hidden("ChestBackground");
    ui->giftRoot = Child(root, "Gift");
    ui->vehProgressionRV = Hidden("VehRV");
    ui->vehProgressionNRV = Hidden("VehNRV");
    next = Child(ui->vehProgressionNRV.Get(), "Next")->AddComponent<engine::ui::Button>();
    ui->newVehicleNextButton = next;
    Activate();
  }

  GameObject* Child(GameObject* parent, const std::string& name) {
    GameObject* g = GameObject::Create(name);
    g->GetTransform()->SetParent(parent->GetTransform(), false);
    return g;
  }
  // Starting inactive means that a later check for an active object proves ui switched it on.
  GameObject* Hidden(const std::string& name) {
    GameObject* g = Child(root, name);
    g->SetActive(false);
    return g;
  }
  // Frames are counted at 60 per second. Adding 0.5 rounds to the nearest frame, so 1.9 s gives
  // 114 even if the float product lands just below it.
  void Seconds(float s) { Frames(static_cast<int>(s * 60.0f + 0.5f)); }
  ScreenType Current() const { return controller->currentScreen; }
  // Returns model indexes, not hat ids. Tests compare the whole list, so a second model left
  // showing fails as surely as a missing one.
  std::vector<int> ShownModels() const {
    std::vector<int> out;
    for (size_t i = 0; i < ui->hatsModels.size(); ++i)
      if (ui->hatsModels[i]->ActiveSelf()) out.push_back(static_cast<int>(i));
    return out;
  }
  // The hat shown on the head (a thrown hat may still be flying, off the head).
  int WornHat() const {
    // The lowest matching id wins, and -1 means that no active hat hangs on the root.
    for (int i = 0; i < kHats; ++i) {
      GameObject* hat = looks->hats[static_cast<size_t>(i)].Get();
      if (hat->ActiveSelf() && hat->GetTransform()->Parent() == looks->hatRoot.Get()) return i;
    }
    return -1;
  }
  // The run's pickup: the track hat goes on over the worn one and the offer is armed.
  void PickUpHat(int hatID) {
    // The hat being replaced is taken from the stored selection. In the decline case that is 2
    // while the pickup is 8, and 2 is the hat that must come back.
    looks->SetCharacterHat(hatID, looks->SelectedHatId(), true);
    ui->ReportHatOffer(hatID);
  }

  game::GameManager* gm = nullptr;
  game::CustomizationManager* looks = nullptr;
  GameObject* env = nullptr;
  GameObject* turntable = nullptr;
  GameObject* unlockedMark = nullptr;
  GameObject* unlockButton = nullptr;
  engine::ui::Button* next = nullptr;
};

// Both ways out of the offer run in one test, the decline first. Three stored keys are what send
// the close to the chest room instead of Win, so they are stored again on each pass.
TEST_F(PopupTest, TheHatOfferComesFirstAndEitherCloseHandsOverToTheChestRoomWhichClosesToWin) {
  for (bool unlock : {false, true}) {
    SCOPED_TRACE(unlock ? "unlocked" : "declined");
    ui->ResetUI();
    PlayerPrefs::SetInt("KEYS_COUNT", 3);
    PickUpHat(7);
    gm->EndSequenceScheme();
    ASSERT_EQ(Current(), ScreenType::HatOffer);
    EXPECT_TRUE(env->ActiveSelf());
    EXPECT_EQ(ShownModels(), std::vector<int>{1}) << "hat 7 is model 1";
    // Euler angles read back in the range 0 to 360, so -140 appears as 360 - 140 = 220.
    EXPECT_NEAR(turntable->GetTransform()->LocalEulerAngles().y, 220.0f, 0.01f) << "yaw -140";
    Seconds(1.5f);
    // Half way through the short swing through the back: yaw 180.
    EXPECT_NEAR(turntable->GetTransform()->LocalEulerAngles().y, 180.0f, 2.0f);

    if (unlock) {
      ui->UnlockOfferHat();
      // At 1.9 s the unlock's own close, due at 2 s, is still pending. A close by hand must then
      // do nothing, and the further 0.2 s takes the clock past the due time.
      Seconds(1.9f);
      ui->CloseHatOffer();
      EXPECT_EQ(Current(), ScreenType::HatOffer) << "the close waits for the unlock's own";
      // The keys are spent on entering the chest room, so an untouched 3 shows that the hand-over
      // has not begun.
      EXPECT_EQ(PlayerPrefs::GetInt("KEYS_COUNT", 0), 3);
      Seconds(0.2f);
    } else {
      ui->CloseHatOffer();
    }
    EXPECT_EQ(Current(), ScreenType::ChestRoom);
    // The default of -1 tells a stored zero from a key that was never written.
    EXPECT_EQ(PlayerPrefs::GetInt("KEYS_COUNT", -1), 0);
    EXPECT_TRUE(ui->chestBG->ActiveSelf());
    EXPECT_FALSE(env->ActiveSelf());
    // A stray second close (a double tap, a late delayed close) must not cut the chest visit short.
    ui->CloseHatOffer();
    // The wait is longer than the 2 s delay of an unlock's close, so a late close would have fired
    // by the time the screen is checked again.
    Seconds(2.5f);
    EXPECT_EQ(Current(), ScreenType::ChestRoom);

    ui->CloseChestRoom();
    EXPECT_EQ(Current(), ScreenType::Win);
    EXPECT_FALSE(ui->chestBG->ActiveSelf());
  }
}

TEST_F(PopupTest, AnUnlockOwnsAndWearsTheOfferedHatWhileADeclinePutsTheOldHatBack) {
  PlayerPrefs::SetInt("SELECTED_HAT", 2);
  // The looks were activated in SetUp, before hat 2 was stored, so it is put on by hand here. The
  // head then agrees with the stored selection before the pickup.
  looks->SetCharacterHat(2, 0, false);
  PickUpHat(8);
  ASSERT_EQ(WornHat(), 8) << "the pickup put the track hat on";
  ui->ShowHatOffer();
  ui->CloseHatOffer();
  EXPECT_EQ(Current(), ScreenType::Win);
  EXPECT_EQ(WornHat(), 2);
  EXPECT_EQ(PlayerPrefs::GetInt("HAT_8", 0), 0);

  ui->ResetUI();
  PickUpHat(8);
  ui->ShowHatOffer();
  ui->UnlockOfferHat();
  EXPECT_TRUE(unlockedMark->ActiveSelf());
  EXPECT_FALSE(unlockButton->ActiveSelf());
  // No frame has run since the unlock: ownership and selection are stored at once, not when the
  // offer closes 2 s later.
  EXPECT_EQ(PlayerPrefs::GetInt("HAT_8", 0), 1);
  EXPECT_EQ(PlayerPrefs::GetInt("HAT_8_D", 0), 1);
  EXPECT_EQ(PlayerPrefs::GetInt("SELECTED_HAT", 0), 8);
  // The two waits bracket the delay: 114 frames is short of the 120 that make 2 s, and 12 more
  // bring it to 126.
  Seconds(1.9f);
  EXPECT_EQ(Current(), ScreenType::HatOffer);
  Seconds(0.2f);
  EXPECT_EQ(Current(), ScreenType::Win) << "closed 2 s after the unlock";
  EXPECT_EQ(WornHat(), 8);
  // The next level's offer starts fresh.
  ui->ResetUI();
  EXPECT_FALSE(ui->shouldShowHatOffer);
  EXPECT_TRUE(unlockButton->ActiveSelf());
  EXPECT_FALSE(unlockedMark->ActiveSelf());
}

// With four hats in the order, the results match limiting the stored step to 0 to 3, adding one
// and wrapping 4 to 0. So -4 counts as 0 and gives 1, while 40 counts as 3 and gives 0.
TEST_F(PopupTest, EachShowingAdvancesTheHatStepAndTheLastStepOfTheOrderWrapsToTheStart) {
  struct Case {
    int stored, after;
  } cases[] = {{0, 1}, {2, 3}, {3, 0}, {-4, 1}, {40, 0}};
  for (const auto& c : cases) {
    PlayerPrefs::SetInt("HAT_STEPS", c.stored);
    ui->ReportHatOffer(6);
    ui->ShowHatOffer();
    EXPECT_EQ(PlayerPrefs::GetInt("HAT_STEPS", -1), c.after) << "stored " << c.stored;
    ui->CloseHatOffer();
  }
}

TEST_F(PopupTest, TheGiftsCloseOpensTheChestRoomOnlyWithThreeKeys) {
  PlayerPrefs::SetInt("KEYS_COUNT", 2);
  ui->CloseGiftOffer();
  EXPECT_FALSE(ui->giftRoot->ActiveSelf());
  EXPECT_EQ(Current(), ScreenType::Win);
  EXPECT_EQ(PlayerPrefs::GetInt("KEYS_COUNT", 0), 2);

  // The first close switched the gift off, so it is switched on again. Otherwise the second check
  // for a hidden gift would pass without the close doing anything.
  ui->giftRoot->SetActive(true);
  PlayerPrefs::SetInt("KEYS_COUNT", 3);
  ui->CloseGiftOffer();
  EXPECT_FALSE(ui->giftRoot->ActiveSelf());
  EXPECT_EQ(Current(), ScreenType::ChestRoom);
  EXPECT_EQ(PlayerPrefs::GetInt("KEYS_COUNT", -1), 0);
}

// Level 2 with the bike collected makes the level end raise the vehicle pop-up on top of the hat
// offer. The step of 1 shows that the offer was really shown first and then covered, not skipped.
TEST_F(PopupTest, TheNewVehiclePopUpCoversTheHatOfferAndItsNextShowsTheOfferAgainOnce) {
  PlayerPrefs::SetInt("LEVEL", 2);
  PlayerPrefs::SetInt("HAT_STEPS", 0);
  gm->collectedBike = true;
  PickUpHat(6);
  gm->EndSequenceScheme();
  EXPECT_EQ(PlayerPrefs::GetInt("HAT_STEPS", -1), 1);
  EXPECT_TRUE(Shown(ScreenType::NewVeh));
  // Canvas and raycaster are checked separately, because a hidden screen with a live raycaster
  // could still take clicks meant for the pop-up.
  EXPECT_TRUE(Screen(ScreenType::NewVeh)->raycasters[0]->Enabled());
  EXPECT_FALSE(Shown(ScreenType::HatOffer));
  EXPECT_FALSE(Screen(ScreenType::HatOffer)->raycasters[0]->Enabled());
  EXPECT_FALSE(Shown(ScreenType::Win));
  EXPECT_FALSE(env->ActiveSelf());
  EXPECT_TRUE(ui->chestBG->ActiveSelf());
  EXPECT_TRUE(ui->vehProgressionNRV->ActiveSelf());
  EXPECT_EQ(Current(), ScreenType::HatOffer) << "the switcher is not told";

  // Shown a second time before its next: the next still does its work once.
  ui->ControlGroupPopUp();
  // The step tells how often the handler ran. If each showing added another listener, one press
  // would take it from 1 to 3 instead of 2.
  next->Invoke();
  EXPECT_EQ(PlayerPrefs::GetInt("HAT_STEPS", -1), 2) << "the offer shows again, once";
  EXPECT_TRUE(Shown(ScreenType::HatOffer));
  EXPECT_TRUE(env->ActiveSelf());
  EXPECT_FALSE(Shown(ScreenType::NewVeh));
  EXPECT_FALSE(Screen(ScreenType::NewVeh)->raycasters[0]->Enabled());
  EXPECT_FALSE(ui->chestBG->ActiveSelf());
}

// The switcher reports Win both while the pop-up covers it and after, so the current screen cannot
// tell the two states apart. The canvas and raycaster have to be checked as well.
TEST_F(PopupTest, WithoutAHatThePopUpsNextBringsTheWinScreensCanvasBack) {
  PlayerPrefs::SetInt("LEVEL", 2);
  gm->collectedBike = true;
  gm->EndSequenceScheme();
  EXPECT_EQ(Current(), ScreenType::Win);
  EXPECT_FALSE(Shown(ScreenType::Win));
  next->Invoke();
  EXPECT_TRUE(Shown(ScreenType::Win));
  EXPECT_TRUE(Screen(ScreenType::Win)->raycasters[0]->Enabled());
  EXPECT_FALSE(Shown(ScreenType::NewVeh));
  EXPECT_EQ(Current(), ScreenType::Win);
}

// The flag picks the variant: true opens the RV object, false the NRV one. The first close has no
// armed offer and goes to Win; the second follows a report of hat 9 and goes to the offer, showing
// model 9 - 6 = 3.
TEST_F(PopupTest, TheNewVehicleScreensOpenTheirVariantAndCloseTowardTheArmedHatOffer) {
  ui->ShowUnlockedVehScreen(true);
  EXPECT_EQ(Current(), ScreenType::NewVeh);
  EXPECT_TRUE(ui->vehProgressionRV->ActiveSelf());
  EXPECT_FALSE(ui->vehProgressionNRV->ActiveSelf());
  EXPECT_TRUE(ui->chestBG->ActiveSelf());
  ui->CloseVehScreen();
  EXPECT_EQ(Current(), ScreenType::Win);
  EXPECT_FALSE(ui->chestBG->ActiveSelf());

  ui->ShowUnlockedVehScreen(false);
  EXPECT_TRUE(ui->vehProgressionNRV->ActiveSelf());
  EXPECT_FALSE(controller->showRewardedButtons);
  ui->ReportHatOffer(9);
  ui->CloseVehScreen();
  EXPECT_EQ(Current(), ScreenType::HatOffer);
  EXPECT_EQ(ShownModels(), std::vector<int>{3});
}

TEST_F(PopupTest, TheSkinOffersCloseShowsTheMapBarExceptOnARaceLevel) {
  auto* bar = Rect(root->GetTransform(), "MapBar")->GetGameObject()->AddComponent<game::NextMapBar>();
  bar->progressBar.Reset(Add<engine::ui::Slider>(bar->GetTransform(), "Result"));
  bar->menuSlider.Reset(Add<engine::ui::Slider>(root->GetTransform(), "Menu"));
  gm->NextMapBar = bar;
  for (bool race : {true, false}) {
    SCOPED_TRACE(race ? "race" : "castle level");
    gm->levelManager->isRaceLevel = race;
    // Before each pass the three objects are put in a known state, with progression and reward
    // opposite to the expected result. The bar starts off, so on a race level it must stay off and
    // on a castle level the close must switch it on.
    bar->GetGameObject()->SetActive(false);
    progression->SetActive(true);
    reward->SetActive(false);
    ui->SetScreen(ScreenType::NewCharacterOffer);
    ui->CloseCharacterOffer();
    EXPECT_EQ(Current(), ScreenType::Win);
    EXPECT_FALSE(progression->ActiveSelf());
    EXPECT_TRUE(reward->ActiveSelf());
    EXPECT_EQ(bar->GetGameObject()->ActiveSelf(), !race);
  }
}

}  // namespace
