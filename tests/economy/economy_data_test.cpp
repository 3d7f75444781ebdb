// The shipped game scene's economy content: the upgrade records point into their buttons, which
// can buy, and the hammer counter with its burst is wired to the currency manager.

#include <gtest/gtest.h>

#include <string>

#include "app/Registry.h"
#include "core/GameManager.h"
#include "economy/CurrencyManager.h"
#include "economy/UpgradeManager.h"
#include "platform/core/PlayerPrefs.h"
#include "platform/core/SceneManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIParticleImage.h"
#include "tests/support/TestSupport.h"

using namespace engine;
using game::Upgrade;
using game::UpgradeType;

namespace {

// Tests the scene as authored instead of building objects by hand, so a missing reference or a
// wrong order in the scene's data fails here. The gems are stored before the load because the
// labels and video offers are worked out from them during the first frames.
class EconomyDataTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    app::RegisterAllComponents();
    PlayerPrefs::SetInt("GEMS", 60);
    ASSERT_NE(SceneManager::LoadScene(1), nullptr);
    Frames(2);
  }
};

// Order matters because buttons refer to upgrades by their position in the list, and the two
// scale-type entries differ only in their id and isScore.
TEST_F(EconomyDataTest, TheUpgradesAreListedInKindOrderWithTheirLabelsBubblesAndOffers) {
  ASSERT_TRUE(game::GameManager::agent);
  game::UpgradeManager* manager = game::GameManager::agent->UpgradeManager.Get();
  ASSERT_NE(manager, nullptr);
  EXPECT_EQ(manager, game::UpgradeManager::agent.Get());
  struct Expected {
    const char* id;
    UpgradeType type;
    bool isScore;
    const char* price;
  };
  // 60 gems cover scale (54), speed (53) and income (54), not force (105).
  const Expected expected[] = {{"SCALE", UpgradeType::upgrade_scale, false, "54<sprite=0>"},
                               {"SPEED", UpgradeType::upgrade_speed, false, "53<sprite=0>"},
                               {"FORCE", UpgradeType::upgrade_force, false, "105<sprite=0>"},
                               {"SCORE", UpgradeType::upgrade_scale, true, "54<sprite=0>"}};
  // Stops the test on a size mismatch, since the loop below indexes four entries.
  ASSERT_EQ(manager->upgrades.size(), 4u);
  for (size_t i = 0; i < 4; ++i) {
    const Upgrade& u = manager->upgrades[i];
    SCOPED_TRACE(u.upgradeID);
    EXPECT_EQ(u.upgradeID, expected[i].id);
    EXPECT_EQ(u.myType, expected[i].type);
    EXPECT_EQ(u.isScore, expected[i].isScore);
    // These references are dereferenced below, so an unset one ends the test here instead of
    // crashing it.
    ASSERT_TRUE(u.levelText && u.priceText && u.rvGUI);
    EXPECT_EQ(u.priceText->text, expected[i].price);
    ASSERT_TRUE(u.priceText->spriteAsset);
    ASSERT_FALSE(u.priceText->spriteAsset->sprites.empty());
    EXPECT_EQ(u.priceText->spriteAsset->sprites[0]->name, "gem") << "sprite 0 is the gem icon";
    // The bubble has no field in the upgrade record; it is found by its position under the price
    // label's parent.
    Transform* holder = u.priceText->GetTransform()->Parent();
    ASSERT_GE(holder->ChildCount(), 2) << "the bubble is the price holder's second child";
    // Index 2 is FORCE, whose price of 105 is more than the 60 gems. It should show the video
    // offer and hide the bubble, and the other three the reverse.
    bool offer = i == 2;
    EXPECT_EQ(u.rvGUI->ActiveSelf(), offer);
    EXPECT_EQ(holder->GetChild(1)->GetGameObject()->ActiveSelf(), !offer);
  }

  // Each button buys its own upgrade.
  auto* speedButton = manager->upgrades[1].levelText->GetComponentInParent<ui::Button>();
  ASSERT_NE(speedButton, nullptr);
  // Goes through the button's own click wiring rather than calling the manager, so a button wired
  // to the wrong upgrade is caught by the stored levels.
  speedButton->Invoke();
  EXPECT_EQ(PlayerPrefs::GetInt("SPEED_LVL", 1), 2);
  // 60 gems less the speed price of 53.
  EXPECT_EQ(PlayerPrefs::GetInt("GEMS", 0), 7);
  // An upgrade without a stored level reads as 1 through the default, so this shows that scale was
  // not bought as well.
  EXPECT_EQ(PlayerPrefs::GetInt("SCALE_LVL", 1), 1);
}

TEST_F(EconomyDataTest, TheHammerCounterAndItsBurstAreWired) {
  game::CurrencyManager* currency = game::CurrencyManager::agent.Get();
  ASSERT_NE(currency, nullptr);
  ASSERT_TRUE(currency->hammerCounter);
  // The label is filled during the two frames run in SetUp, with no hammers stored.
  EXPECT_EQ(currency->hammerCounter->text, "0");
  ui::UIParticleImage* burst = currency->hammersBurstParticles.Get();
  ASSERT_NE(burst, nullptr);
  EXPECT_TRUE(burst->sprite);
  EXPECT_TRUE(burst->target);
  EXPECT_FALSE(burst->playOnEnable) << "it plays only when hammers are earned";
}

}  // namespace
