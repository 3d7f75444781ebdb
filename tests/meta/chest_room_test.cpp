// The chest room: the deal of nine rewards to nine boxes, the keys, the more-keys refill, the room
// closing after the ninth box, the reward kinds and the best reward once its skins are owned.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "customization/CustomizationManager.h"
#include "economy/ChestRoomController.h"
#include "platform/core/Random.h"
#include "tests/ui/UiGameFixture.h"

using namespace engine;
using game::ChestRoomController;
using game::ScreenType;
using Reward = ChestRoomController::MultiDimensionalRewards;
using Kind = ChestRoomController::RewardEnum;

namespace {

// The ids serve as indexes into the thirty icons MakeRoom builds, so they must stay below 30. The
// tests also spell them out in keys and icon names such as SKIN_21 and skin21, which have to
// change along with them.
constexpr int kSkinA = 21;
constexpr int kSkinB = 22;
// Gems of the boxes 0 to 7 (0: nothing); the ninth reward is the best one.
constexpr std::array<int, 8> kGems{10, 0, 30, 40, 0, 60, 70, 80};

// SetUp builds the hub but leaves waking it to MakeRoom, so a test can store its prefs first. The
// usual order is prefs, MakeRoom, Enter, then taps by box number. A reward's place in
// LootboxRewards is not its box number; BoxOf translates between the two.
class ChestRoomTest : public ui_game_test::UiGameTest {
 protected:
  void SetUp() override {
    UiGameTest::SetUp();
    // The tests compare absolute gem totals, so the balance has to start at a known zero.
    PlayerPrefs::SetInt("GEMS", 0);
    Build();
    // The chest room's screen offers the more-keys video as its button 0.
    game::UIScreen* screen = Screen(ScreenType::ChestRoom);
    screen->rewardedButtons.push_back(MakeButton(screen, 0));
    // The generator belongs to the class and not to a room, so it can be seeded before a room
    // exists. The fixed seed keeps the deal repeatable.
    ChestRoomController::Generator().Seed(7);
  }

  // Wires a full room of eight plain rewards, the best reward and nine slots, then wakes the room
  // and the hub. Ownership prefs that should count from the start go in before this call.
  ChestRoomController* MakeRoom() {
    Transform* parent = Screen(ScreenType::ChestRoom)->GetTransform();
    GameObject* g = Rect(parent, "Room")->GetGameObject();
    // The room sleeps while its fields are filled in, so nothing that runs on activation meets a
    // half-wired room.
    g->SetActive(false);
    auto* room = g->AddComponent<ChestRoomController>();
    for (int i = 0; i < 8; ++i) {
      Reward r;
      // A zero in kGems makes an empty reward: entry 1 becomes None, while entry 2 becomes Money
      // worth 30.
      r.rewardType = kGems[static_cast<size_t>(i)] ? Kind::Money : Kind::None;
      r.rewardAmount = kGems[static_cast<size_t>(i)];
      r.icon = Icon("reward" + std::to_string(i));
      room->LootboxRewards.push_back(r);
    }
    Reward best;
    // This entry lands at index 8, after the eight plain ones, and the tests address it there. Its
    // rewardAmount is left unset because the room fills in a skin id when one is still to be won.
    best.rewardType = Kind::BestReward;
    best.icon = Icon("previous best");
    room->LootboxRewards.push_back(best);
    for (int i = 0; i < 9; ++i) {
      Transform* slot = Rect(g->GetTransform(), "Slot" + std::to_string(i));
      // The container must be created before the marker, because Marker() takes the slot's child
      // 1.
      room->lootboxContainers.emplace_back(Rect(slot, "Container"));
      Rect(slot, "Marker")->GetGameObject()->SetActive(false);
    }
    room->lootboxPrefab = "templates/meta/lootbox.json";
    room->keyCountText.Reset(Add<ui::Text>(g->GetTransform(), "KeyCount"));
    room->BestRewards = {kSkinA, kSkinB};
    Transform* holder = Rect(g->GetTransform(), "BestHolder");
    // The icon gets a holder of its own because the tests check whether the icon's parent is shown
    // or hidden.
    room->bestRewardIcon.Reset(Add<ui::Image>(holder, "Icon"));
    // 250 matches none of the amounts in kGems, so a balance of 250 after a single tap points to
    // the fallback.
    room->bestRewardFallbackGems = 250;
    room->bestRewardFallbackIcon = Icon("fallback gems");
    // Skin icons by id, so the best reward's picture can be told apart.
    looks = GameObject::Create("Looks")->AddComponent<game::CustomizationManager>();
    looks->skinsPresets.resize(30);
    for (int id = 0; id < 30; ++id)
      looks->skinsPresets[static_cast<size_t>(id)].skinIcon = Icon("skin" + std::to_string(id));
    room->customizationManager.Reset(looks);
    g->SetActive(true);
    Activate();
    return room;
  }

  std::shared_ptr<ui::Sprite> Icon(const std::string& name) {
    auto s = std::make_shared<ui::Sprite>();
    s->name = name;
    return s;
  }
  // Climbs from the container to its slot and takes the second child, the marker made beside the
  // container.
  GameObject* Marker(ChestRoomController* room, int i) {
    return room->lootboxContainers[static_cast<size_t>(i)]->Parent()->GetChild(1)->GetGameObject();
  }
  // The box that holds reward `entry` in this visit.
  int BoxOf(ChestRoomController* room, int entry) {
    // The deal writes lootboxId, so this gives a dealt box only after Enter.
    return room->LootboxRewards[static_cast<size_t>(entry)].lootboxId;
  }
  int Gems() { return PlayerPrefs::GetInt("GEMS", 0); }
  const game::RewardedButton& MoreKeys() { return Screen(ScreenType::ChestRoom)->rewardedButtons[0]; }
  // Shows the screen, then deals. A test has to call this before it taps boxes or asks where a
  // reward lies.
  void Enter(ChestRoomController* room) {
    ui->SetScreen(ScreenType::ChestRoom);
    room->InitializeGame();
    Frames(1);
  }

  game::CustomizationManager* looks = nullptr;
};

// Counts how often each value lands in each position over many shuffles, then checks the shortest
// lists and that a seed repeats its result.
TEST(ChestRoomShuffle, EveryPositionTakesEveryValueEvenlyAndShortListsStayWhole) {
  // With a fixed seed the counts come out the same on each run, so the statistical bounds below
  // cannot fail now and then by chance.
  Random gen(12345);
  constexpr int kRuns = 9000;
  int counts[9][9] = {};
  for (int run = 0; run < kRuns; ++run) {
    std::vector<int> list{0, 1, 2, 3, 4, 5, 6, 7, 8};
    ChestRoomController::Shuffle(list, gen);
    std::set<int> seen(list.begin(), list.end());
    // A value lost from the list would leave fewer than nine distinct ones. The assertion stops
    // the test before such a list enters the counts.
    ASSERT_EQ(seen.size(), 9u) << "a shuffle is a permutation";
    for (int p = 0; p < 9; ++p) ++counts[p][list[static_cast<size_t>(p)]];
  }
  // 1000 expected per cell; a swap with the whole list (not only the rest) leaves cells off by
  // more than 15 % at this length.
  for (int p = 0; p < 9; ++p)
    for (int v = 0; v < 9; ++v) {
      // 9000 runs over nine values give 1000 per cell with a standard deviation of about 30, so
      // the margin of 120 is roughly four deviations wide.
      EXPECT_GT(counts[p][v], 880) << "position " << p << " value " << v;
      EXPECT_LT(counts[p][v], 1120) << "position " << p << " value " << v;
    }
  // The elements are all 5, so any order compares equal. What is checked is that lists of zero,
  // one and two elements keep their length and contents.
  for (size_t n : {0u, 1u, 2u}) {
    std::vector<int> list(n, 5);
    ChestRoomController::Shuffle(list, gen);
    EXPECT_EQ(list, std::vector<int>(n, 5));
  }
  std::vector<int> a{0, 1, 2, 3, 4, 5, 6, 7, 8}, b = a;
  // Two generators are needed because a shuffle advances the one it is given; a second shuffle
  // from the same generator would start from a different state.
  Random first(99), second(99);
  ChestRoomController::Shuffle(a, first);
  ChestRoomController::Shuffle(b, second);
  EXPECT_EQ(a, b) << "the same seed deals the same";
}

TEST_F(ChestRoomTest, AVisitDealsEveryRewardToItsOwnBoxAndSpawnsTheBoxes) {
  ChestRoomController* room = MakeRoom();
  Enter(room);
  std::set<int> boxes;
  for (const Reward& r : room->LootboxRewards) boxes.insert(r.lootboxId);
  // Nine rewards yielding nine different ids means that no box is dealt twice and none stays
  // empty.
  EXPECT_EQ(boxes, (std::set<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
  for (int i = 0; i < 9; ++i) {
    ASSERT_NE(room->Box(i), nullptr) << i;
    EXPECT_EQ(room->Box(i)->GetTransform()->Parent(), room->lootboxContainers[static_cast<size_t>(i)].Get());
    // RewardInBox goes from box to reward, the reverse of the lootboxId stored in the reward, so
    // the two must agree for each box.
    EXPECT_EQ(room->RewardInBox(i)->lootboxId, i);
  }
  EXPECT_EQ(room->keyCount, 3);
  EXPECT_EQ(room->keyCountText->text, "3");
  const Reward& best = room->LootboxRewards[8];
  // For the best reward, rewardAmount carries a skin id and not an amount of gems.
  EXPECT_EQ(best.rewardAmount, kSkinA) << "the first listed skin not owned";
  EXPECT_EQ(best.icon->name, "skin21");
  EXPECT_EQ(room->bestRewardIcon->sprite->name, "skin21");
  EXPECT_TRUE(room->bestRewardIcon->GetTransform()->Parent()->GetGameObject()->ActiveSelf());
}

TEST_F(ChestRoomTest, TapsOnAnOpenBoxWithoutKeysOrOutOfRangeDoNothing) {
  ChestRoomController* room = MakeRoom();
  Enter(room);
  const int money = BoxOf(room, 0);  // 10 gems
  room->LootboxSelected(money);
  EXPECT_EQ(room->keyCount, 2);
  EXPECT_EQ(Gems(), 10);
  room->LootboxSelected(money);
  EXPECT_EQ(room->keyCount, 2) << "an open box takes no key";
  EXPECT_EQ(Gems(), 10) << "an open box pays once";
  // One below the range, one past its end and one far beyond: each must be turned away without
  // using a key.
  for (int index : {-1, 9, 1000}) room->LootboxSelected(index);
  EXPECT_EQ(room->keyCount, 2);
  EXPECT_EQ(room->openedLootboxCount, 1);

  std::vector<int> closed;
  // Which box was opened above depends on the deal, so the closed ones are collected here. Two of
  // the three keys are left: closed[0] and closed[1] use them up, and closed[2] is tapped with
  // none.
  for (int i = 0; i < 9; ++i)
    if (!room->LootboxRewards[static_cast<size_t>(i)].opened) closed.push_back(i);
  room->LootboxSelected(closed[0]);
  room->LootboxSelected(closed[1]);
  ASSERT_EQ(room->keyCount, 0);
  // The total is read and not written out, since what the two boxes paid depends on the deal.
  const int gems = Gems();
  room->LootboxSelected(closed[2]);
  EXPECT_EQ(room->openedLootboxCount, 3) << "no key, no opening";
  EXPECT_FALSE(room->LootboxRewards[static_cast<size_t>(closed[2])].opened);
  EXPECT_EQ(Gems(), gems);
  EXPECT_FALSE(Marker(room, closed[2])->ActiveSelf());
}

TEST_F(ChestRoomTest, ThreeBoxesOfferTheMoreKeysVideoWhichRefillsThreeKeys) {
  ChestRoomController* room = MakeRoom();
  Enter(room);
  // The button is hidden by a scale of zero and not by deactivating its object, so the tests look
  // at LocalScale.
  EXPECT_EQ(MoreKeys().buttonRect->LocalScale(), Vector3(0.0f)) << "hidden until the keys run out";
  for (int i = 0; i < 3; ++i) room->LootboxSelected(i);
  EXPECT_EQ(room->keyCount, 0);
  EXPECT_EQ(room->keyCountText->text, "0");
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(Marker(room, i)->ActiveSelf());
  Frames(60);
  EXPECT_EQ(MoreKeys().buttonRect->LocalScale(), Vector3(1.0f)) << "the video is offered";
  EXPECT_TRUE(Pulsing(MoreKeys()));
  EXPECT_TRUE(Shown(ScreenType::ChestRoom)) << "six boxes are still closed";

  // Called directly, in place of watching the video. One call brings three keys, not one.
  room->AddKey();
  EXPECT_EQ(room->keyCount, 3);
  EXPECT_EQ(room->keyCountText->text, "3");
  EXPECT_FALSE(Pulsing(MoreKeys())) << "the video button stops";
  EXPECT_EQ(MoreKeys().buttonRect->LocalScale(), Vector3(0.0f));
  // The refilled keys must really open boxes: three opened before, four after this tap.
  room->LootboxSelected(3);
  EXPECT_EQ(room->openedLootboxCount, 4);
}

TEST_F(ChestRoomTest, TheNinthBoxClosesTheRoomTwoSecondsLaterWithoutAVideo) {
  ChestRoomController* room = MakeRoom();
  Enter(room);
  // The keys run out before box 3 and again before box 6, so the loop refills twice and the ninth
  // box takes the last key. The room then stands at zero keys, yet must not offer the video.
  for (int i = 0; i < 9; ++i) {
    if (room->keyCount == 0) {
      Frames(70);  // the offer pops in while the video plays
      room->AddKey();
    }
    room->LootboxSelected(i);
  }
  EXPECT_EQ(room->openedLootboxCount, 9);
  // Checked before any frame passes, because closing the room empties this list.
  EXPECT_EQ(room->selectedRewardIds.size(), 9u);
  Frames(60);
  EXPECT_EQ(MoreKeys().buttonRect->LocalScale(), Vector3(0.0f)) << "no video after the ninth box";
  EXPECT_TRUE(Shown(ScreenType::ChestRoom)) << "1 s after the last box";
  // Together with the 60 frames above this makes 130, a little over two seconds at 60 frames per
  // second, so the delayed close has run.
  Frames(70);
  EXPECT_TRUE(Shown(ScreenType::Win)) << "closed after 2 s, to the results";
  EXPECT_FALSE(Shown(ScreenType::ChestRoom));
  EXPECT_TRUE(room->selectedRewardIds.empty());
  for (int i = 0; i < 9; ++i) {
    EXPECT_FALSE(Marker(room, i)->ActiveSelf()) << i;
    EXPECT_EQ(room->lootboxContainers[static_cast<size_t>(i)]->ChildCount(), 0) << "the box is gone";
  }
}

TEST_F(ChestRoomTest, EachKindOfRewardPaysItsOwnWay) {
  ChestRoomController* room = MakeRoom();
  Enter(room);
  // A different skin is worn beforehand, so that finding 21 later shows that winning the skin also
  // puts it on.
  PlayerPrefs::SetInt("SELECTED_SKIN", 3);

  const int money = BoxOf(room, 2);  // 30 gems
  room->LootboxSelected(money);
  EXPECT_EQ(Gems(), 30);
  EXPECT_EQ(ui->diamoundText->text, "30") << "the counter follows";
  EXPECT_EQ(room->Box(money)->rewardText->text, "30");
  EXPECT_TRUE(room->Box(money)->rewardText->GetGameObject()->ActiveSelf());
  EXPECT_EQ(room->Box(money)->rewardImage->sprite->name, "reward2");

  const int nothing = BoxOf(room, 1);
  room->LootboxSelected(nothing);
  // The balance still holds the 30 from the box before: an empty reward adds nothing.
  EXPECT_EQ(Gems(), 30);
  EXPECT_EQ(room->Box(nothing)->rewardImage->sprite->name, "reward1");
  EXPECT_FALSE(room->Box(nothing)->rewardText->GetGameObject()->ActiveSelf());

  const int best = BoxOf(room, 8);
  room->LootboxSelected(best);
  EXPECT_EQ(PlayerPrefs::GetInt("SKIN_21", 0), 1);
  EXPECT_EQ(PlayerPrefs::GetInt("SELECTED_SKIN", 0), kSkinA);
  EXPECT_EQ(Gems(), 30);
  EXPECT_FALSE(room->Box(best)->rewardText->GetGameObject()->ActiveSelf());
  EXPECT_EQ(room->Box(best)->rewardImage->sprite->name, "skin21");
  EXPECT_FLOAT_EQ(room->Box(best)->rewardImage->GetTransform()->LocalPosition().x, 105.0f);
  // The list records reward entries in the order they were won, not box numbers: the gems of entry
  // 2, the empty entry 1, then the best reward, 8.
  EXPECT_EQ(room->selectedRewardIds, (std::vector<int>{2, 1, 8}));

  // The next visit offers the next skin of the list.
  room->ClearGame();
  // Skin 21 was stored as owned by the win above, so the new deal passes over it and settles on
  // 22.
  room->InitializeGame();
  EXPECT_EQ(room->LootboxRewards[8].rewardAmount, kSkinB);
}

TEST_F(ChestRoomTest, WithEveryBestSkinOwnedTheHolderHidesAndTheBestBoxPaysGems) {
  // Both listed skins are owned before the room is made, so the deal finds nothing to offer.
  PlayerPrefs::SetInt("SKIN_21", 1);
  PlayerPrefs::SetInt("SKIN_22", 1);
  PlayerPrefs::SetInt("SELECTED_SKIN", 4);
  ChestRoomController* room = MakeRoom();
  Enter(room);
  EXPECT_FALSE(room->HasBestReward());
  EXPECT_FALSE(room->bestRewardIcon->GetTransform()->Parent()->GetGameObject()->ActiveSelf());
  EXPECT_EQ(room->LootboxRewards[8].icon->name, "previous best") << "reward 8 keeps its contents";

  const int best = BoxOf(room, 8);
  room->LootboxSelected(best);
  EXPECT_EQ(Gems(), 250);
  EXPECT_EQ(PlayerPrefs::GetInt("SELECTED_SKIN", 0), 4) << "the skin worn stays";
  // MakeRoom sets no id on entry 8 and the deal did not fill one in. Treating the entry as a skin
  // would write SKIN_0.
  EXPECT_EQ(PlayerPrefs::GetInt("SKIN_0", 0), 0) << "reward 8's stale id grants nothing";
  EXPECT_EQ(room->Box(best)->rewardText->text, "250");
  EXPECT_EQ(room->Box(best)->rewardImage->sprite->name, "fallback gems");
}

// Ownership is checked again when the box opens, not just when it is dealt. The dealt skin 21 is
// owned by then, so the box pays the 250 fallback gems, even though skin 22 is still free.
TEST_F(ChestRoomTest, ASkinWonElsewhereDuringTheVisitIsNotGrantedAgain) {
  ChestRoomController* room = MakeRoom();
  Enter(room);
  PlayerPrefs::SetInt("SELECTED_SKIN", 5);
  PlayerPrefs::SetInt("SKIN_21", 1);  // bought in the shop meanwhile, say
  room->LootboxSelected(BoxOf(room, 8));
  EXPECT_EQ(PlayerPrefs::GetInt("SELECTED_SKIN", 0), 5);
  EXPECT_EQ(Gems(), 250);
}

TEST_F(ChestRoomTest, TheRoomHandleIsTheFirstRoomAndReadsNullOnceItIsGone) {
  ChestRoomController* room = MakeRoom();
  EXPECT_EQ(ChestRoomController::ins(), room);
  auto* later = GameObject::Create("Later")->AddComponent<ChestRoomController>();
  EXPECT_EQ(ChestRoomController::ins(), room) << "a later room does not replace the first";
  EXPECT_TRUE(later->GetGameObject()->ActiveSelf()) << "and is not destroyed either";
  Destroy(room->GetGameObject());
  // Destruction has taken effect once a frame has run, so the handle is read after it.
  Frames(1);
  EXPECT_EQ(ChestRoomController::ins(), nullptr) << "no dangling room after a reload";
  ui->CloseChestRoom();  // a close without a room still shows the results
  EXPECT_TRUE(Shown(ScreenType::Win));
  // The handle goes to the next room that is created. The room named Later is still alive but does
  // not move up into the empty place.
  auto* fresh = GameObject::Create("Fresh")->AddComponent<ChestRoomController>();
  EXPECT_EQ(ChestRoomController::ins(), fresh);
}

TEST_F(ChestRoomTest, TheGateOpensWithThreeKeysAndEmptiesThem) {
  // KEYS_COUNT holds the keys that open the gate. It is separate from the room's own keyCount,
  // which starts at three on each visit.
  PlayerPrefs::SetInt("KEYS_COUNT", 2);
  Activate();
  EXPECT_FALSE(ui->canOpenChestRoom());
  ui->AddKey(Vector3(0.0f));
  EXPECT_TRUE(ui->canOpenChestRoom());
  ui->EnableChestRoom();
  EXPECT_TRUE(Shown(ScreenType::ChestRoom));
  // The default of -1 tells a stored zero from a key that was removed.
  EXPECT_EQ(PlayerPrefs::GetInt("KEYS_COUNT", -1), 0);
  EXPECT_FALSE(ui->canOpenChestRoom());
}

}  // namespace
