// The raid of a fallen castle's island on an island built in code: five marks on the ground under
// a camera, the shipped hole template (its shovel animation's events drive the holes), the loot
// shares and their sum, the two video digs, the taps that must do nothing, the tutorial hand of
// the first raid only, and the load error of an island with fewer than five marks.

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>

#include "app/Registry.h"
#include "core/GameManager.h"
#include "economy/CurrencyManager.h"
#include "economy/GameBalance.h"
#include "finishes/IslandLoot.h"
#include "finishes/LootHole.h"
#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/PlayerPrefs.h"
#include "platform/core/Project.h"
#include "platform/core/SceneManager.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "prefs/PlayerPrefsUtility.h"
#include "services/Ads_Manager.h"
#include "tests/services/FakePublisher.h"

namespace {

using engine::GameObject;
using engine::Vector3;
using game::GameManager;
using game::IslandLoot;
using game::LootHole;

// Three marks go to the shovels and the last two to the video digs, so one full raid uses up all
// five marks and all five displays.
constexpr int kMarks = 5;
constexpr const char* kTemplate = "templates/loot_shovel.json";
// Five strikes of 0.8 s, the shovel's shrink and the display's one-second count, with room.
constexpr float kDigSeconds = 6.5f;

// Builds the whole island in code and wires every reference that a scene file would otherwise
// supply. The tests then act through Activate, DigAt, the two Collect calls, Deactivate and
// OnReset, and read the component's fields directly. The inherited sdk plays the part of the ad
// publisher, so a test decides whether a video was watched.
class IslandLootTest : public services_testing::FakePublisherTest {
 protected:
  void SetUp() override {
    FakePublisherTest::SetUp();
    app::RegisterAllComponents();
    game::Ads_Manager::ResetLevelGuards();
    game::Ads_Manager::Initialize();
    // The loot and the hammers live in static state that outlasts one test. Both start at zero
    // because the tests compare them with exact sums.
    GameManager::raidLootAmount = 0;
    game::CurrencyManager::SetHammerCount(0);

    gm = GameObject::Create("GameManager")->AddComponent<GameManager>();
    GameObject* eye = GameObject::Create("Camera");
    // Twenty units up, twenty back and pitched 45 degrees down, the camera looks straight at the
    // origin, where the middle mark stands, with the others spread evenly to both sides.
    eye->GetTransform()->SetPosition(Vector3(0.0f, 20.0f, -20.0f));
    eye->GetTransform()->SetRotation(engine::Quat::Euler(45.0f, 0.0f, 0.0f));
    camera = eye->AddComponent<engine::Camera>();
    gm->mainCamera = camera;

    GameObject* island = GameObject::Create("Island");
    // The island stays inactive until every reference below is set, and is switched on only at the
    // end, so the component never runs half wired.
    island->SetActive(false);
    loot = island->AddComponent<IslandLoot>();
    GameObject* root = GameObject::Create("LootPoints");
    root->GetTransform()->SetParent(island->GetTransform(), false);
    root->SetActive(false);
    loot->lootPointsROOT = root;
    for (int i = 0; i < kMarks; ++i) {
      GameObject* mark = GameObject::Create("Mark" + std::to_string(i));
      mark->layer = engine::LayerMask::NameToLayer("Interactable");
      mark->GetTransform()->SetParent(root->GetTransform(), false);
      // The marks stand at x = -8, -4, 0, 4 and 8.
      mark->GetTransform()->SetPosition(Vector3(-8.0f + 4.0f * static_cast<float>(i), 0.0f, 0.0f));
      mark->GetTransform()->SetLocalScale(Vector3(0.35f));
      // Scaled by 0.35, the box is 8 x 0.35 = 2.8 units wide. With marks 4 units apart that leaves
      // a gap of 1.2, so a tap on one mark's centre cannot land on its neighbour.
      mark->AddComponent<engine::BoxCollider>()->SetSize(Vector3(8.0f, 1.0f, 8.0f));
      loot->lootPoints.emplace_back(mark->GetTransform());
      loot->rewardsDisplays.emplace_back(Label("Display" + std::to_string(i)));
      loot->rewardsDisplays.back()->GetGameObject()->SetActive(false);
    }
    loot->lootShovel = kTemplate;
    loot->shovelCounter = Label("Shovels");
    loot->noThanksButton = Hidden("NoThanks");
    loot->tutorial = Hidden("Hand");
    loot->rv1 = Hidden("GemDig");
    loot->rv2 = Hidden("HammerDig");
    loot->rt1 = Label("GemDigText");
    loot->rt2 = Label("HammerDigText");
    // The component draws from the fixture's own generator through a pointer. Its fixed seed makes
    // the shares, the hammer offer and the hand's choices repeat from run to run.
    loot->random = &dice;
    island->SetActive(true);
    Frames(1);
  }

  engine::ui::Text* Label(const std::string& name) {
    GameObject* g = GameObject::Create(name);
    g->AddComponent<engine::RectTransform>();
    return g->AddComponent<engine::ui::Text>();
  }
  GameObject* Hidden(const std::string& name) {
    GameObject* g = GameObject::Create(name);
    g->AddComponent<engine::RectTransform>();
    g->SetActive(false);
    return g;
  }

  engine::Transform* Mark(int i) { return loot->lootPoints[static_cast<size_t>(i)].Get(); }
  Vector3 ScreenOf(int i) { return camera->WorldToScreenPoint(Mark(i)->Position()); }
  // Taps the pixel that the mark's centre projects to, so the camera and the collider are
  // exercised as well. The result tells whether a hole was started.
  bool Tap(int i) { return loot->DigAt(ScreenOf(i)); }
  // The slot counts digs, not marks: the first hole of a raid reports on display 0 whichever mark
  // was tapped.
  std::string Display(int slot) { return loot->rewardsDisplays[static_cast<size_t>(slot)]->text; }
  // A null or destroyed reference counts as not shown. Only the object's own switch is read, not
  // those of its parents.
  bool Shown(const engine::Ref<GameObject>& g) { return g && g->ActiveSelf(); }
  // The added half rounds to the nearest frame, so a product just under a whole number, as 1.4 x
  // 60 may be in floating point, still gives 84 frames and not 83.
  void Seconds(float s) { Frames(static_cast<int>(s * 60.0f + 0.5f)); }

  // The first raid's hand, out of the way of the cases that are not about it.
  void SkipTutorial() { engine::PlayerPrefs::SetInt("FIRST_TIME_LOOT", 1); }

  GameManager* gm = nullptr;
  engine::Camera* camera = nullptr;
  IslandLoot* loot = nullptr;
  engine::Random dice{7};
};

// Two cuts a and b fall in 1..n-2. The shares are the smaller cut, the distance between the cuts,
// and what lies beyond the larger. For n = 5, cuts at 1 and 3 give 1, 2 and 2.
TEST(SplitIntoThree, RefusesBelowThreeAndOtherwiseSumsToTheNumberWithTheEndSharesNeverEmpty) {
  engine::Random dice(3);
  for (int n : {2, 1, 0, -5}) {
    SCOPED_TRACE(n);
    try {
      IslandLoot::SplitIntoThree(n, dice);
      // Reached only when nothing was thrown. An exception of another type is not caught here and
      // fails the test too.
      ADD_FAILURE() << "a split of " << n << " was accepted";
    } catch (const std::invalid_argument& e) {
      EXPECT_STREQ(e.what(), "Number must be at least 3 to be split into three parts.");
    }
  }
  for (uint64_t seed = 1; seed <= 20; ++seed) {
    engine::Random d(seed);
    // With n = 3 both cuts can only be 1, so the result is 1, 0, 2 whatever the seed.
    EXPECT_EQ(IslandLoot::SplitIntoThree(3, d), (std::array<int, 3>{1, 0, 2})) << "seed " << seed;
  }
  for (int n : {4, 5, 7, 300, 1000}) {
    std::set<int> firsts;
    bool middleEmpty = false;
    for (uint64_t seed = 1; seed <= 200; ++seed) {
      engine::Random d(seed);
      auto s = IslandLoot::SplitIntoThree(n, d);
      SCOPED_TRACE(testing::Message() << "n " << n << " seed " << seed);
      ASSERT_EQ(s[0] + s[1] + s[2], n);
      EXPECT_GE(s[0], 1) << "min(a, b) is at least 1";
      EXPECT_GE(s[1], 0);
      EXPECT_GE(s[2], 2) << "n - max(a, b) is at least 2";
      firsts.insert(s[0]);
      middleEmpty |= s[1] == 0;
    }
    // The cuts reach both ends of 1..n-2: the first share takes more than one value for n > 3,
    // and two equal cuts leave the middle share empty.
    EXPECT_GT(firsts.size(), 1u) << n;
    // Equal cuts come up about once in n-2 draws: one in five for n = 7, so 200 seeds are ample.
    // For n = 300 it is one in 298, which 200 seeds may well miss, so the large numbers are left
    // out.
    if (n <= 7) EXPECT_TRUE(middleEmpty) << n;
  }
}

// Of 501 the buried part is 200.4, rounded to 200, which leaves 301. Of 1999 it is 799.6, rounded
// to 800, which leaves 1199.
TEST(IslandLootShares, FortyPercentStaysBuriedRoundedHalfToEven) {
  struct Case {
    int target, dug;
  } cases[] = {{500, 300}, {501, 301}, {1999, 1199}, {2001, 1201}, {1250, 750}};
  for (const auto& c : cases) EXPECT_EQ(IslandLoot::DugShareOf(c.target), c.dug) << c.target;
}

TEST_F(IslandLootTest, ThreeDigsRevealTheirSharesInDigOrderAndTheTotalIsInTheLootAtTheThirdDig) {
  SkipTutorial();
  loot->Activate();
  const int dug = IslandLoot::DugShareOf(game::GameBalance::GetRewardForRaid(GameManager::CastlLevel()));
  ASSERT_EQ(dug, 300) << "castle level 0 raids 500";
  // A copy taken before the first dig, so that the later checks do not depend on what digging does
  // to the component's array.
  const auto shares = loot->lootGemAmounts;
  ASSERT_EQ(shares[0] + shares[1] + shares[2], dug);
  EXPECT_TRUE(loot->lootPointsROOT->ActiveSelf());

  for (int i = 0; i < 3; ++i) {
    EXPECT_FALSE(Shown(loot->noThanksButton)) << "the no-thanks waits for the last shovel";
    ASSERT_TRUE(Tap(i)) << i;
    EXPECT_FALSE(Mark(i)->GetGameObject()->ActiveSelf());
    EXPECT_EQ(loot->shovelCounter->text, std::to_string(2 - i));
    Frames(1);
  }
  // The last hole is still being dug, and its gems are already in the level's reward.
  EXPECT_EQ(GameManager::raidLootAmount, dug);
  EXPECT_TRUE(Shown(loot->noThanksButton));
  ASSERT_EQ(loot->holes.size(), 3u);
  // Fewer than five strikes shows that the total was credited at the tap and did not wait for the
  // shovel's animation.
  EXPECT_LT(loot->holes[2]->currentHits, 5);
  EXPECT_FALSE(loot->rewardsDisplays[2]->GetGameObject()->ActiveSelf()) << "shown when its hole is dug";

  Seconds(kDigSeconds);
  const char* gem = " <size=22><sprite=0>";
  // The shares are handed out from the back: the index is the number of shovels left after the
  // dig, so the first dig pays shares[2], the second shares[1] and the third shares[0].
  EXPECT_EQ(Display(0), "+" + std::to_string(shares[2]) + gem);
  EXPECT_EQ(Display(1), "+" + std::to_string(shares[1]) + gem);
  EXPECT_EQ(Display(2), "+" + std::to_string(shares[0]) + gem);
  for (int slot = 0; slot < 3; ++slot) {
    EXPECT_TRUE(loot->rewardsDisplays[slot]->GetGameObject()->ActiveSelf());
    EXPECT_FLOAT_EQ(loot->rewardsDisplays[slot]->GetTransform()->LocalScale().x, 1.0f);
  }
  EXPECT_FALSE(loot->rewardsDisplays[3]->GetGameObject()->ActiveSelf());
  EXPECT_EQ(GameManager::raidLootAmount, dug) << "the displays count; they add nothing more";
  for (auto& hole : loot->holes) {
    ASSERT_TRUE(hole);
    EXPECT_EQ(hole->currentHits, 5);
    EXPECT_FLOAT_EQ(hole->holeMesh->LocalScale().x, 1.0f);
    EXPECT_FLOAT_EQ(hole->shovel->LocalScale().x, 0.0f);
    // The animator's events drive the strikes, so a finished hole must have it switched off.
    EXPECT_FALSE(hole->GetGameObject()->GetComponent<engine::Animator>()->Enabled());
  }
}

TEST_F(IslandLootTest, TapsOutsideTheMarksOnDugMarksOrWithoutAShovelDigNothing) {
  SkipTutorial();
  EXPECT_FALSE(Tap(0)) << "no raid yet";
  loot->Activate();
  EXPECT_FALSE(loot->DigAt(Vector3(2.0f, 2.0f, 0.0f))) << "the corner of the screen is sky";
  ASSERT_TRUE(Tap(0));
  Frames(1);
  // Two shovels are still left here, so the refusal comes from the mark and not from the count.
  EXPECT_FALSE(Tap(0)) << "a dug mark is hidden";
  EXPECT_EQ(loot->shovelCount, 2);
  ASSERT_TRUE(Tap(1));
  ASSERT_TRUE(Tap(2));
  const int loot3 = GameManager::raidLootAmount;
  // Mark 3 is still visible and undug, so this time only the missing shovels can refuse the tap.
  EXPECT_FALSE(Tap(3)) << "the shovels are spent";
  EXPECT_EQ(loot->shovelCount, 0);
  EXPECT_EQ(loot->holes.size(), 3u);
  EXPECT_EQ(GameManager::raidLootAmount, loot3);
}

TEST_F(IslandLootTest, TheSpentShovelsOfferTheTwoMarksLeftForVideosEachTakenOnce) {
  SkipTutorial();
  loot->Activate();
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(Tap(i));
  const int dug = GameManager::raidLootAmount;
  // The fall already advanced the castle level: the gem offer is worth the next castle's raid.
  game::PlayerPrefsUtility::SetEncryptedInt("CASTLE_LEVEL", 3);
  Frames(1);
  ASSERT_TRUE(Shown(loot->rv1));
  ASSERT_TRUE(Shown(loot->rv2));
  EXPECT_EQ(loot->rp1.Get(), Mark(3)) << "the first mark left gets the gem offer";
  EXPECT_EQ(loot->rp2.Get(), Mark(4)) << "the second gets the hammers";
  EXPECT_GE(loot->r2, 100);
  EXPECT_LE(loot->r2, 499);
  EXPECT_EQ(loot->rt2->text, "+" + std::to_string(loot->r2) + " <sprite=2>");
  // Shown before the store changed: the offer read the castle level of its own moment.
  EXPECT_EQ(loot->r1, game::GameBalance::GetRewardForRaid(0));

  // This only asks for the video; the dig and its gems wait for the publisher's answer, which Play
  // gives below.
  loot->CollectR1();
  ASSERT_EQ(sdk->shown, std::vector<std::string>{"MoreLoot"});
  EXPECT_EQ(GameManager::raidLootAmount, dug) << "nothing before the video's reward";
  sdk->Play(true);
  Frames(1);
  // The offer is paid in full, with no part left buried: 300 from the shovels plus 500 makes 800.
  EXPECT_EQ(GameManager::raidLootAmount, dug + loot->r1);
  EXPECT_FALSE(Mark(3)->GetGameObject()->ActiveSelf());
  EXPECT_FALSE(Shown(loot->rv1));
  EXPECT_EQ(loot->holes.size(), 4u);
  EXPECT_EQ(loot->shovelCount, -1) << "the offered digs count below zero";
  loot->CollectR1();
  EXPECT_EQ(sdk->shown.size(), 1u) << "the gem dig was taken";

  loot->CollectR2();
  sdk->Play(true);
  Frames(1);
  // Hammers go straight to the player's count, which SetUp put at zero, so the count equals the
  // offer exactly.
  EXPECT_EQ(game::CurrencyManager::HammerCount(), loot->r2);
  EXPECT_EQ(GameManager::raidLootAmount, dug + loot->r1) << "hammers are not gems";
  EXPECT_EQ(loot->holes.size(), 5u);
  EXPECT_EQ(loot->shovelCounter->text, "0") << "the counter shows no shovels, not a debt";

  Seconds(kDigSeconds);
  EXPECT_EQ(Display(3), "+" + std::to_string(loot->r1) + " <size=22><sprite=0>");
  EXPECT_EQ(Display(4), "+" + std::to_string(loot->r2) + " <size=22><sprite=2>");
  EXPECT_TRUE(loot->holes[4]->isHammer);
}

TEST_F(IslandLootTest, AVideoNotWatchedToItsRewardDigsNothing) {
  SkipTutorial();
  loot->Activate();
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(Tap(i));
  const int dug = GameManager::raidLootAmount;
  loot->CollectR1();
  sdk->Play(false);
  Frames(1);
  EXPECT_EQ(GameManager::raidLootAmount, dug);
  EXPECT_TRUE(Mark(3)->GetGameObject()->ActiveSelf());
  EXPECT_TRUE(Shown(loot->rv1));
  EXPECT_EQ(loot->holes.size(), 3u);
}

TEST_F(IslandLootTest, TheResetClearsTheIslandForTheNextRaid) {
  SkipTutorial();
  loot->Activate();
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(Tap(i));
  Seconds(kDigSeconds);
  // The reset empties the component's own list, so the references are copied first. A reference
  // tests false once its object is destroyed.
  std::vector<engine::Ref<LootHole>> holes = loot->holes;
  loot->Deactivate();
  loot->OnReset();
  Frames(1);
  for (auto& hole : holes) EXPECT_FALSE(hole) << "every hole is destroyed";
  EXPECT_TRUE(loot->holes.empty());
  EXPECT_FALSE(loot->lootPointsROOT->ActiveSelf());
  EXPECT_FALSE(Shown(loot->noThanksButton));
  EXPECT_FALSE(Shown(loot->rv1));
  EXPECT_FALSE(Shown(loot->rv2));
  EXPECT_EQ(loot->shovelCounter->text, "3");
  for (int i = 0; i < kMarks; ++i) {
    EXPECT_TRUE(Mark(i)->GetGameObject()->ActiveSelf()) << i;
    EXPECT_FLOAT_EQ(Mark(i)->LocalScale().x, 0.35f) << "the pulse stopped at the authored scale";
    EXPECT_FALSE(loot->rewardsDisplays[static_cast<size_t>(i)]->GetGameObject()->ActiveSelf());
  }
  // The next raid digs again from three shovels and the first display.
  GameManager::raidLootAmount = 0;
  loot->Activate();
  // The last mark is tapped on purpose: its hole must still report on display 0, which shows that
  // the display order restarted.
  ASSERT_TRUE(Tap(4));
  EXPECT_EQ(loot->shovelCount, 2);
  Seconds(kDigSeconds);
  EXPECT_TRUE(loot->rewardsDisplays[0]->GetGameObject()->ActiveSelf());
}

TEST_F(IslandLootTest, OnlyTheFirstRaidPointsAHandAtAMarkAndTheHandFollowsTheMarksLeft) {
  loot->Activate();
  ASSERT_TRUE(loot->isTutorial);
  // The two waits straddle the delay: 84 frames end before the 90 that make 1.5 s, and 12 more end
  // after it.
  Seconds(1.4f);
  EXPECT_FALSE(Shown(loot->tutorial)) << "the hand comes after 1.5 s";
  Seconds(0.2f);
  ASSERT_TRUE(Shown(loot->tutorial));
  // The hand's position is in screen pixels, so it is compared with each mark's projection to
  // within half a pixel. Returns -1 when the hand is on no mark.
  auto handAt = [&]() -> int {
    Vector3 hand = loot->tutorial->GetTransform()->Position();
    for (int i = 0; i < kMarks; ++i) {
      Vector3 s = ScreenOf(i);
      if (std::abs(s.x - hand.x) < 0.5f && std::abs(s.y - hand.y) < 0.5f) return i;
    }
    return -1;
  };
  const int first = handAt();
  ASSERT_GE(first, 0) << "the hand sits on a mark";
  // The list holds the marks the hand may still move to: five less the one it points at.
  EXPECT_EQ(loot->lootPointsList.size(), 4u);

  ASSERT_TRUE(Tap(first));
  // No frame runs after the tap, so the hand must have moved within the dig itself.
  const int second = handAt();
  ASSERT_GE(second, 0);
  EXPECT_NE(second, first);
  EXPECT_TRUE(Mark(second)->GetGameObject()->ActiveSelf()) << "never a dug mark";
  // Picks the first visible mark that the hand is not on, to show that the hand stays on a valid
  // mark when the player ignores it. Four marks are visible here, so the search ends within the
  // array.
  int other = 0;
  while (other == second || !Mark(other)->GetGameObject()->ActiveSelf()) ++other;
  ASSERT_TRUE(Tap(other));
  ASSERT_GE(handAt(), 0);
  ASSERT_TRUE(Tap(handAt()));
  EXPECT_FALSE(Shown(loot->tutorial)) << "the spent shovels hide the hand";

  // Digging does not mark the tutorial as seen; the flag is written only by the time the raid has
  // been closed and reset.
  EXPECT_EQ(engine::PlayerPrefs::GetInt("FIRST_TIME_LOOT", 0), 0);
  loot->Deactivate();
  loot->OnReset();
  EXPECT_EQ(engine::PlayerPrefs::GetInt("FIRST_TIME_LOOT", 0), 1);
  loot->Activate();
  EXPECT_FALSE(loot->isTutorial);
  Seconds(2.0f);
  EXPECT_FALSE(Shown(loot->tutorial)) << "a second raid has no hand";
}

TEST_F(IslandLootTest, ARaidEndedBeforeTheHandCameKeepsItHidden) {
  loot->Activate();
  Seconds(0.5f);
  loot->Deactivate();
  // Together with the first half second this reaches 2 s, past the 1.5 s delay, so a wait left
  // running would have shown the hand by now.
  Seconds(1.5f);
  EXPECT_FALSE(Shown(loot->tutorial));
}

TEST_F(IslandLootTest, AHoleFinishesOnItsFifthStrikeOnly) {
  GameObject* made = engine::InstantiateTemplate(kTemplate);
  ASSERT_NE(made, nullptr);
  auto* hole = made->GetComponent<LootHole>();
  ASSERT_NE(hole, nullptr);
  ASSERT_EQ(hole->numberOfShovels, 5);
  int ends = 0;
  hole->onAnimationEnd = [&] { ++ends; };
  // Driven by hand: the template's own animator is switched off.
  made->GetComponent<engine::Animator>()->SetEnabled(false);
  for (int strike = 1; strike <= 4; ++strike) {
    // Progress makes the strike and widens the hole by a fifth; AnimationEnd then ends the dig if
    // that strike was the fifth. The test calls them in the order of one shovel swing.
    hole->Progress();
    hole->AnimationEnd();
    // The growth is animated, so it gets 0.2 s to settle before the width is compared: 0.2, 0.4,
    // 0.6, then 0.8, with the height left at 1.
    Seconds(0.2f);
    EXPECT_EQ(ends, 0) << strike;
    EXPECT_NEAR(hole->holeMesh->LocalScale().x, strike / 5.0f, 1e-4f) << strike;
    EXPECT_FLOAT_EQ(hole->holeMesh->LocalScale().y, 1.0f);
  }
  EXPECT_FALSE(hole->gemPS->IsPlaying());
  hole->Progress();
  hole->AnimationEnd();
  // Checked with no frame in between: the callback runs inside AnimationEnd and does not wait for
  // the shovel to shrink.
  EXPECT_EQ(ends, 1);
  EXPECT_TRUE(hole->gemPS->IsPlaying());
  EXPECT_FALSE(hole->hammerPS->IsPlaying());
  Seconds(0.6f);
  EXPECT_FLOAT_EQ(hole->shovel->LocalScale().x, 0.0f);
  // A strike after the last is past the count: nothing finishes again.
  hole->Progress();
  hole->AnimationEnd();
  EXPECT_EQ(ends, 1);
}

TEST_F(IslandLootTest, AnIslandWithFewerThanFiveMarksIsALoadError) {
  testing_support::TempDir dir;
  // Writes a scene that always has five mark objects and five displays and varies only how many
  // marks the component refers to, so the count of references is the one thing that can make the
  // load fail.
  auto scene = [](int marks) {
    std::string refs, displays, children;
    for (int i = 0; i < 5; ++i) {
      std::string n = std::to_string(i);
      if (i < marks) refs += std::string(i ? "," : "") + R"({"ref": "l/M)" + n + "\"}";
      displays += std::string(i ? "," : "") + R"({"ref": "l/D)" + n + "\"}";
      children += std::string(i ? "," : "") + R"({"name": "M)" + n + R"("}, {"name": "D)" + n +
                  R"(", "components": [{"type": "RectTransform"}, {"type": "Text"}]})";
    }
    return R"({"objects": [{"id": "l", "name": "Loot", "components": [{"type": "IslandLoot", "lootPoints": [)" +
           refs + R"(], "rewardsDisplays": [)" + displays + R"(]}], "children": [)" + children + "]}]}";
  };
  // Gives back the load error's text, or an empty string when the scene loaded.
  auto load = [&](int marks) -> std::string {
    std::string path = dir.Write("island.json", scene(marks));
    try {
      engine::SceneManager::LoadSceneFile(path);
    } catch (const engine::LoadError& e) {
      return e.what();
    }
    return "";
  };
  std::string error = load(4);
  EXPECT_NE(error.find("island.json"), std::string::npos) << error;
  EXPECT_NE(error.find("at least five marks"), std::string::npos) << error;
  // The same scene with its fifth reference loads, which ties the error above to the count alone.
  EXPECT_EQ(load(5), "");
}

}  // namespace
