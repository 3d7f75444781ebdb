// The shop page's button statuses, buying and rewards, and the shop room's open/close and offers,
// on a shop built in code (36 buttons with picture, label and mark; small catalogues).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/GameManager.h"
#include "core/GlobalUpdateManager.h"
#include "customization/CostumizsationsShop.h"
#include "customization/ShopBehaivour.h"
#include "customization/VehicleManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/PlayerPrefs.h"
#include "platform/core/Time.h"
#include "platform/physics/Rigidbody.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "runners/CharacterManager.h"
#include "runners/StringMotocycle.h"
#include "tests/support/TestSupport.h"

namespace {

using engine::GameObject;
using engine::PlayerPrefs::GetInt;
using engine::PlayerPrefs::SetInt;
using game::CostumizsationsShop;

// Checks the shop page, then the shop room and the vehicle tab built on it, mostly through saved
// keys and the look of the buttons. A tab number picks a catalogue, and SetShopProductType
// repaints the buttons from PlayerPrefs, so the tests write their keys before calling it.
// SelectItem then either chooses an item, opens the pop-up for BuyItem, or refuses. The room
// fixture adds a runner and an update manager, because opening the shop takes both over until it
// closes. Shakes, pop-up closing and delayed unlocks need frames to pass before their results
// show.
class ShopTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    engine::PlayerPrefs::DeleteAll();
    gameManager = GameObject::Create("Managers")->AddComponent<game::GameManager>();
    auto* page = GameObject::Create("Shop");
    shop = page->AddComponent<CostumizsationsShop>();
    for (int i = 0; i < CostumizsationsShop::kButtons; ++i) {
      auto* b = GameObject::Create("Product" + std::to_string(i));
      b->AddComponent<engine::RectTransform>();
      auto* img = b->AddComponent<engine::ui::Image>();
      b->AddComponent<engine::ui::Button>();
      // The order of the children matters: Child and LookOf find the picture, label and mark by
      // the indices 0, 1 and 2.
      for (const char* child : {"Picture", "Label", "Mark"}) {
        auto* c = GameObject::Create(child);
        c->AddComponent<engine::RectTransform>();
        if (std::string(child) == "Picture") c->AddComponent<engine::ui::Image>();
        if (std::string(child) == "Label") c->AddComponent<engine::ui::Text>();
        c->GetTransform()->SetParent(b->GetTransform(), false);
      }
      shop->productsButtons.emplace_back(img);
    }
    // Skins: 6, 12, 12 (ids 0..29, 29 a holiday skin); hats: 6, 12 (ids 0..17); vehicles: 6.
    shop->products = {Catalog(game::LocalProductType::Skin, {6, 12, 12}, 29),
                      Catalog(game::LocalProductType::Hat, {6, 12}, -1),
                      Catalog(game::LocalProductType::Vehicle, {6}, -1)};
    auto* popup = GameObject::Create("PopUp");
    shop->popupRoot.Reset(popup->AddComponent<engine::RectTransform>());
    // The frame runs after the buttons, catalogues and pop-up are in place, so the components'
    // first frame finds a complete shop.
    Frames(1);
  }

  // Ids run on from one stack to the next, so sizes {6, 12} give ids 0 to 5 and 6 to 17. The price
  // is 100 plus the id, which makes skin 3 cost 103. A holiday of -1 matches no product.
  static game::ProductsCatalog Catalog(game::LocalProductType type, std::vector<int> sizes, int holiday) {
    game::ProductsCatalog c{type, {}};
    int id = 0;
    for (size_t s = 0; s < sizes.size(); ++s) {
      game::ProductsStack stack{static_cast<game::ProductLevel>(s), {}};
      for (int k = 0; k < sizes[s]; ++k, ++id) {
        game::Product p;
        p.price = 100 + id;
        p.productID = id;
        p.isHolidayItem = id == holiday;
        stack.products.push_back(p);
      }
      c.productsStacks.push_back(stack);
    }
    return c;
  }

  GameObject* Child(int button, int child) const {
    return shop->productsButtons[static_cast<size_t>(button)]
        ->GetTransform()
        ->GetChild(child)
        ->GetGameObject();
  }
  // What button `b` shows: picture raised (y 10), label shown, mark shown, picture scale.
  struct Look {
    bool raised, label, mark;
    float scale;
  };
  // The raised test compares with exactly 10, the height the page gives a picture that has a price
  // beneath it.
  Look LookOf(int b) const {
    auto* pic = Child(b, 0)->GetTransform();
    return {pic->LocalPosition().y == 10.0f, Child(b, 1)->ActiveSelf(), Child(b, 2)->ActiveSelf(),
            pic->LocalScale().x};
  }

  game::GameManager* gameManager = nullptr;
  CostumizsationsShop* shop = nullptr;
};

// The discovered key is the item key with _D added, so the two flags of one item are stored
// independently.
TEST_F(ShopTest, KeysAreBuiltFromTheKindAndTheId) {
  EXPECT_EQ(shop->ItemKey(0, 12), "SKIN_12");
  EXPECT_EQ(shop->DiscoveredKey(0, 12), "SKIN_12_D");
  EXPECT_EQ(shop->DiscoveredKey(1, 3), "HAT_3_D");
  EXPECT_EQ(shop->SelectedKey(0), "SELECTED_SKIN");
  EXPECT_EQ(shop->SelectedKey(1), "SELECTED_HAT");
  EXPECT_EQ(shop->SelectedKey(2), "SELECTED_VEH");
}

TEST_F(ShopTest, ButtonStatusFollowsRangeOwnershipDiscoveryAndHoliday) {
  struct Case {
    int tab, id;
    bool owned, discovered;
    Look look;
  };
  // Skins 6..17 and hats 6..11 are the discovery range; button = id on these catalogues.
  const std::vector<Case> cases = {
      {0, 3, false, false, {true, true, false, 1.0f}},     // bought range, for sale: price shown
      {0, 3, true, false, {false, false, false, 1.0f}},    // owned
      {0, 12, false, false, {false, true, false, 1.0f}},   // undiscovered: label
      {0, 12, true, false, {false, true, false, 1.0f}},    // undiscovered even when owned
      {0, 12, false, true, {false, false, true, 1.0f}},    // discovered, not owned: mark
      {0, 12, true, true, {false, false, false, 1.0f}},    // discovered and owned: neither
      {0, 20, false, false, {true, true, false, 1.0f}},    // skins past 17 are bought again
      {0, 29, false, false, {false, false, false, 1.1f}},  // holiday: owned, enlarged
      {1, 12, false, false, {true, true, false, 1.0f}},    // hat 12 is in the bought range
      {1, 8, false, true, {false, false, true, 1.0f}},
  };
  for (const auto& c : cases) {
    // Keys left by the previous case would change this one, so they are cleared, and the tab is
    // set again after the new keys are in.
    engine::PlayerPrefs::DeleteAll();
    if (c.owned) SetInt(shop->ItemKey(c.tab, c.id), 1);
    if (c.discovered) SetInt(shop->DiscoveredKey(c.tab, c.id), 1);
    shop->SetShopProductType(c.tab);
    const Look l = LookOf(c.id);
    SCOPED_TRACE("tab " + std::to_string(c.tab) + " id " + std::to_string(c.id));
    EXPECT_EQ(l.raised, c.look.raised);
    EXPECT_EQ(l.label, c.look.label);
    EXPECT_EQ(l.mark, c.look.mark);
    EXPECT_FLOAT_EQ(l.scale, c.look.scale);
  }
}

// The tabs share one set of buttons, so every repaint has to turn off what the last tab turned on.
TEST_F(ShopTest, AMarkOrLabelNeverCarriesOverToAnotherTab) {
  SetInt("SKIN_8_D", 1);  // skin 8 discovered: its button shows the mark
  shop->SetShopProductType(0);
  ASSERT_TRUE(Child(8, 2)->ActiveSelf());
  SetInt("HAT_8", 1);  // hat 8 owned, not discovered: label, no mark
  shop->SetShopProductType(1);
  EXPECT_FALSE(Child(8, 2)->ActiveSelf()) << "the skin's mark stayed on the hat's button";
  EXPECT_TRUE(Child(8, 1)->ActiveSelf());
  // The vehicle tab hides every button past its single stack.
  shop->SetShopProductType(2);
  EXPECT_TRUE(shop->productsButtons[5]->GetGameObject()->ActiveSelf());
  EXPECT_FALSE(shop->productsButtons[6]->GetGameObject()->ActiveSelf());
}

TEST_F(ShopTest, BuyingWithExactGemsSpendsAllAndSelects) {
  shop->SetShopProductType(0);
  // Exactly the price of skin 3, the edge where buying must still work and leave 0, not be
  // refused.
  SetInt("GEMS", 103);
  shop->SelectItem(3);
  ASSERT_TRUE(shop->IsPopUpOpen());
  shop->BuyItem();
  EXPECT_EQ(GetInt("GEMS", -1), 0);
  EXPECT_EQ(GetInt("SKIN_3", 0), 1);
  EXPECT_EQ(GetInt("SELECTED_SKIN", 0), 3);
  // A second press while the pop-up closes spends nothing, even with gems to spare.
  SetInt("GEMS", 500);
  shop->BuyItem();
  EXPECT_EQ(GetInt("GEMS", -1), 500);
  Frames(60);
  EXPECT_FALSE(shop->IsPopUpOpen());
  // The flag has to be down again once the pop-up is gone, ready for the next purchase.
  EXPECT_FALSE(shop->bought);
}

TEST_F(ShopTest, GemsShortShakeAndSpendNothing) {
  shop->SetShopProductType(0);
  // One gem less than the price of 103.
  SetInt("GEMS", 102);
  shop->SelectItem(3);
  EXPECT_FALSE(shop->IsPopUpOpen());
  EXPECT_EQ(GetInt("GEMS", -1), 102);
  EXPECT_EQ(GetInt("SKIN_3", 0), 0);
  // The button shakes and comes back where it was.
  auto* button = shop->GetProductWithId(0, 3).productButton.Get();
  // Read before a frame has run, so this is still the resting place that the shake must return to.
  const auto home = button->AnchoredPosition();
  Frames(2);
  // Adding x and y lets a shift along either axis show up.
  EXPECT_NE(button->AnchoredPosition().x + button->AnchoredPosition().y, home.x + home.y);
  Frames(30);
  EXPECT_EQ(button->AnchoredPosition().x, home.x);
}

// Skin 0 can be chosen without an owned key or gems, so a player can go back to the default look.
TEST_F(ShopTest, ItemZeroIsChosenUnownedAndTheChosenItemDoesNothing) {
  SetInt("SELECTED_SKIN", 4);
  SetInt("SKIN_4", 1);
  shop->SetShopProductType(0);
  ASSERT_EQ(shop->currentSelectedItem, 4);
  shop->SelectItem(0);
  EXPECT_EQ(GetInt("SELECTED_SKIN", -1), 0);
  EXPECT_FALSE(shop->IsPopUpOpen());
  // Plenty of gems, so that a closed pop-up can only mean the chosen item was ignored.
  SetInt("GEMS", 1000);
  shop->SelectItem(0);  // already chosen
  EXPECT_FALSE(shop->IsPopUpOpen());
}

// Ids start at 0, so 6 vehicles end at id 5 and 18 hats at id 17; the first id past the end must
// throw.
TEST_F(ShopTest, AnIdPastTheCatalogueIsAnError) {
  EXPECT_THROW(shop->GetProductWithId(2, 6), std::out_of_range);
  EXPECT_THROW(shop->GetProductWithId(1, 18), std::out_of_range);
  EXPECT_NO_THROW(shop->GetProductWithId(1, 17));
}

// Rewards are searched in list order and ownership is read anew at each call, so unlocking hat 6
// moves the answer to skin 18. Once both are owned the default comes back.
TEST_F(ShopTest, CurrentRewardIsTheFirstUnownedThenTheDefault) {
  shop->rewards = {{game::LocalProductType::Hat, 6, nullptr}, {game::LocalProductType::Skin, 18, nullptr}};
  shop->defaultReward = {game::LocalProductType::Gems, 50, nullptr};
  EXPECT_EQ(shop->GetCurrentReward().rewardID, 6);
  shop->UnlockItem(1, 6, false);
  EXPECT_EQ(shop->GetCurrentReward().rewardType, game::LocalProductType::Skin);
  // Passing true also selects the skin, which the next line reads back.
  shop->UnlockItem(0, 18, true);
  EXPECT_EQ(GetInt("SELECTED_SKIN", 0), 18);
  const auto r = shop->GetCurrentReward();
  EXPECT_EQ(r.rewardType, game::LocalProductType::Gems);
  EXPECT_EQ(r.rewardID, 50);
}

// ---------------------------------------------------------------- the shop room

class ShopRoomTest : public ShopTest {
 protected:
  // Extends the shop's own SetUp. The runner's body sits on a child of the mount: the room moves
  // and scales the mount, but switches physics on the body below it.
  void SetUp() override {
    ShopTest::SetUp();
    dispatcher = gameManager->GetGameObject()->AddComponent<game::GlobalUpdateManager>();
    mount = GameObject::Create("Mount");
    auto* runner = GameObject::Create("Runner");
    runner->GetTransform()->SetParent(mount->GetTransform(), false);
    body = runner->AddComponent<engine::Rigidbody>();
    character = runner->AddComponent<game::CharacterManager>();
    character->myRigidbody.Reset(body);
    room = shop->GetGameObject()->AddComponent<game::ShopBehaivour>();
    room->playerTransform.Reset(mount->GetTransform());
    room->_globalUpdateManager.Reset(dispatcher);
    room->customizationShop.Reset(shop);
    Frames(1);
  }
  game::GlobalUpdateManager* dispatcher = nullptr;
  GameObject* mount = nullptr;
  engine::Rigidbody* body = nullptr;
  game::CharacterManager* character = nullptr;
  game::ShopBehaivour* room = nullptr;
};

TEST_F(ShopRoomTest, OpenThenCloseRestoresTheFiguresPoseScaleAndPhysics) {
  // A position, turn and physics state unlike those of the podium, so that the checks after
  // closing can tell a restored pose from one that was left alone.
  mount->GetTransform()->SetLocalPosition({1, 2, 3});
  mount->GetTransform()->SetLocalEulerAngles({0, 30, 0});
  body->SetIsKinematic(false);
  room->OpenShop();
  EXPECT_TRUE(room->isShopOpened);
  // The update manager is disabled while the shop is open, and closing must enable it again.
  EXPECT_FALSE(dispatcher->Enabled());
  EXPECT_TRUE(body->IsKinematic());
  EXPECT_FLOAT_EQ(mount->GetTransform()->Position().y, game::ShopBehaivour::kPodiumPosition.y);
  EXPECT_FLOAT_EQ(mount->GetTransform()->LocalScale().x, game::ShopBehaivour::kPodiumScale);
  room->CloseShop();
  EXPECT_FALSE(room->isShopOpened);
  EXPECT_TRUE(dispatcher->Enabled());
  EXPECT_FALSE(body->IsKinematic());
  const auto p = mount->GetTransform()->LocalPosition();
  // Position and angle may pick up small rounding errors on the way to the podium and back, so
  // these checks allow a tolerance.
  EXPECT_NEAR(p.x, 1, 1e-4);
  EXPECT_NEAR(p.y, 2, 1e-4);
  EXPECT_NEAR(p.z, 3, 1e-4);
  EXPECT_NEAR(mount->GetTransform()->LocalEulerAngles().y, 30, 1e-3);
  EXPECT_FLOAT_EQ(mount->GetTransform()->LocalScale().x, 1.0f);
}

// Closing must put back the kinematic flag found on opening. Simply clearing it would set a runner
// moving that was meant to be kinematic.
TEST_F(ShopRoomTest, ARunnerAuthoredKinematicStaysKinematicAfterClosing) {
  body->SetIsKinematic(true);
  room->OpenShop();
  room->CloseShop();
  EXPECT_TRUE(body->IsKinematic());
}

// The walk starts at the stored position and takes the first unowned skin. From step 2, skins 8
// and 9 are owned, so skin 10 at position 4 is offered, and the next step is stored as (4 + 1) % 5
// = 0. When all are owned, the result is skin 0 and the step stays as it was.
TEST_F(ShopRoomTest, TheOfferWalksFromTheStoredStep) {
  room->toUnlockItems = {6, 7, 8, 9, 10};
  for (int s : room->toUnlockItems) SetInt("SKIN_" + std::to_string(s), 1);
  SetInt("CHARATERS_OFFERS_STEPS", 3);
  room->DisplayCharacterOffer(0);
  EXPECT_EQ(room->toBuyItem, 0) << "all owned: skin 0";
  EXPECT_EQ(GetInt("CHARATERS_OFFERS_STEPS", -1), 3);

  // Cleared after the first offer, so that a mark found on skin 0 at the end could only come from
  // the second one.
  SetInt("SKIN_0_D", 0);
  SetInt("SKIN_10", 0);  // the unowned skin at position 4 of 5
  SetInt("CHARATERS_OFFERS_STEPS", 2);
  room->DisplayCharacterOffer(0);
  EXPECT_EQ(room->toBuyItem, 10);
  EXPECT_EQ(GetInt("CHARATERS_OFFERS_STEPS", -1), 0);
  EXPECT_EQ(GetInt("SKIN_10_D", 0), 1) << "the offered skin is the one marked discovered";
  EXPECT_EQ(GetInt("SKIN_0_D", 0), 0);
}

// UnlockCharacterWithID finishes some frames later, while TryToUnlock saves its skin at once. Both
// must go through: stopping the pending routine would lose skin 9. The later one also ends up
// selected, so the selection goes from 7 to 9.
TEST_F(ShopRoomTest, TryToUnlockKeepsAnotherRoutinesPendingUnlock) {
  room->toBuyItem = 7;
  room->UnlockCharacterWithID(9);
  room->TryToUnlock();
  EXPECT_EQ(GetInt("SKIN_7", 0), 1);
  EXPECT_EQ(GetInt("SKIN_7_D", 0), 1);
  EXPECT_EQ(GetInt("SELECTED_SKIN", 0), 7);
  Frames(3);
  EXPECT_EQ(GetInt("SKIN_9", 0), 1) << "the video unlock of skin 9 was stopped";
  EXPECT_EQ(GetInt("SELECTED_SKIN", 0), 9);
}

TEST_F(ShopRoomTest, TheUnlockedOfferClosesAfterHalfASecondEvenWhenTheGameIsPaused) {
  auto* offer = GameObject::Create("Offer");
  room->offerEnviroment.Reset(offer);
  room->toBuyItem = 7;
  room->DisplayCharacterOffer(7);
  ASSERT_TRUE(offer->ActiveSelf());
  // With the time scale at 0, a delay counted in game time would never end, so the offer must be
  // closed on unscaled time.
  engine::Time::SetTimeScale(0.0f);
  room->TryToUnlock();
  Frames(24);  // 0.4 s
  EXPECT_TRUE(offer->ActiveSelf());
  // That makes 36 frames, or 0.6 s, so the close must fall between 0.4 and 0.6 s.
  Frames(12);
  EXPECT_FALSE(offer->ActiveSelf());
  // The time scale is global, so it is put back before the test ends.
  engine::Time::SetTimeScale(1.0f);
}

}  // namespace

namespace {

// Uses the plain engine fixture, because this test needs its own smaller shop alongside a set of
// vehicles.
class ShopVehiclesTest : public testing_support::EngineTest {};

TEST_F(ShopVehiclesTest, TheVehicleTabSpinsThePodiumAndEquipsTheChosenVehicle) {
  engine::PlayerPrefs::DeleteAll();
  auto* gm = GameObject::Create("Managers")->AddComponent<game::GameManager>();
  GameObject* runner = GameObject::Create("Runner");
  gm->characterManager.Reset(runner->AddComponent<game::CharacterManager>());
  GameObject* holder = GameObject::Create("Vehicles");
  auto* vehicles = holder->AddComponent<game::VehicleManager>();
  // Vehicle ids start at 1 but the list starts at 0, so vehicle 3 is entry 2 in the checks below.
  for (int id = 1; id <= 5; ++id) {
    GameObject* v = GameObject::Create("Vehicle" + std::to_string(id));
    v->GetTransform()->SetParent(holder->GetTransform(), false);
    auto* moto = v->AddComponent<game::StringMotocycle>();
    moto->myID = id;
    moto->cachedTransformParent.Reset(runner->GetTransform());
    // Vehicles start hidden, so an active one later on must have been shown by the manager.
    v->SetActive(false);
    vehicles->_stringMotocycles.emplace_back(moto);
  }
  auto* shop = GameObject::Create("Shop")->AddComponent<CostumizsationsShop>();
  for (int i = 0; i < CostumizsationsShop::kButtons; ++i) {
    auto* b = GameObject::Create("Product" + std::to_string(i));
    b->AddComponent<engine::RectTransform>();
    shop->productsButtons.emplace_back(b->AddComponent<engine::ui::Image>());
    b->AddComponent<engine::ui::Button>();
  }
  // Tabs find their catalogue by position, so empty skin and hat catalogues are needed to keep the
  // vehicles at tab 2.
  game::ProductsCatalog none{game::LocalProductType::Skin, {}}, hats{game::LocalProductType::Hat, {}};
  game::ProductsCatalog cars{game::LocalProductType::Vehicle, {{game::ProductLevel::Basic, {}}}};
  for (int id = 0; id < 6; ++id) {
    game::Product p;
    p.productID = id;
    p.price = 100;
    cars.productsStacks[0].products.push_back(p);
  }
  shop->products = {none, hats, cars};
  auto* popup = GameObject::Create("PopUp");
  shop->popupRoot.Reset(popup->AddComponent<engine::RectTransform>());
  Frames(30);  // the main vehicle is equipped for the run

  // The owned and selected keys are written before the tab opens, since opening it is what equips
  // the saved vehicle.
  SetInt("VEH_3", 1);
  SetInt("SELECTED_VEH", 3);
  shop->SetShopProductType(2);
  Frames(1);
  EXPECT_TRUE(engine::tween::IsTweening(game::VehicleManager::kPreviewTweenId)) << "the podium spins";
  EXPECT_EQ(gm->characterManager->StringMotocycle.Get(), vehicles->_stringMotocycles[2].Get());
  EXPECT_TRUE(vehicles->_stringMotocycles[2]->GetGameObject()->ActiveSelf()) << "shown on the podium";
  // Owned beforehand, so SelectItem equips vehicle 4 directly without opening the pop-up.
  SetInt("VEH_4", 1);
  shop->SelectItem(4);
  Frames(1);
  EXPECT_EQ(gm->characterManager->StringMotocycle.Get(), vehicles->_stringMotocycles[3].Get());
  EXPECT_FALSE(vehicles->_stringMotocycles[2]->GetGameObject()->ActiveSelf()) << "the one before is put away";
  EXPECT_EQ(GetInt("SELECTED_VEH", 0), 4);
  // No frame runs between the tab change and the check, so the spin has to stop within the call
  // itself.
  shop->SetShopProductType(1);
  EXPECT_FALSE(engine::tween::IsTweening(game::VehicleManager::kPreviewTweenId)) << "another tab stops it";
  engine::tween::KillAll();
}

}  // namespace
