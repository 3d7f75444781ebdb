// The gift box (the first unowned item of its list, gems otherwise, the open-again video) and the
// leaderboard's rows around the player with the name dialog.

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>

#include "customization/CostumizsationsShop.h"
#include "economy/GiftScreen.h"
#include "economy/LeaderboardView.h"
#include "platform/core/Random.h"
#include "tests/meta/MetaRoomFixture.h"

using namespace engine;
using game::GiftScreen;
using game::LeaderboardItemView;
using game::LeaderboardView;
using game::LocalProductType;

namespace {

// Builds a gift screen whose random draws come from a scripted queue, so each opening has a known
// outcome. A test stores what is owned, calls MakeGift, fills draws, then calls OpenGift and,
// where the holder matters, EndOfAnimation.
class GiftTest : public meta_test::MetaRoomTest {
 protected:
  GiftScreen* MakeGift() {
    GameObject* g = RoomObject("Gift");
    auto* screen = g->AddComponent<game::UIScreen>();
    screen->rewardedButtons.push_back(MakeButton(screen, 0));
    auto* gift = g->AddComponent<GiftScreen>();
    gift->myUiScreen.Reset(screen);
    // The second draw of a gem opening is an index into this list: 0 pays 40, 1 pays 60 and 2 pays
    // 80.
    for (int gems : {40, 60, 80}) gift->gemRewards.push_back(Reward(LocalProductType::Gems, 0, gems));
    // The order matters. The first unowned entry becomes the best reward, and its index decides
    // whether it goes out on any draw (0 and 1) or needs a high one (2).
    gift->skinsAndHatsRewards = {Reward(LocalProductType::Skin, 24), Reward(LocalProductType::Hat, 13),
                                 Reward(LocalProductType::Skin, 25)};
    Transform* t = g->GetTransform();
    gift->bestRewardImage.Reset(Add<ui::Image>(Rect(t, "BestHolder"), "Icon"));
    gift->rewardSpriteRenderer.Reset(Add<ui::Image>(t, "Item"));
    gift->gemsReward.Reset(Add<ui::Text>(t, "Gems"));
    gift->simpleButton.Reset(Rect(t, "Open")->GetGameObject());
    gift->rvButton.Reset(Rect(t, "OpenAgain")->GetGameObject());
    // Hands out the scripted numbers in order, and 0 once they run out. The check against n
    // catches a script that is out of step: a roll of 84 used as a gem index would fail it.
    gift->draw = [this](int n) {
      int v = draws.empty() ? 0 : draws.front();
      if (!draws.empty()) draws.pop_front();
      EXPECT_LT(v, n);
      return v;
    };
    // Waking the screen picks the best reward, so ownership prefs have to be stored before
    // MakeGift is called.
    g->SetActive(true);
    Frames(1);
    return gift;
  }
  GiftScreen::GiftReward Reward(LocalProductType type, int id, int gems = 0) {
    GiftScreen::GiftReward r;
    r.type = type;
    r.itemID = id;
    r.gemsAmount = gems;
    r.itemIcon = std::make_shared<ui::Sprite>();
    // The name joins id and gems, such as 24/0 for the first skin, so a test can tell which
    // reward's picture is shown.
    r.itemIcon->name = std::to_string(id) + "/" + std::to_string(gems);
    // A scale other than 1 lets a test see that the holder's icon takes over the item's own scale.
    r.itemScale = Vector3(0.8f, 0.8f, 1.0f);
    return r;
  }
  bool HolderShown(GiftScreen* g) {
    return g->bestRewardImage->GetTransform()->Parent()->GetGameObject()->ActiveSelf();
  }

  // The draws the opening takes, in order: r (0 to 99), then a gem reward's index.
  std::deque<int> draws;
};

TEST_F(GiftTest, TheFirstTwoItemsOfTheListAlwaysGoOutWhateverTheDraw) {
  GiftScreen* gift = MakeGift();
  EXPECT_EQ(gift->bestIndex, 0);
  EXPECT_TRUE(HolderShown(gift));
  EXPECT_EQ(gift->bestRewardImage->sprite->name, "24/0");
  EXPECT_EQ(gift->bestRewardImage->GetTransform()->LocalScale(), Vector3(0.8f, 0.8f, 1.0f));
  EXPECT_TRUE(gift->simpleButton->ActiveSelf());
  EXPECT_FALSE(gift->rvButton->ActiveSelf());

  // Zero is the lowest roll. It would mean gems for a later item, so the skin going out here shows
  // that index 0 ignores the roll.
  draws = {0};
  gift->OpenGift();
  EXPECT_EQ(PlayerPrefs::GetInt("SKIN_24", 0), 1);
  EXPECT_EQ(PlayerPrefs::GetInt("SELECTED_SKIN", 0), 24);
  EXPECT_EQ(PlayerPrefs::GetInt("SKIN_24_D", 0), 0) << "a skin gift sets no discovered flag";
  EXPECT_TRUE(gift->rewardSpriteRenderer->GetGameObject()->ActiveSelf());
  EXPECT_EQ(gift->rewardSpriteRenderer->sprite->name, "24/0");
  EXPECT_FALSE(gift->gemsReward->GetGameObject()->ActiveSelf());
  // Giving an item away clears bestReward, and it stays empty until GetBestReward looks for the
  // next one.
  EXPECT_FALSE(gift->bestReward.has_value());
  EXPECT_FALSE(gift->simpleButton->ActiveSelf());
  EXPECT_EQ(Gems(), 0);

  // The holder follows bestReward at this point: hidden here because the item went out, but still
  // shown after a gem opening, as the next test checks.
  gift->EndOfAnimation();
  EXPECT_FALSE(HolderShown(gift)) << "the item is gone from the box";
  EXPECT_TRUE(gift->myUiScreen->rewardedButtons[0].buttonRect->GetGameObject()->ActiveSelf());
  Frames(70);
  EXPECT_TRUE(Pulsing(gift->myUiScreen->rewardedButtons[0])) << "open again by video";

  // The open-again: the hat is now the best reward at index 1 and goes out on a low draw too.
  gift->GetBestReward();
  EXPECT_EQ(gift->bestIndex, 1);
  draws = {3};
  gift->OpenGift();
  EXPECT_EQ(PlayerPrefs::GetInt("HAT_13", 0), 1);
  // Hats get this second flag as well as the ownership key, unlike the skin above.
  EXPECT_EQ(PlayerPrefs::GetInt("HAT_13_D", 0), 1);
  EXPECT_EQ(PlayerPrefs::GetInt("SELECTED_HAT", 0), 13);
  EXPECT_EQ(PlayerPrefs::GetInt("SELECTED_SKIN", 0), 24) << "a hat leaves the skin worn";
}

TEST_F(GiftTest, PastTheFirstTwoTheItemNeedsADrawAboveEightyFour) {
  // Owning the first two entries moves the best reward to index 2, the first place where the roll
  // counts.
  PlayerPrefs::SetInt("SKIN_24", 1);
  PlayerPrefs::SetInt("HAT_13", 1);
  GiftScreen* gift = MakeGift();
  ASSERT_EQ(gift->bestIndex, 2);

  // 84 is the highest roll that still gives gems; the 1 then picks the 60. Rolls from 85 to 99
  // give the item, 15 in 100.
  draws = {84, 1};
  gift->OpenGift();
  EXPECT_EQ(PlayerPrefs::GetInt("SKIN_25", 0), 0) << "84 gives gems";
  EXPECT_EQ(Gems(), 60) << "the second gem reward";
  EXPECT_EQ(gift->gemsReward->text, "+60<space=0.2><size=2.3><sprite=0>");
  EXPECT_TRUE(gift->gemsReward->GetGameObject()->ActiveSelf());
  EXPECT_FALSE(gift->rewardSpriteRenderer->GetGameObject()->ActiveSelf());
  ASSERT_TRUE(gift->bestReward.has_value()) << "a gem opening leaves the best reward in place";
  EXPECT_EQ(gift->bestReward->itemID, 25);
  gift->EndOfAnimation();
  EXPECT_TRUE(HolderShown(gift));

  // One number is enough, because an opening that gives the item draws no gem index.
  draws = {85};
  gift->OpenGift();
  EXPECT_EQ(PlayerPrefs::GetInt("SKIN_25", 0), 1) << "85 gives the item";
  EXPECT_EQ(Gems(), 60);
}

TEST_F(GiftTest, WithEverythingOwnedEveryOpeningGivesGemsAndTheHolderStaysHidden) {
  for (const char* key : {"SKIN_24", "HAT_13", "SKIN_25"}) PlayerPrefs::SetInt(key, 1);
  PlayerPrefs::SetInt("SELECTED_SKIN", 2);
  GiftScreen* gift = MakeGift();
  EXPECT_EQ(gift->bestIndex, -1);
  EXPECT_FALSE(gift->bestReward.has_value());
  EXPECT_FALSE(HolderShown(gift));
  int expected = 0;
  // 0 and 85 are rolls that would release an item if one were left. The roll is taken even with
  // nothing to win: without it, the first number would be used as the gem index and the 80 would
  // not come out.
  for (int r : {99, 0, 85}) {
    draws = {r, 2};
    gift->OpenGift();
    expected += 80;
    EXPECT_EQ(Gems(), expected) << "r = " << r;
    gift->EndOfAnimation();
    EXPECT_FALSE(HolderShown(gift));
  }
  EXPECT_EQ(PlayerPrefs::GetInt("SELECTED_SKIN", 0), 2);
  // The counter includes openings that gave gems, not just those that gave items.
  EXPECT_EQ(gift->opened, 3);
}

TEST_F(GiftTest, TheRewardListsAreCheckedAtLoad) {
  // Describe fills in the component's field description, including a validator that returns an
  // empty string for a valid object and a message otherwise. It can be called directly, without
  // loading a scene.
  Fields<GiftScreen> fields;
  GiftScreen::Describe(fields);
  ASSERT_TRUE(fields.Validator());
  GiftScreen* sample = GameObject::Create("Sample")->AddComponent<GiftScreen>();
  EXPECT_NE(fields.Validator()(sample), "") << "no gem rewards";
  sample->gemRewards.push_back(Reward(LocalProductType::Gems, 0, 10));
  EXPECT_EQ(fields.Validator()(sample), "");
  // The gem list is already valid here, so the error must come from the gem entry among the skins
  // and hats.
  sample->skinsAndHatsRewards.push_back(Reward(LocalProductType::Gems, 0, 10));
  EXPECT_NE(fields.Validator()(sample), "") << "gems in the item list";
}

// ---------------------------------------------------------------- leaderboard

class LeaderboardTest : public testing_support::EngineTest {
 protected:
  // Builds a board with the given number of rival rows and the player's row last, all under one
  // content object, and wakes it once everything is wired.
  LeaderboardView* MakeBoard(int rivals) {
    GameObject* g = GameObject::Create("Leaderboard");
    g->SetActive(false);
    auto* board = g->AddComponent<LeaderboardView>();
    GameObject* content = GameObject::Create("Content");
    content->GetTransform()->SetParent(g->GetTransform(), false);
    board->contentTransform.Reset(content->GetTransform());
    for (int i = 0; i < rivals; ++i) Row(content, "Row" + std::to_string(i));
    // The player's row shares its parent with the rivals, so the board has to leave it out when it
    // collects npcItems.
    board->playerItem.Reset(Row(content, "Player"));
    // A range with equal ends fixes the player's rank at 120, which lets the tests name exact
    // ranks for the rows around it.
    board->playerRankRange = {120, 120};
    board->namesModel = std::make_shared<game::NamesModel>();
    board->namesModel->names = {"Mila"};
    GameObject* dialog = GameObject::Create("Dialog");
    dialog->GetTransform()->SetParent(g->GetTransform(), false);
    board->usernameDialog.Reset(dialog);
    auto* field = GameObject::Create("Field")->AddComponent<ui::InputField>();
    field->GetTransform()->SetParent(dialog->GetTransform(), false);
    board->usernameInput.Reset(field);
    // The board borrows the fixture's generator through a plain pointer. Its fixed seed makes the
    // chance drops in the scores repeatable.
    board->random = &gen;
    g->SetActive(true);
    Frames(1);
    return board;
  }
  LeaderboardItemView* Row(GameObject* content, const std::string& name) {
    GameObject* r = GameObject::Create(name);
    r->GetTransform()->SetParent(content->GetTransform(), false);
    auto* row = r->AddComponent<LeaderboardItemView>();
    for (const char* label : {"Name", "Rank", "Score"}) {
      GameObject* l = GameObject::Create(label);
      l->GetTransform()->SetParent(r->GetTransform(), false);
      auto* text = l->AddComponent<ui::Text>();
      // The first letter picks the field, so the three labels must keep different initials.
      if (label[0] == 'N') row->characterNameText.Reset(text);
      if (label[0] == 'R') row->characterRankText.Reset(text);
      if (label[0] == 'S') row->characterScoreText.Reset(text);
    }
    return row;
  }
  Random gen{3};
};

TEST_F(LeaderboardTest, SixRivalsSitAboveThePlayerAndTheRestBelowInFallingScores) {
  LeaderboardView* board = MakeBoard(12);
  ASSERT_EQ(board->npcItems.size(), 12u) << "the player's row is not a rival";
  EXPECT_FALSE(board->usernameDialog->ActiveSelf()) << "the dialog starts hidden";
  board->SetLeaderboardInPlace(500);
  EXPECT_EQ(board->playerItem->characterNameText->text, "YOU");
  EXPECT_EQ(board->playerItem->characterRankText->text, "120");
  EXPECT_EQ(board->playerItem->CharacterScore(), 500);
  // The six rows above take the ranks 114 to 119 and share one score, the player's 500 plus 1.
  for (int i = 0; i < 6; ++i) {
    const LeaderboardItemView* row = board->npcItems[static_cast<size_t>(i)].Get();
    EXPECT_EQ(row->CharacterRank(), 114 + i) << i;
    EXPECT_EQ(row->CharacterScore(), 501) << i;
    EXPECT_FALSE(row->characterNameText->text.empty());
  }
  // Starts at the score of the rows above, so a first step of 1 puts rank 121 at 500.
  int previous = 501;
  int drops = 0;
  for (int i = 6; i < 12; ++i) {
    const LeaderboardItemView* row = board->npcItems[static_cast<size_t>(i)].Get();
    EXPECT_EQ(row->CharacterRank(), 121 + (i - 6)) << "ranks go on below the player's own";
    const int step = previous - row->CharacterScore();
    if (i == 6) EXPECT_EQ(step, 1) << "the first below the player is one point lower";
    EXPECT_TRUE(step == 0 || step == 1) << i;
    drops += step;
    previous = row->CharacterScore();
  }
  // The first step always counts as one drop, leaving five rows to chance. More than one drop
  // means at least one of them fell, and fewer than six means at least one kept the score above
  // it.
  EXPECT_GT(drops, 1) << "later rows fall by chance, not never";
  EXPECT_LT(drops, 6) << "and not always";
}

TEST_F(LeaderboardTest, TheNameDialogShowsYouStoresTheNameAndShowsItAsPlainCappedText) {
  LeaderboardView* board = MakeBoard(3);
  board->Button_OpenUsernameDialog();
  EXPECT_TRUE(board->usernameDialog->ActiveSelf());
  EXPECT_EQ(board->usernameInput->GetText(), "YOU") << "an empty stored name shows YOU";
  board->Button_CloseUsernameDialog();
  EXPECT_FALSE(board->usernameDialog->ActiveSelf());
  // Closing without confirming must store nothing, not even the YOU shown in the field.
  EXPECT_FALSE(PlayerPrefs::HasKey("PLAYER_NAME"));

  board->Button_OpenUsernameDialog();
  board->usernameInput->SetText("<color=red>Ana</color>ThisIsFarTooLong");
  board->Button_ConfirmUsername();
  EXPECT_FALSE(board->usernameDialog->ActiveSelf());
  // The cap is 16 characters and markup counts towards it: the opening tag takes 11, Ana 3, and
  // the last two are the start of the closing tag.
  const std::string capped = "<color=red>Ana</";
  EXPECT_EQ(PlayerPrefs::GetString("PLAYER_NAME", ""), capped);
  EXPECT_EQ(board->playerItem->characterNameText->text, capped);
  EXPECT_FALSE(board->playerItem->characterNameText->supportRichText) << "the name is never read as markup";
  // Filling the board writes the player's row again, so the name must come from the stored value.
  board->SetLeaderboardInPlace(10);
  EXPECT_EQ(board->playerItem->characterNameText->text, capped) << "the stored name, not YOU";

  // Seventeen letters are cut to sixteen. Each takes two bytes in UTF-8, so a cap counted in bytes
  // would keep just eight.
  EXPECT_EQ(LeaderboardView::CapName("ÄÖÜäöüßÄÖÜäöüßÄÖÜ"), "ÄÖÜäöüßÄÖÜäöüßÄÖ") << "cut between letters";
  board->Button_OpenUsernameDialog();
  // Confirming an empty field clears the chosen name, and the row falls back to YOU.
  board->usernameInput->SetText("");
  board->Button_ConfirmUsername();
  EXPECT_EQ(board->playerItem->characterNameText->text, "YOU");
}

TEST_F(LeaderboardTest, ShowingAndHidingWorkTheGroupAndTheTrigger) {
  LeaderboardView* board = MakeBoard(0);
  // The group is added and wired after the board has woken, so showing and hiding must use the
  // field as it stands at the call.
  auto* group = board->GetGameObject()->AddComponent<ui::CanvasGroup>();
  board->canvasGroup.Reset(group);
  board->HideLeaderboard();
  EXPECT_FLOAT_EQ(group->alpha, 0.0f);
  board->DisplayLeaderboard();
  EXPECT_FLOAT_EQ(group->alpha, 1.0f);
  board->SetLeaderboardInPlace(7);  // no rivals: only the player's row
  EXPECT_EQ(board->playerItem->CharacterScore(), 7);
}

}  // namespace
