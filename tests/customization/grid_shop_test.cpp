// The grid shop over categories built in code and the shipped item button and header templates:
// the layout by whole rows, video and gem unlocks, the camera's place by figure size, the scroll
// position after a layout and the tab's icon of the chosen item.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/Registry.h"
#include "core/GameManager.h"
#include "customization/ShopConstructor.h"
#include "platform/core/GameObject.h"
#include "platform/core/PlayerPrefs.h"
#include "platform/core/Project.h"
#include "platform/core/SceneManager.h"
#include "platform/services/Services.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"
#include "runners/CharacterManager.h"
#include "services/Ads_Manager.h"
#include "services/RewardedVideoManager.h"
#include "tests/platform/ui/UiFixture.h"

using namespace engine;
using game::ItemUnlockType;
using game::ShopConstructor;
using game::ShopItem;
using game::ShopItemsCategory;
using game::ShopItemsGroup;

namespace grid_shop_test {
namespace {

// Builds a whole shop in code for each test. A test adds categories with Category(), calls Open()
// for the layout, and from there reads or clicks buttons by their number in the button pool.
// Choices, ownership and gems are checked through PlayerPrefs, the state the shop and the tests
// share.
class GridShopTest : public ui_test::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    app::RegisterAllComponents();
    Project::SetDataRoot(testing_support::DataRoot());
    game::RewardedVideoManager::isRVAvailable = true;
    // The videos are cut to 0.05 s so that the twelve frames the video test waits outlast one. The
    // setting goes in before the ads manager is initialized.
    ServiceConfig videos;
    videos.rewardedVideoSeconds = 0.05f;
    Services::Configure(videos);
    game::Ads_Manager::Initialize();
    gm = GameObject::Create("GameManager")->AddComponent<game::GameManager>();
    gm->characterManager.Reset(GameObject::Create("Runner")->AddComponent<game::CharacterManager>());
    GameObject::Create("Videos")->AddComponent<game::RewardedVideoManager>();
    ui::Canvas* canvas = MakeCanvas("Canvas");
    shop = canvas->GetGameObject()->AddComponent<ShopConstructor>();
    shop->contentRect.Reset(
        MakeRect(canvas->GetTransform(), "Content", {{0.5f, 1.0f}, {0.5f, 1.0f}, {0.5f, 1.0f}}));
    shop->buttonRef = "templates/ui/grid_item_button.json";
    shop->rarityRef = "templates/ui/grid_group_header.json";
    tabIcon = MakeRect(canvas->GetTransform(), "TabIcon", {})->GetGameObject()->AddComponent<ui::Image>();
  }
  void TearDown() override {
    tween::KillAll();
    UiTest::TearDown();
  }

  // Each call makes a new sprite, so comparing pointers tells one item's icon from another's.
  static std::shared_ptr<ui::Sprite> Icon(int n) {
    auto s = std::make_shared<ui::Sprite>();
    s->name = "icon " + std::to_string(n);
    return s;
  }
  // One category of groups of the given sizes; items numbered in list order have icons 0, 1, ...
  ShopItemsCategory& Category(const std::string& name, std::vector<int> sizes,
                              ItemUnlockType type = ItemUnlockType::buyable, int price = 100) {
    ShopItemsCategory c;
    c.categoryName = name;
    c.categoryIcon.Reset(tabIcon);
    // k runs on across the groups: with sizes {4, 3} group 1 starts at icon 4.
    int k = 0;
    for (int size : sizes) {
      ShopItemsGroup g;
      g.groupName = "G" + std::to_string(c.ItemsGroups.size());
      for (int i = 0; i < size; ++i) g.itemList.push_back({Icon(k++), type, price, 1.0f});
      c.ItemsGroups.push_back(g);
    }
    c.updateMethod.AddListener([this] { ++updates; });
    // The category is copied in, so the returned reference points into a vector: a second
    // Category() call may move the elements and leave the first reference dangling.
    shop->itemsCategories.push_back(c);
    return shop->itemsCategories.back();
  }
  // Call after Category(). The frame comes first because the layout uses the pooled buttons, and
  // the helpers below index the pools unchecked.
  void Open(int type = 0) {
    Frames(1);  // the pools
    shop->SetProductType(type);
  }
  // n counts the buttons laid out, not the items of the list: an item dropped with an incomplete
  // row has no number. n has to stay below the pool's size.
  GameObject* Button(int n) const {
    return shop->productButtonPool[static_cast<size_t>(n)].button->GetGameObject();
  }
  std::string Price(int n) const { return shop->productButtonPool[static_cast<size_t>(n)].buttonText->text; }
  bool PriceShown(int n) const {
    return shop->productButtonPool[static_cast<size_t>(n)].buttonText->GetGameObject()->ActiveSelf();
  }
  Vector3 At(int n) const { return Button(n)->GetTransform()->LocalPosition(); }
  int Shown() const {
    int shown = 0;
    for (int n = 0; n < ShopConstructor::kButtonPool; ++n) shown += Button(n)->ActiveSelf();
    return shown;
  }
  // Calls the button's handlers directly, with no pointer event. A gem purchase is done when this
  // returns; a video pays only after more frames.
  void Click(int n) { shop->productButtonPool[static_cast<size_t>(n)].button->Invoke(); }

  game::GameManager* gm = nullptr;
  ShopConstructor* shop = nullptr;
  ui::Image* tabIcon = nullptr;
  int updates = 0;
};

// Three cells make a row, and a group gets size / 3 rows, rounded down: 7 gives 2 rows, 2 gives
// none and 3 gives one, so 6 + 0 + 3 = 9 buttons are active.
TEST_F(GridShopTest, OnlyWholeRowsAreLaidOutUnderTheirHeaders) {
  Category("SKIN", {7, 2, 3});
  Open();
  ASSERT_EQ(shop->productButtonPool.size(), 50u);
  ASSERT_EQ(shop->productRarityPool.size(), 4u);
  EXPECT_EQ(Shown(), 9) << "6 of the 7, none of the 2, the 3";
  struct Place {
    int n;
    float x, y;
  };
  // Rows 87 apart from y -45; group 2's header 35 under group 1's, its row 35 under that.
  for (const Place& p : std::vector<Place>{{0, -87, -45},
                                           {1, 0, -45},
                                           {2, 87, -45},
                                           {3, -87, -132},
                                           {5, 87, -132},
                                           {6, -87, -299},
                                           {8, 87, -299}}) {
    SCOPED_TRACE(p.n);
    EXPECT_FLOAT_EQ(At(p.n).x, p.x);
    EXPECT_FLOAT_EQ(At(p.n).y, p.y);
  }
  // A row lies 35 under its header: -10 - 35 = -45. After a group with rows the next header comes
  // 97 under the last row, -132 - 97 = -229. Group 1 has no rows, so group 2's header follows 35
  // under it at -264.
  const float headers[] = {-10.0f, -229.0f, -264.0f};
  for (int g = 0; g < 3; ++g) {
    RectTransform* h = shop->productRarityPool[static_cast<size_t>(g)];
    EXPECT_TRUE(h->GetGameObject()->ActiveSelf());
    EXPECT_FLOAT_EQ(h->AnchoredPosition().y, headers[g]) << g;
    EXPECT_EQ(h->GetGameObject()->GetComponentInChildren<ui::Text>(true)->text, "G" + std::to_string(g));
  }
  EXPECT_FALSE(shop->productRarityPool[3]->GetGameObject()->ActiveSelf());
  // The content ends 97 under the last row: -299 - 97 = -396.
  EXPECT_FLOAT_EQ(shop->contentRect->OffsetMin().y, -396.0f);
  // The button after the dropped seventh item is group 2's first: item 9 of the list has number 6.
  Click(6);
  EXPECT_EQ(PlayerPrefs::GetInt("SELECTED_SKIN", -1), -1) << "locked: not chosen";
}

// For a video item the price is a number of videos. Each reward adds one to HAT_STEPS_2; at 3 the
// shop writes the ownership key HAT_2 and chooses the item in the same step, with no further
// click.
TEST_F(GridShopTest, AVideoItemPricedThreeIsOwnedAndChosenWithTheThirdReward) {
  Category("HAT", {3}, ItemUnlockType::rewardedVideo, 3);
  Open();
  EXPECT_FALSE(PriceShown(0)) << "item 0 is free";
  for (int watched = 0; watched < 3; ++watched) {
    SCOPED_TRACE(watched);
    EXPECT_EQ(Price(2), std::to_string(watched) + "/3 <size=25><sprite=1>");
    EXPECT_EQ(PlayerPrefs::GetInt("HAT_2", 0), 0);
    Click(2);
    Frames(12);  // the video runs to its end and pays
  }
  EXPECT_EQ(PlayerPrefs::GetInt("HAT_STEPS_2", 0), 3);
  EXPECT_EQ(PlayerPrefs::GetInt("HAT_2", 0), 1);
  EXPECT_EQ(PlayerPrefs::GetInt("SELECTED_HAT", 0), 2);
  // The first two rewards change only the count; just the choice calls updateMethod.
  EXPECT_EQ(updates, 1);
  EXPECT_FALSE(PriceShown(2));
  EXPECT_EQ(Button(2)->GetComponent<ui::Image>()->color, shop->selectedColor);
}

// The price check lets equality through: 249 gems against 250 buys nothing, 250 buys and leaves 0.
// Buying also chooses the item.
TEST_F(GridShopTest, GemsBuyAtTheExactPriceAndAFailedPurchaseChangesNoKey) {
  Category("SKIN", {3}, ItemUnlockType::buyable, 250);
  Open();
  EXPECT_EQ(Price(1), "250 <size=25><sprite=0>");
  PlayerPrefs::SetInt("GEMS", 249);
  Click(1);
  Frames(3);
  EXPECT_EQ(PlayerPrefs::GetInt("GEMS", 0), 249);
  EXPECT_FALSE(PlayerPrefs::HasKey("SKIN_1"));
  EXPECT_FALSE(PlayerPrefs::HasKey("SELECTED_SKIN"));
  EXPECT_EQ(updates, 0);
  PlayerPrefs::SetInt("GEMS", 250);
  Click(1);
  EXPECT_EQ(PlayerPrefs::GetInt("GEMS", -1), 0);
  EXPECT_EQ(PlayerPrefs::GetInt("SKIN_1", 0), 1);
  EXPECT_EQ(PlayerPrefs::GetInt("SELECTED_SKIN", 0), 1);
  EXPECT_EQ(updates, 1);
  Click(0);
  EXPECT_EQ(PlayerPrefs::GetInt("SELECTED_SKIN", -1), 0) << "item 0 is chosen without a key";
  EXPECT_EQ(updates, 2);
}

// The camera goes from positionA to positionB in a straight line by SCALE_LVL / 80, held at B
// above that. Level 40 is half way: y = 1 + 0.5 * 2 = 2 and z = 2 + 0.5 * 4 = 4; level 200 gives
// B.
TEST_F(GridShopTest, TheShopCameraSitsByTheScaleLevel) {
  Category("SKIN", {3});
  Transform* camera = GameObject::Create("ShopCamera")->GetTransform();
  shop->shopCamera.Reset(camera);
  shop->positionA = Vector3(0.0f, 1.0f, 2.0f);
  shop->positionB = Vector3(0.0f, 3.0f, 6.0f);
  struct Case {
    int level;
    Vector3 at;
  };
  for (const Case& c : std::vector<Case>{
           {-1, {0, 0, 0}}, {0, {0, 1, 2}}, {40, {0, 2, 4}}, {80, {0, 3, 6}}, {200, {0, 3, 6}}}) {
    SCOPED_TRACE(c.level);
    if (c.level < 0) {
      PlayerPrefs::DeleteKey("SCALE_LVL");
      shop->OpenShop();
      EXPECT_EQ(camera->LocalPosition(), shop->positionA) << "no level reads as 0";
      continue;
    }
    PlayerPrefs::SetInt("SCALE_LVL", c.level);
    shop->OpenShop();
    EXPECT_EQ(camera->LocalPosition(), c.at);
  }
}

// Thirty items make ten rows of 87, far taller than the 300 high view, so there is something to
// scroll. Item 1 is in the first row and gives 1, the top; item 28 is in the last and gives 0, the
// bottom.
TEST_F(GridShopTest, TheScrollSnapsToTheEndNearestTheChosenItem) {
  Category("SKIN", {30}, ItemUnlockType::buyable);
  auto* view =
      MakeRect(shop->GetTransform(), "View", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {300, 300}});
  shop->contentRect->SetParent(view, false);
  auto* scroll = view->GetGameObject()->AddComponent<ui::ScrollRect>();
  scroll->content.Reset(shop->contentRect.Get());
  scroll->horizontal = false;
  shop->scroller.Reset(scroll);
  struct Case {
    int chosen;
    float value;
  };
  for (const Case& c : std::vector<Case>{{1, 1.0f}, {28, 0.0f}}) {
    SCOPED_TRACE(c.chosen);
    PlayerPrefs::SetInt("SKIN_" + std::to_string(c.chosen), 1);
    PlayerPrefs::SetInt("SELECTED_SKIN", c.chosen);
    Open();
    Frames(1);
    EXPECT_NEAR(scroll->NormalizedPosition().y, c.value, 0.01f);
  }
}

// Group 0 has 4 items but one whole row, so its buttons are 0 to 2 and group 1's are 3 to 5.
// GetSelected takes the row width to skip the dropped item in the same way.
TEST_F(GridShopTest, TheTabShowsTheChosenItemCountedAsTheGridNumbersIt) {
  ShopItemsCategory& c = Category("SKIN", {4, 3});
  Open();
  PlayerPrefs::SetInt("SELECTED_SKIN", 3);
  c.GetSelected(shop->cellsPerRow);
  // Number 3 is group 1's first item (the fourth of group 0 has no button): icon 4, not icon 3.
  EXPECT_EQ(tabIcon->sprite, c.ItemsGroups[1].itemList[0].icon);
  // Six is one past the last number, 5; the icon set before is kept rather than cleared.
  PlayerPrefs::SetInt("SELECTED_SKIN", 6);
  c.GetSelected(shop->cellsPerRow);
  EXPECT_EQ(tabIcon->sprite, c.ItemsGroups[1].itemList[0].icon) << "past the last: unchanged";
}

// The limits are the pool sizes, 4 headers and 50 buttons. Five groups fail by count, and 3 groups
// of 18 need 54 buttons. Four groups of 13 hold 52 items but lay out 4 * 12 = 48, so they load.
TEST_F(GridShopTest, TooManyItemsOrGroupsAreLoadErrors) {
  testing_support::TempDir data;
  auto scene = [&](const std::string& name, int groups, int perGroup) {
    std::string list;
    for (int g = 0; g < groups; ++g) {
      std::string items;
      for (int i = 0; i < perGroup; ++i) items += std::string(i ? "," : "") + "{}";
      list += std::string(g ? "," : "") + R"({"groupName": "g", "itemList": [)" + items + "]}";
    }
    return data.Write(name,
                      R"({"name": "S", "objects": [{"name": "Shop", "components": [{"type": "ShopConstructor",
      "itemsCategories": [{"categoryName": "SKIN", "ItemsGroups": [)" +
                          list + "]}]}]}]}");
  };
  struct Case {
    const char* file;
    int groups, perGroup;
    const char* message;
  };
  for (const Case& c :
       std::vector<Case>{{"groups.json", 5, 3, "5 groups"}, {"items.json", 3, 18, "lays out 54 items"}}) {
    SCOPED_TRACE(c.file);
    try {
      SceneManager::LoadSceneFile(scene(c.file, c.groups, c.perGroup));
      ADD_FAILURE() << "loaded";
    } catch (const LoadError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.file), std::string::npos) << e.what();
    }
  }
  // 50 laid out, and a 4th group's incomplete row not counted, still load.
  EXPECT_NO_THROW(SceneManager::LoadSceneFile(scene("fits.json", 4, 13)));
}

}  // namespace
}  // namespace grid_shop_test
