// The looks manager: the saved skin and hat, skins worn without a hat, the track's hat pickup and
// the hat it throws off, the walk to the next hat to win, and the road look.

#include <set>

#include "customization/CollectableHat.h"
#include "platform/core/PlayerPrefs.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Material.h"
#include "platform/render/Texture2D.h"
#include "tests/customization/LooksFixture.h"
#include "ui/UIManager.h"

using namespace engine;
using game::CustomizationManager;

namespace looks_test {
namespace {

const Color kRed(1, 0, 0, 1), kBlue(0, 0, 1, 1);

// Tests write PlayerPrefs first and then call MakeDefault, because the manager puts on the saved
// skin and hat as soon as it starts. What is worn is then read from the scene, and what is saved
// from the store: the two are checked apart because trying a look on must change only the first.
class LooksManagerTest : public LooksTest {
 protected:
  // Skin 0 plain red, skin 1 worn without a hat (helmet and belt).
  void MakeDefault(int hatCount = 5) { MakeManager({Plain(kRed), Helmeted()}, hatCount); }
  // Counts what hangs on the head bone. A hat from the rack hangs on hatRoot and is not counted,
  // so a worn hat over a removed helmet gives 0.
  int HeadAccessories() const {
    Transform* bone = figure->stringParts[game::Slot::head]->boneTransform;
    return bone->ChildCount();
  }
  bool EyesShown() const { return manager->eyesTransform->GetGameObject()->ActiveSelf(); }
};

TEST_F(LooksManagerTest, TheSavedSkinAndHatGoOnAtTheFirstFrameUnderTheKeysTheyAreSavedAs) {
  PlayerPrefs::SetInt("SELECTED_SKIN", 0);
  PlayerPrefs::SetInt("SELECTED_HAT", 3);
  MakeDefault();
  EXPECT_EQ(ShownHats(), std::vector<int>{3});
  EXPECT_EQ(Hat(3)->GetTransform()->Parent(), manager->hatRoot.Get());
  // The stored pose is the hat's authored one (its local pose on the rack).
  EXPECT_NEAR(Hat(3)->GetTransform()->LocalPosition().y, 0.3f, 1e-5f);
  EXPECT_EQ(colorizer->characterColors[7], kRed);
  EXPECT_EQ(CustomizationManager::HatKey(12), "HAT_12");

  // A store edited past the lists is clamped where read, and healed.
  PlayerPrefs::SetInt("SELECTED_SKIN", 40);
  PlayerPrefs::SetInt("SELECTED_HAT", -2);
  // There are two skins, so 40 is clamped to 1, and hat -2 to 0. The clamped values are also
  // written back.
  manager->GetCurrentsCustomItems();
  EXPECT_EQ(PlayerPrefs::GetInt("SELECTED_SKIN"), 1);
  EXPECT_EQ(ShownHats(), std::vector<int>{0}) << "skin 1 is worn without a hat";
  EXPECT_EQ(PlayerPrefs::GetInt("SELECTED_HAT"), 0);
}

// With 0 the skin wins: the saved hat 3 is reset to 0, and helmet and belt stay on. With 1 the hat
// wins: it stays saved, the helmet goes, and the eyes are shown at their default place, leaving
// the belt as the one accessory.
TEST_F(LooksManagerTest, ASkinWornWithoutAHatFollowsWhetherThePlayerChoseAHatOverIt) {
  for (int overwritten : {0, 1}) {
    SCOPED_TRACE("OVERWRITEN_HAT " + std::to_string(overwritten));
    PlayerPrefs::SetInt("OVERWRITEN_HAT", overwritten);
    PlayerPrefs::SetInt("SELECTED_SKIN", 1);
    PlayerPrefs::SetInt("SELECTED_HAT", 3);
    // The figure of the pass before was destroyed below, so the stale pointer is cleared before a
    // new one is made.
    figure = nullptr;
    MakeDefault();
    Frames(1);
    if (overwritten == 0) {
      EXPECT_EQ(PlayerPrefs::GetInt("SELECTED_HAT"), 0);
      EXPECT_EQ(ShownHats(), std::vector<int>{0}) << "only the bare head";
      EXPECT_EQ(HeadAccessories(), 1) << "the helmet stays on";
      EXPECT_TRUE(manager->hasHeadAccesory);
    } else {
      EXPECT_EQ(PlayerPrefs::GetInt("SELECTED_HAT"), 3);
      EXPECT_EQ(ShownHats(), std::vector<int>{3});
      EXPECT_EQ(HeadAccessories(), 0) << "the chosen hat replaced the helmet";
      EXPECT_FALSE(manager->hasHeadAccesory);
      EXPECT_TRUE(EyesShown());
      EXPECT_EQ(manager->eyesTransform->LocalPosition(), CustomizationManager::kDefaultEyesPosition);
    }
    EXPECT_EQ(manager->curremtAccessories.size(), overwritten == 0 ? 2u : 1u) << "the belt stays on";
    DestroyImmediate(figureRoot);
    DestroyImmediate(manager->GetGameObject());
    DestroyImmediate(rack);
  }
}

// SetCharacterSkin works on the figure and leaves the saved hat alone. GetCurrentsCustomItems
// dresses it again from the keys, so it serves to undo a skin that was only tried on.
TEST_F(LooksManagerTest, TryingASkinOnLeavesTheSavedHatAndClosingBringsItBack) {
  PlayerPrefs::SetInt("SELECTED_HAT", 2);
  MakeDefault();
  manager->SetCharacterSkin(1);
  EXPECT_EQ(ShownHats(), std::vector<int>{});
  EXPECT_EQ(PlayerPrefs::GetInt("SELECTED_HAT"), 2);
  manager->GetCurrentsCustomItems();
  EXPECT_EQ(ShownHats(), std::vector<int>{2});
  EXPECT_TRUE(manager->curremtAccessories.empty());
}

// Each part shows its colour through a 1 x 1 texture of its own, kept for the next time such a
// skin goes on. isStaticColor is on while the skin is worn and off again under skin 0.
TEST_F(LooksManagerTest, ThePartColourSkinReusesItsTexturesAndFreezesThePalette) {
  game::CharacterSkinPreset parts;
  parts.skinType = game::SkinType::multiPartsColor;
  parts.baseMaterial = std::make_shared<Material>("Rope");
  parts.bodyPartColors = {{game::BodyPart::head, kBlue}, {game::BodyPart::leftKnee, kRed}};
  MakeManager({Plain(kRed), parts});
  game::StringPart* head = figure->stringParts[game::Slot::head];
  game::StringPart* knee = figure->stringParts[game::Slot::leftKnee];
  manager->SetCharacterSkin(1);
  // Holding the pointer keeps the texture alive, so a new one could not take its address and pass
  // the comparison at the end.
  auto shown = head->myColorTexture;
  ASSERT_EQ(shown->Width(), 1);
  EXPECT_EQ(shown->GetPixel(0, 0), kBlue);
  EXPECT_EQ(knee->myColorTexture->GetPixel(0, 0), kRed);
  EXPECT_TRUE(colorizer->isStaticColor);
  manager->SetCharacterSkin(0);
  EXPECT_FALSE(colorizer->isStaticColor);
  manager->SetCharacterSkin(1);
  EXPECT_EQ(head->myColorTexture, shown) << "a second dressing made another texture";
}

class HatPickupTest : public LooksManagerTest {
 protected:
  // Model i stands for hat i + 6, and only the first starts active. The pickup picks its hat in
  // its first frame, so hatsUnlockOrder has to be set before that frame runs.
  game::CollectableHat* MakePickup(const std::string& name) {
    GameObject* pickup = GameObject::Create(name);
    pickup->tag = "Hat";
    auto* hat = pickup->AddComponent<game::CollectableHat>();
    for (int i = 0; i < 4; ++i) {
      GameObject* model = GameObject::Create("Model" + std::to_string(i + 6));
      model->GetTransform()->SetParent(pickup->GetTransform(), false);
      model->SetActive(i == 0);
      hat->hatsToUnlock.emplace_back(model);
    }
    return hat;
  }
  void SetUp() override {
    LooksManagerTest::SetUp();
    GameObject::Create("UI")->AddComponent<game::UIManager>();
  }
};

// The skin wears two accessories. The first pickup takes the helmet, 2 to 1, and the second must
// not take the belt in its place. Hat 0 stays shown beside hat 6, as the bare head is nothing to
// throw off.
TEST_F(HatPickupTest, TwoPickupsInOneLevelTakeTheHeadAccessoryOffOnce) {
  PlayerPrefs::SetInt("SELECTED_SKIN", 1);
  MakeDefault(10);
  manager->hatsUnlockOrder = {6, 7, 8, 9};
  auto* first = MakePickup("HatPickupA");
  auto* second = MakePickup("HatPickupB");
  Frames(1);
  EXPECT_EQ(first->hatID, 6);
  EXPECT_TRUE(first->hatsToUnlock[0]->ActiveSelf()) << "model 0 shows hat 6";
  ASSERT_EQ(manager->curremtAccessories.size(), 2u);

  first->CollectHat();
  first->CollectHat();  // a second contact of the same pickup does nothing
  EXPECT_TRUE(first->collected);
  EXPECT_FALSE(first->GetGameObject()->ActiveSelf());
  EXPECT_TRUE(game::UIManager::agent->shouldShowHatOffer);
  EXPECT_EQ(manager->curremtAccessories.size(), 1u);
  // The list shrinks at once, while the bone's children are counted only after a frame has passed.
  Frames(1);
  EXPECT_EQ(HeadAccessories(), 0);
  second->CollectHat();
  Frames(1);
  EXPECT_EQ(manager->curremtAccessories.size(), 1u) << "the second pickup took the belt";
  EXPECT_EQ(ShownHats(), (std::vector<int>{0, 6})) << "the bare head is not thrown";
  EXPECT_EQ(Hat(6)->GetTransform()->Parent(), manager->hatRoot.Get());
  EXPECT_EQ(PlayerPrefs::GetInt("SELECTED_HAT", 0), 0) << "a won hat is owned only through the offer";
}

// At 60 frames a second, 54 frames are 0.9 s and 66 are 1.1 s. The time scale is 0, so a removal
// timed by scaled time would never come.
TEST_F(HatPickupTest, TheThrownHatKeepsItsBodyForOneUnscaledSecond) {
  PlayerPrefs::SetInt("SELECTED_HAT", 2);
  MakeDefault(10);
  manager->hatsUnlockOrder = {6, 7};
  auto* pickup = MakePickup("HatPickup");
  Frames(1);
  Time::SetTimeScale(0.0f);
  pickup->CollectHat();
  GameObject* thrown = Hat(2);
  ASSERT_NE(thrown->GetComponent<Rigidbody>(), nullptr);
  EXPECT_EQ(thrown->GetTransform()->Parent(), nullptr) << "thrown off the head";
  EXPECT_EQ(ShownHats(), (std::vector<int>{2, 6}));
  Frames(54);  // 0.9 s
  EXPECT_NE(thrown->GetComponent<Rigidbody>(), nullptr);
  Frames(12);  // past 1 s of unscaled time, with the game paused
  EXPECT_EQ(thrown->GetComponent<Rigidbody>(), nullptr);
  EXPECT_TRUE(thrown->ActiveSelf()) << "it stays where it fell";
  EXPECT_EQ(thrown->GetTransform()->Parent(), nullptr);
}

// After 30 frames, half a second, the body is still there. SetCharacterHat has to remove it
// itself, or physics would go on moving a hat that hangs on the head again. The authored pose
// comes back as well: y 0.2 and 2 degrees about x for hat 2.
TEST_F(HatPickupTest, AThrownHatPutOnAgainWithinItsSecondLosesItsBodyAtOnce) {
  PlayerPrefs::SetInt("SELECTED_HAT", 2);
  MakeDefault(10);
  manager->hatsUnlockOrder = {6};
  auto* pickup = MakePickup("HatPickup");
  Frames(1);
  pickup->CollectHat();
  Frames(30);
  ASSERT_NE(Hat(2)->GetComponent<Rigidbody>(), nullptr);
  manager->SetCharacterHat(2, 6, false);
  EXPECT_EQ(Hat(2)->GetComponent<Rigidbody>(), nullptr);
  Transform* t = Hat(2)->GetTransform();
  EXPECT_EQ(t->Parent(), manager->hatRoot.Get());
  EXPECT_NEAR(t->LocalPosition().y, 0.2f, 1e-5f);
  EXPECT_NEAR(t->LocalEulerAngles().x, 2.0f, 1e-3f);
  EXPECT_EQ(ShownHats(), std::vector<int>{2});
  Frames(60);  // the pending removal finds nothing to remove
  EXPECT_EQ(t->Parent(), manager->hatRoot.Get());
}

// The second argument is the hat being replaced: 0 hides nothing, so 3 and 4 show together. With
// the first argument alone, the other hats are hidden.
TEST_F(HatPickupTest, PuttingAHatOnBesideTheBareHeadHidesNothing) {
  PlayerPrefs::SetInt("SELECTED_HAT", 3);
  MakeDefault();
  manager->SetCharacterHat(4, 0, true);
  EXPECT_EQ(ShownHats(), (std::vector<int>{3, 4}));
  manager->SetCharacterHat(1);
  EXPECT_EQ(ShownHats(), std::vector<int>{1});
}

// HAT_STEPS is a position in hatsUnlockOrder, clamped to 0 to 4 for four hats. The search goes
// from there to the end: with 2 steps and hats 8 and 9 owned the answer is -1, although 6 and 7
// are not owned.
TEST_F(HatPickupTest, TheNextHatIsTheFirstUnownedFromTheStepsOnWithoutWrapping) {
  struct Case {
    const char* name;
    int steps;
    std::set<int> owned;
    int expected;
  };
  const Case cases[] = {
      {"nothing owned", 0, {}, 6},
      {"the first two owned", 0, {6, 7}, 8},
      {"from the third on", 2, {}, 8},
      {"owned from the steps on, earlier ones not", 2, {8, 9}, -1},
      {"steps at the end", 4, {}, -1},
      {"steps past the end are clamped", 40, {}, -1},
      {"negative steps are clamped", -3, {}, 6},
  };
  MakeDefault();
  manager->hatsUnlockOrder = {6, 7, 8, 9};
  for (const Case& c : cases) {
    PlayerPrefs::DeleteAll();
    PlayerPrefs::SetInt("HAT_STEPS", c.steps);
    for (int id : c.owned) PlayerPrefs::SetInt(CustomizationManager::HatKey(id), 1);
    EXPECT_EQ(manager->GetHatUnlockId(), c.expected) << c.name;
  }
  // With nothing left to win the pickup hides itself.
  PlayerPrefs::DeleteAll();
  PlayerPrefs::SetInt("HAT_STEPS", 2);
  PlayerPrefs::SetInt("HAT_8", 1);
  PlayerPrefs::SetInt("HAT_9", 1);
  auto* pickup = MakePickup("HatPickup");
  Frames(1);
  EXPECT_EQ(pickup->hatID, -1);
  EXPECT_FALSE(pickup->GetGameObject()->ActiveSelf());
}

// The model is chosen by hat id less 6, not by place in the order: 12 - 6 = 6 is past the four
// models, so index 3, the last, is shown.
TEST_F(HatPickupTest, AHatPastThePickupsModelsShowsItsLastModel) {
  MakeDefault();
  manager->hatsUnlockOrder = {12};
  auto* pickup = MakePickup("HatPickup");
  Frames(1);
  EXPECT_EQ(pickup->hatID, 12);
  EXPECT_FALSE(pickup->hatsToUnlock[0]->ActiveSelf());
  EXPECT_TRUE(pickup->hatsToUnlock[3]->ActiveSelf());
}

// Entry i of a look's textureSizes goes to road material i, in the first two parts of _BaseMap_ST,
// with the offset at 0. Look 0 gives 1 x 20 and 3 x 30. With two looks, a saved 9 becomes 1.
TEST_F(LooksManagerTest, TheRoadLookIsLookZeroWhenNoneIsSavedAndClampedWhenOneIs) {
  MakeDefault();
  for (int i = 0; i < 2; ++i) {
    game::RoadTexture look;
    look.texture = std::make_shared<Texture2D>(2, 2);
    look.textureSizes = {Vector2(1.0f + i, 20.0f), Vector2(3.0f, 30.0f + i)};
    look.textureTint = i == 0 ? kRed : kBlue;
    manager->roadTextures.push_back(look);
  }
  manager->roadMaterials = {std::make_shared<Material>("Lit"), std::make_shared<Material>("Lit")};
  ASSERT_FALSE(PlayerPrefs::HasKey("SELECTED_ROAD"));
  manager->UpdateRoadTexture();
  for (size_t i = 0; i < 2; ++i) {
    auto& m = manager->roadMaterials[i];
    EXPECT_EQ(m->GetTexture("_BaseMap"), manager->roadTextures[0].texture);
    Vector2 size = manager->roadTextures[0].textureSizes[i];
    EXPECT_EQ(m->GetVector("_BaseMap_ST"), Vector4(size.x, size.y, 0, 0));
    EXPECT_EQ(m->GetColor("_BaseColor"), kRed);
  }
  PlayerPrefs::SetInt("SELECTED_ROAD", 9);
  manager->UpdateRoadTexture();
  EXPECT_EQ(manager->roadMaterials[1]->GetTexture("_BaseMap"), manager->roadTextures[1].texture);
  EXPECT_EQ(PlayerPrefs::GetInt("SELECTED_ROAD"), 1);
}

}  // namespace
}  // namespace looks_test
