// The new-character offer's choice of skins (the premade steps and the random draw), trying an
// option on, and the video unlock, on a screen built in code.

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "app/Registry.h"
#include "core/GameManager.h"
#include "customization/ItemOfferScreen.h"
#include "platform/core/GameObject.h"
#include "platform/core/PlayerPrefs.h"
#include "platform/core/Project.h"
#include "platform/core/Random.h"
#include "platform/services/Services.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Image.h"
#include "services/Ads_Manager.h"
#include "services/RewardedVideoManager.h"
#include "tests/platform/ui/UiFixture.h"

using namespace engine;
using game::ItemOfferScreen;
using Offer = std::array<int, ItemOfferScreen::kOptions>;

namespace offer_screen_test {
namespace {

// Checks which skins the new-character offer shows and what happens when one is tried on or paid
// for by video. SetUp builds a screen with bare pictures, and the tests call its methods directly.
// Presets, candidates and the stored step go in through public fields and PlayerPrefs; results
// come back as a list of skin ids, with -1 for an empty option, or as saved keys. toBuyItem
// carries the worn skin from the display, through SetOfferSkinPreview, to ClaimRV, so a display
// has to come before a preview or a claim.
class OfferScreenTest : public ui_test::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    app::RegisterAllComponents();
    Project::SetDataRoot(testing_support::DataRoot());
    game::RewardedVideoManager::isRVAvailable = true;
    ServiceConfig videos;
    // Videos of 0.05 s finish within the few frames the unlock test runs.
    videos.rewardedVideoSeconds = 0.05f;
    Services::Configure(videos);
    game::Ads_Manager::Initialize();
    GameObject::Create("GameManager")->AddComponent<game::GameManager>();
    GameObject::Create("Videos")->AddComponent<game::RewardedVideoManager>();
    ui::Canvas* canvas = MakeCanvas("Canvas");
    offer = canvas->GetGameObject()->AddComponent<ItemOfferScreen>();
    for (int k = 0; k < ItemOfferScreen::kOptions; ++k) {
      // Each picture gets a control as its parent, because the screen hides an option through that
      // parent and OptionShown reads the parent's active flag.
      RectTransform* control = MakeRect(canvas->GetTransform(), "Option" + std::to_string(k), {});
      offer->optionsImages.emplace_back(
          MakeRect(control, "Picture", {})->GetGameObject()->AddComponent<ui::Image>());
    }
    offer->placeholder.Reset(MakeRect(canvas->GetTransform(), "Placeholder", {}));
  }
  void TearDown() override {
    // Tweens are stopped before the base fixture tears down, so none is still running on this
    // screen's objects.
    tween::KillAll();
    UiTest::TearDown();
  }
  static void Own(std::vector<int> ids) {
    for (int id : ids) PlayerPrefs::SetInt("SKIN_" + std::to_string(id), 1);
  }
  void Presets(std::vector<std::vector<int>> presets) {
    offer->OfferPresets.clear();
    for (auto& p : presets) offer->OfferPresets.push_back({p});
  }
  bool OptionShown(int k) const {
    return offer->optionsImages[static_cast<size_t>(k)]
        ->GetTransform()
        ->Parent()
        ->GetGameObject()
        ->ActiveSelf();
  }

  ItemOfferScreen* offer = nullptr;
};

TEST_F(OfferScreenTest, ThePremadeFlowWalksThePresetsFromTheStoredStep) {
  struct Case {
    const char* name;
    std::vector<std::vector<int>> presets;
    int steps;
    std::vector<int> owned;
    Offer expected;
  };
  // The walk starts at step modulo preset count, 5 % 3 = 2, and takes unowned skins in order until
  // the options are full. In the second case preset 2 gives 9, preset 0 is owned, and preset 1
  // gives 4 and 5. Presets are not revisited, so leftover options stay -1, and a skin listed twice
  // is not filtered out.
  const std::vector<Case> cases = {
      {"step 5 of 3 presets starts at preset 2", {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}, 5, {}, {7, 8, 9}},
      {"then visits 0 and 1", {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}, 5, {7, 8, 1, 2, 3}, {9, 4, 5}},
      {"only two unowned", {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}, 5, {1, 2, 3, 4, 6, 7, 8}, {9, 5, -1}},
      {"a skin in two presets fills two options", {{1, 2}, {2, 3}}, 0, {}, {1, 2, 2}},
      {"each preset visited once", {{1}, {2}}, 1, {}, {2, 1, -1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PlayerPrefs::DeleteAll();
    Presets(c.presets);
    Own(c.owned);
    PlayerPrefs::SetInt("OFFER_STEPS", c.steps);
    EXPECT_EQ(offer->ChooseSkins(), c.expected);
    // The counter goes up by one a call and is stored without wrapping: 5 becomes 6, not 0.
    EXPECT_EQ(PlayerPrefs::GetInt("OFFER_STEPS", 0), c.steps + 1);
  }
}

TEST_F(OfferScreenTest, NoPresetsOrEverySkinOwnedShowsNoOffer) {
  for (bool presets : {false, true}) {
    SCOPED_TRACE(presets ? "every skin owned" : "no presets");
    PlayerPrefs::DeleteAll();
    Presets(presets ? std::vector<std::vector<int>>{{1, 2}} : std::vector<std::vector<int>>{});
    Own({1, 2});
    offer->toBuyItem = -1;
    offer->Engage();
    EXPECT_EQ(offer->characterOffers, (Offer{-1, -1, -1}));
    EXPECT_EQ(offer->toBuyItem, -1) << "nothing is put on";
    // The step moves on once there are presets to walk, even if they yield no skin; with an empty
    // list it stays at 0.
    EXPECT_EQ(PlayerPrefs::GetInt("OFFER_STEPS", 0), presets ? 1 : 0);
  }
}

TEST_F(OfferScreenTest, TheRandomFlowDrawsUnownedCandidatesWithoutRepeats) {
  offer->isPremadFlow = false;
  offer->progressionRewardsControl = {3, 4, 5, 6};
  Own({4});
  for (uint64_t seed : {2u, 9u}) {
    // Two generators with one seed: the first replays the expected draws, the second goes into
    // ChooseSkins, so the number and order of draws must match too.
    Random expected(seed), drawn(seed);
    std::vector<int> left = {3, 5, 6};
    Offer want{};
    for (int& w : want) {
      // The upper bound is exclusive, so k is a valid index. Erasing the drawn skin shrinks the
      // range from 3 to 2 to 1 and rules out repeats.
      int k = expected.Range(0, static_cast<int>(left.size()));
      w = left[static_cast<size_t>(k)];
      left.erase(left.begin() + k);
    }
    EXPECT_EQ(offer->ChooseSkins(drawn), want) << seed;
  }
  Own({3, 5});
  Random once(1);
  EXPECT_EQ(offer->ChooseSkins(once), (Offer{6, -1, -1})) << "one candidate left";
}

TEST_F(OfferScreenTest, TheFirstOptionIsWornEmptyOnesHiddenAndTryingTheWornOneDoesNothing) {
  offer->DisplayCharacterOfferB({7, 9, -1});
  EXPECT_EQ(offer->toBuyItem, 7);
  EXPECT_TRUE(OptionShown(0));
  EXPECT_TRUE(OptionShown(1));
  EXPECT_FALSE(OptionShown(2));
  // The placeholder is moved away from every option first; otherwise a needless move back to
  // option 0 could go unnoticed.
  offer->placeholder->SetPosition({5.0f, 5.0f, 0.0f});
  offer->SetOfferSkinPreview(0);
  EXPECT_EQ(offer->placeholder->Position(), Vector3(5.0f, 5.0f, 0.0f)) << "the worn option: nothing moves";
  offer->SetOfferSkinPreview(1);
  EXPECT_EQ(offer->toBuyItem, 9);
  EXPECT_EQ(offer->placeholder->Position(), offer->optionsImages[1]->GetTransform()->Position());
  offer->SetOfferSkinPreview(2);
  EXPECT_EQ(offer->toBuyItem, 9) << "an empty option is not tried on";
}

TEST_F(OfferScreenTest, AVideoUnlocksTheWornSkinAndAnUnpaidOneNothing) {
  offer->DisplayCharacterOfferB({7, 9, 11});
  offer->SetOfferSkinPreview(2);
  // A video that opens and closes without its reward.
  ServiceConfig failing;
  failing.rewardedVideoSeconds = 0.05f;
  failing.ads = AdsMode::Fail;
  Services::Configure(failing);
  offer->ClaimRV();
  Frames(12);
  EXPECT_FALSE(PlayerPrefs::HasKey("SKIN_11"));
  EXPECT_FALSE(PlayerPrefs::HasKey("SELECTED_SKIN"));
  ServiceConfig paying;
  paying.rewardedVideoSeconds = 0.05f;
  Services::Configure(paying);
  // The services have just been configured anew, so the ads are initialized again and given two
  // frames before the second claim.
  game::Ads_Manager::Initialize();
  Frames(2);
  offer->ClaimRV();
  Frames(30);
  EXPECT_EQ(PlayerPrefs::GetInt("SKIN_11", 0), 1);
  EXPECT_EQ(PlayerPrefs::GetInt("SKIN_11_D", 0), 1);
  EXPECT_EQ(PlayerPrefs::GetInt("SELECTED_SKIN", 0), 11);
  // Skin 7 was worn first but replaced by 11 in the preview, so the reward must follow the worn
  // skin and not the first option.
  EXPECT_FALSE(PlayerPrefs::HasKey("SKIN_7"));
}

TEST_F(OfferScreenTest, TheNextSkinsToUnlockAreThoseOfTheFirstPresetWithOneNotOwned) {
  Presets({{1, 2}, {3, 4}, {5}});
  Own({3, 4, 5});
  // Presets 1 and 2 are fully owned, so the search comes round to preset 0.
  EXPECT_EQ(offer->GetNextSkinToUnlock(1), (std::vector<int>{1, 2})) << "wrapping past the last";
  Own({1, 2});
  EXPECT_TRUE(offer->GetNextSkinToUnlock(0).empty());
}

}  // namespace
}  // namespace offer_screen_test
