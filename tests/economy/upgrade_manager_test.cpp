// The upgrades of the menu: prices from the store's levels, paying with gems, the video offer in
// place of a price the gems do not cover, free levels from videos, caps, and the labels.

#include "economy/UpgradeManager.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "core/GameManager.h"
#include "economy/GameBalance.h"
#include "platform/core/GameObject.h"
#include "platform/core/PlayerPrefs.h"
#include "platform/services/Services.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "runners/CharacterManager.h"
#include "services/Ads_Manager.h"
#include "services/RewardedVideoManager.h"
#include "tests/platform/ui/UiFixture.h"

using namespace engine;
using game::GameManager;
using game::REWARD_TYPE;
using game::Upgrade;
using game::UpgradeManager;
using game::UpgradeType;

namespace {

// One button's objects, laid out as the menu has them: the price label and the bubble under one
// holder, the level label under another, the video offer beside them.
struct ButtonParts {
  ui::Text* level = nullptr;
  ui::Text* price = nullptr;
  GameObject* bubble = nullptr;
  GameObject* video = nullptr;
};

class UpgradeManagerTest : public ui_test::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    game::Ads_Manager::lastRequested = REWARD_TYPE::none;
    game::RewardedVideoManager::isRVAvailable = true;
    // Short stand-in videos, watched to the end.
    ServiceConfig videos;
    videos.rewardedVideoSeconds = 0.05f;
    Services::Configure(videos);
    game::Ads_Manager::Initialize();
    gm = GameObject::Create("GameManager")->AddComponent<GameManager>();
    player = GameObject::Create("Runner")->AddComponent<game::CharacterManager>();
    gm->characterManager.Reset(player);
    GameObject::Create("Videos")->AddComponent<game::RewardedVideoManager>();
    canvas = MakeCanvas("Canvas");
    manager = GameObject::Create("Upgrades")->AddComponent<UpgradeManager>();
    gm->UpgradeManager.Reset(manager);
    Add("SCALE", UpgradeType::upgrade_scale);
    Add("SPEED", UpgradeType::upgrade_speed);
    Add("FORCE", UpgradeType::upgrade_force);
    Add("SCORE", UpgradeType::upgrade_scale).isScore = true;
  }
  void TearDown() override {
    game::Ads_Manager::lastRequested = REWARD_TYPE::none;
    UiTest::TearDown();
  }

  Upgrade& Add(const std::string& id, UpgradeType type, int maxLevel = 0) {
    ButtonParts b;
    Transform* button = MakeRect(canvas->GetTransform(), "Button_" + id, {});
    Transform* levelHolder = MakeRect(button, "LevelHolder", {});
    b.level = MakeRect(levelHolder, "Level", {})->GetGameObject()->AddComponent<ui::Text>();
    Transform* priceHolder = MakeRect(button, "PriceHolder", {});
    b.price = MakeRect(priceHolder, "Price", {})->GetGameObject()->AddComponent<ui::Text>();
    RectTransform* bubble = MakeRect(priceHolder, "Bubble", {.position = {40, 30}});
    bubble->GetGameObject()->AddComponent<ui::Image>();
    b.bubble = bubble->GetGameObject();
    b.video = MakeRect(button, "Video", {})->GetGameObject();
    Upgrade u;
    u.upgradeID = id;
    u.myType = type;
    u.maxLevel = maxLevel;
    u.levelText.Reset(b.level);
    u.priceText.Reset(b.price);
    u.rvGUI.Reset(b.video);
    parts.push_back(b);
    manager->upgrades.push_back(u);
    return manager->upgrades.back();
  }
  static void Gems(int n) { PlayerPrefs::SetInt("GEMS", n); }
  static int Stored(const std::string& key) { return PlayerPrefs::GetInt(key, 1); }
  // Offered: the video in place of the price, no bubble.
  void ExpectVideoOffer(size_t i, bool offered) {
    SCOPED_TRACE(manager->upgrades[i].upgradeID);
    EXPECT_EQ(parts[i].video->ActiveSelf(), offered);
    EXPECT_EQ(parts[i].price->GetGameObject()->ActiveSelf(), !offered);
    if (offered) EXPECT_FALSE(parts[i].bubble->ActiveSelf());
  }

  GameManager* gm = nullptr;
  game::CharacterManager* player = nullptr;
  ui::Canvas* canvas = nullptr;
  UpgradeManager* manager = nullptr;
  std::vector<ButtonParts> parts;
};

TEST_F(UpgradeManagerTest, AFreshInstallShowsLevelOneAndTheFirstPricesInTheExactLabels) {
  Gems(1000);
  Frames(1);
  struct Case {
    const char* level;
    int price;
    const char* priceLabel;
  };
  const Case cases[] = {{"技能等级 1", 54, "54<sprite=0>"},
                        {"技能等级 1", 53, "53<sprite=0>"},
                        {"技能等级 1", 105, "105<sprite=0>"},
                        {"<size=12>INCOME</size> \n LVL 1", 54, "54<sprite=0>"}};
  for (size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(manager->upgrades[i].upgradeID);
    EXPECT_EQ(manager->upgrades[i].level, 1);
    EXPECT_EQ(manager->upgrades[i].currentPrice, cases[i].price);
    EXPECT_EQ(parts[i].level->text, cases[i].level);
    EXPECT_EQ(parts[i].price->text, cases[i].priceLabel);
    ExpectVideoOffer(i, false);
    EXPECT_TRUE(parts[i].bubble->ActiveSelf());
    EXPECT_TRUE(tween::IsTweening("str_" + manager->upgrades[i].upgradeID)) << "the bubble bobs";
  }
  EXPECT_EQ(manager->scaleLevel, 1);
  EXPECT_EQ(manager->scoreMultiplierLevel, 1);
}

TEST_F(UpgradeManagerTest, TheFontDrawsEveryCharacterOfTheLabels) {
  std::shared_ptr<ui::Font> font = ui::Font::Default();
  ASSERT_TRUE(font);
  for (char32_t c : std::u32string(U"技能等级 INCOMELVLMAXED0123456789"))
    EXPECT_TRUE(font->HasGlyph(c)) << "U+" << std::hex << static_cast<uint32_t>(c);
}

// Paying needs the whole price: with exactly the price the level is bought and the purse is
// empty; one gem fewer asks for the upgrade's video and keeps the gems.
TEST_F(UpgradeManagerTest, ExactGemsPayAndOneGemShortAsksForTheVideoInstead) {
  struct Case {
    int index;
    const char* key;
    int price;
    REWARD_TYPE placement;
  };
  const Case cases[] = {{0, "SCALE_LVL", 54, REWARD_TYPE::Upgrade_Scale},
                        {1, "SPEED_LVL", 53, REWARD_TYPE::Upgrade_Speed},
                        {2, "FORCE_LVL", 105, REWARD_TYPE::Upgrade_Scale},  // force has no placement
                        {3, "SCORE_LVL", 54, REWARD_TYPE::Upgrade_Stars}};
  Frames(1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    game::RewardedVideoManager::isRVAvailable = false;  // asked for, never paid
    Gems(c.price - 1);
    manager->OnRestart();
    ExpectVideoOffer(static_cast<size_t>(c.index), true);
    manager->BuyUpgrade(c.index);
    EXPECT_EQ(game::Ads_Manager::lastRequested, c.placement);
    EXPECT_EQ(GameManager::Gems(), c.price - 1) << "nothing spent";
    EXPECT_EQ(Stored(c.key), 1);

    game::Ads_Manager::lastRequested = REWARD_TYPE::none;
    Gems(c.price);
    manager->OnRestart();
    ExpectVideoOffer(static_cast<size_t>(c.index), false);
    manager->BuyUpgrade(c.index);
    EXPECT_EQ(GameManager::Gems(), 0);
    EXPECT_EQ(Stored(c.key), 2);
    EXPECT_EQ(manager->upgrades[static_cast<size_t>(c.index)].level, 2);
    EXPECT_EQ(game::Ads_Manager::lastRequested, REWARD_TYPE::none) << "a paid level asks for no video";
    ExpectVideoOffer(static_cast<size_t>(c.index), true);  // 0 gems cannot pay the next level
  }
}

// The video that the tap asked for pays its own upgrade a level, for free, a frame later.
TEST_F(UpgradeManagerTest, AWatchedVideoRaisesTheUpgradeThatAskedForIt) {
  Gems(10);
  Frames(1);
  for (int index : {1, 2, 3}) {
    SCOPED_TRACE(index);
    manager->BuyUpgrade(index);
    Frames(12);
    for (int i = 0; i < 4; ++i)
      EXPECT_EQ(manager->upgrades[static_cast<size_t>(i)].level, i <= index && i > 0 ? 2 : 1)
          << manager->upgrades[static_cast<size_t>(i)].upgradeID;
    EXPECT_EQ(GameManager::Gems(), 10);
  }
}

TEST_F(UpgradeManagerTest, ForcedLevelsAreFreeEvenWhenTheGemsWouldPay) {
  Gems(1000);
  Frames(1);
  manager->BuyUpgrade(UpgradeType::upgrade_speed, true, 1);
  manager->BuyUpgrade(UpgradeType::upgrade_speed, true, 1);
  EXPECT_EQ(GameManager::Gems(), 1000);
  EXPECT_EQ(Stored("SPEED_LVL"), 3);
  EXPECT_EQ(manager->speedLevel, 3);
  EXPECT_EQ(parts[1].level->text, "技能等级 3");
  EXPECT_EQ(parts[1].price->text,
            std::to_string(game::GameBalance::UpgradePrice(UpgradeType::upgrade_speed, 3)) + "<sprite=0>");
  EXPECT_EQ(game::Ads_Manager::lastRequested, REWARD_TYPE::none);
}

TEST_F(UpgradeManagerTest, ACapShowsMaxedHidesTheBubbleAndIgnoresTaps) {
  Add("CAPPED", UpgradeType::upgrade_speed, 5);
  PlayerPrefs::SetInt("CAPPED_LVL", 4);
  Gems(1000);
  Frames(1);
  manager->BuyUpgrade(4);
  EXPECT_EQ(Stored("CAPPED_LVL"), 5);
  EXPECT_EQ(parts[4].price->text, "MAXED");
  EXPECT_FALSE(parts[4].bubble->ActiveSelf());
  EXPECT_FALSE(tween::IsTweening("str_CAPPED"));
  int gems = GameManager::Gems();
  manager->BuyUpgrade(4);
  manager->BuyUpgrade(UpgradeType::upgrade_speed, true, 1);  // the speed upgrade, not the capped one
  EXPECT_EQ(Stored("CAPPED_LVL"), 5);
  EXPECT_EQ(GameManager::Gems(), gems);

  // Poor and capped: no video is offered that could not be paid out.
  Gems(0);
  manager->OnRestart();
  ExpectVideoOffer(4, false);
  EXPECT_EQ(parts[4].price->text, "MAXED");
  manager->BuyUpgrade(4);
  EXPECT_EQ(game::Ads_Manager::lastRequested, REWARD_TYPE::none);

  // No cap: the level keeps rising.
  PlayerPrefs::SetInt("SCALE_LVL", 50);
  manager->Start();
  manager->BuyUpgrade(UpgradeType::upgrade_scale, true, 1);
  EXPECT_EQ(Stored("SCALE_LVL"), 51);
  EXPECT_NE(parts[0].price->text, "MAXED");
}

// The UI reset runs Start at every soft reset: the labels refresh, the restart subscription stays one.
TEST_F(UpgradeManagerTest, StartTwiceSubscribesToTheRestartOnce) {
  Gems(1000);
  Frames(1);
  size_t before = gm->onRestartEvent.ListenerCount();
  PlayerPrefs::SetInt("FORCE_LVL", 10);
  manager->Start();
  manager->Start();
  EXPECT_EQ(gm->onRestartEvent.ListenerCount(), before);
  EXPECT_EQ(parts[2].price->text, "348<sprite=0>");
  Gems(0);
  gm->onRestartEvent.Invoke();
  for (size_t i = 0; i < 4; ++i) ExpectVideoOffer(i, true);
}

TEST_F(UpgradeManagerTest, AnUnknownKindIsNeverAffordableAndAsksForNoVideo) {
  Add("ODD", static_cast<UpgradeType>(7));
  Gems(INT_MAX);
  Frames(1);
  EXPECT_EQ(manager->upgrades[4].currentPrice, 1000000000);
  EXPECT_EQ(parts[4].price->text, "1000000000<sprite=0>");
  Gems(999999999);
  manager->BuyUpgrade(4);
  EXPECT_EQ(GameManager::Gems(), 999999999);
  EXPECT_EQ(Stored("ODD_LVL"), 1);
  EXPECT_EQ(game::Ads_Manager::lastRequested, REWARD_TYPE::none) << "no placement serves it";
}

// A damaged store may hold any number: levels read 1..10000, so no price leaves the int range and
// the ceiling is a cap even for an upgrade without one.
TEST_F(UpgradeManagerTest, StoredLevelsAreClampedWhereRead) {
  struct Case {
    int stored, level;
  };
  for (Case c : {Case{INT_MIN, 1}, Case{-7, 1}, Case{0, 1}, Case{9999, 9999}, Case{10000, 10000},
                 Case{INT_MAX, 10000}}) {
    SCOPED_TRACE(c.stored);
    PlayerPrefs::SetInt("FORCE_LVL", c.stored);
    PlayerPrefs::SetInt("SCALE_LVL", c.stored);
    manager->Start();
    EXPECT_EQ(manager->forceLevel, c.level);
    EXPECT_EQ(manager->scaleLevel, c.level);
    const Upgrade& force = manager->upgrades[2];
    EXPECT_EQ(force.level, c.level);
    EXPECT_EQ(force.currentPrice, game::GameBalance::UpgradePrice(UpgradeType::upgrade_force, c.level));
    EXPECT_GT(force.currentPrice, 0);
    EXPECT_LT(force.currentPrice, INT_MAX);
  }
  // In single precision, as every price: 10001 x 10001 + 50 is the float 100020048.
  EXPECT_EQ(manager->upgrades[0].currentPrice, 100020048);
  EXPECT_EQ(parts[2].price->text, "MAXED");
  Gems(INT_MAX);
  manager->BuyUpgrade(2);
  EXPECT_EQ(GameManager::Gems(), INT_MAX);
  EXPECT_EQ(manager->forceLevel, 10000);
}

TEST_F(UpgradeManagerTest, TheBubbleBobsAndReturnsToItsPlaceWhenTheOfferTakesOver) {
  Gems(1000);
  Vector3 rest = parts[0].bubble->GetTransform()->LocalPosition();
  Frames(61);
  EXPECT_GT(parts[0].bubble->GetTransform()->LocalPosition().y, rest.y + 0.1f) << "it bobs";
  Gems(0);
  manager->OnRestart();
  EXPECT_FALSE(tween::IsTweening("str_SCALE"));
  EXPECT_EQ(parts[0].bubble->GetTransform()->LocalPosition(), rest);
  EXPECT_FALSE(parts[0].bubble->ActiveSelf());
}

TEST_F(UpgradeManagerTest, AScalePurchaseResizesTheFigureAtOnce) {
  Gems(1000);
  Frames(1);
  float before = player->GetTransform()->LocalScale().x;
  manager->BuyUpgrade(0);
  EXPECT_NEAR(player->GetTransform()->LocalScale().x - before, 0.15f / 99.0f, 1e-5f);
}

TEST_F(UpgradeManagerTest, AnIndexOutsideTheListIsIgnored) {
  Gems(1000);
  Frames(1);
  manager->BuyUpgrade(-1);
  manager->BuyUpgrade(4);
  EXPECT_EQ(GameManager::Gems(), 1000);
  EXPECT_EQ(game::Ads_Manager::lastRequested, REWARD_TYPE::none);
}

}  // namespace
