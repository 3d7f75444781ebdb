// The shipped looks: the presets, hats and road looks on the game scene's looks manager, the hat
// pickups on the levels, and the vehicle models.

#include <fstream>
#include <set>
#include <sstream>

#include "app/Registry.h"
#include "core/GameManager.h"
#include "customization/CollectableHat.h"
#include "customization/CustomizationManager.h"
#include "platform/core/AssetCache.h"
#include "platform/core/GameObject.h"
#include "platform/core/Json.h"
#include "platform/core/Project.h"
#include "platform/core/SceneManager.h"
#include "platform/render/MeshFilter.h"
#include "platform/ui/Sprite.h"
#include "tests/support/TestSupport.h"

using namespace engine;
using namespace game;

namespace {

// Loads scene 1 as shipped and takes the looks manager from the GameManager there; the tests then
// compare its lists with the assets and levels that depend on them. A failed ASSERT in SetUp keeps
// the test body from running, so manager is not null in any test.
class LooksDataTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    app::RegisterAllComponents();
    ASSERT_NE(SceneManager::LoadScene(1), nullptr);
    Frames(2);
    ASSERT_NE(GameManager::agent, nullptr);
    manager = GameManager::agent->CustomizationManager;
    ASSERT_NE(manager, nullptr);
  }
  CustomizationManager* manager = nullptr;
};

// Each preset needs an icon and a base material, and beyond that just what its type reads: colours
// for multiColor, seven part textures for textured, eleven part colours for multiPartsColor. The
// set of types has to end at four, so a type left without presets fails.
TEST_F(LooksDataTest, EverySkinTypeHasPresetsWithIconsAndWhatTheTypeReads) {
  ASSERT_GE(manager->skinsPresets.size(), 29u);
  std::set<SkinType> types;
  for (size_t i = 0; i < manager->skinsPresets.size(); ++i) {
    const CharacterSkinPreset& p = manager->skinsPresets[i];
    types.insert(p.skinType);
    EXPECT_NE(manager->GetSkinIcon(static_cast<int>(i)), nullptr) << "skin " << i;
    EXPECT_NE(p.baseMaterial, nullptr) << "skin " << i;
    if (p.skinType == SkinType::multiColor) EXPECT_GE(p.startColors.size(), 8u) << "skin " << i;
    if (p.skinType == SkinType::textured)
      for (auto t : {p.BodyTextures.head, p.BodyTextures.body, p.BodyTextures.belly, p.BodyTextures.arm,
                     p.BodyTextures.forearm, p.BodyTextures.leg, p.BodyTextures.knee})
        EXPECT_NE(t, nullptr) << "skin " << i;
    if (p.skinType == SkinType::multiPartsColor) EXPECT_EQ(p.bodyPartColors.size(), 11u) << "skin " << i;
    if (p.hasAccessories) EXPECT_FALSE(p.accesories.empty()) << "skin " << i;
  }
  EXPECT_EQ(types.size(), 4u);
  // Every skin goes on the figure and comes off again without a load error.
  for (size_t i = 0; i < manager->skinsPresets.size(); ++i) manager->SetCharacterSkin(static_cast<int>(i));
  Frames(1);
  manager->SetCharacterSkin(0);
}

TEST_F(LooksDataTest, TheHatsAreMeshesAndTheTrackOffersThoseFromSixOn) {
  ASSERT_GE(manager->hats.size(), 13u);
  EXPECT_EQ(manager->hats[0]->GetComponent<MeshFilter>(), nullptr) << "hat 0 is the bare head";
  for (size_t i = 1; i < manager->hats.size(); ++i) {
    auto* mesh = manager->hats[i]->GetComponent<MeshFilter>();
    ASSERT_NE(mesh, nullptr) << "hat " << i;
    EXPECT_GT(mesh->SharedMesh()->vertices.size(), 20u) << "hat " << i;
  }
  ASSERT_GE(manager->hatsUnlockOrder.size(), 12u);
  // The ids are indexes into hats, so each must be below its size; with 13 hats the range is 6 to
  // 12.
  for (int id : manager->hatsUnlockOrder) {
    EXPECT_GE(id, 6);
    EXPECT_LT(id, static_cast<int>(manager->hats.size()));
  }
  EXPECT_FALSE(manager->roadTextures.empty());
  EXPECT_NE(manager->roadTextures[0].texture, nullptr);
}

// Builds levels 00 to 24 one at a time and looks through inactive children too. Each pickup needs
// as many models as there are hats in the unlock order, as a hat past its models would be shown as
// the last one.
TEST_F(LooksDataTest, TheHatLevelsCarryAPickupWithAModelForEveryTrackHat) {
  int pickups = 0;
  for (int level = 0; level < 25; ++level) {
    char path[64];
    std::snprintf(path, sizeof path, "levels/level_%02d.json", level);
    GameObject* root = InstantiateTemplate(path);
    for (auto* hat : root->GetComponentsInChildren<CollectableHat>(true)) {
      ++pickups;
      EXPECT_EQ(hat->GetGameObject()->tag, "Hat");
      EXPECT_EQ(hat->hatsToUnlock.size(), manager->hatsUnlockOrder.size()) << path;
    }
    // Removed at once, so levels do not pile up in the scene.
    DestroyImmediate(root);
  }
  // Without a minimum the checks in the loop could pass by finding no pickup.
  EXPECT_GE(pickups, 5);
}

// The ids count from 1 while the list counts from 0, so the main vehicle at index 4 has id 5.
TEST_F(LooksDataTest, FiveVehicleModelsWithIconsTheFifthTheMainOne) {
  std::ifstream in(Project::DataPath("looks/vehicles.json"));
  std::stringstream text;
  text << in.rdbuf();
  Json listing = Json::parse(text.str());
  ASSERT_EQ(listing.size(), 5u);
  for (int i = 0; i < 5; ++i) {
    const Json& v = listing[static_cast<size_t>(i)];
    EXPECT_EQ(v["id"].get<int>(), i + 1);
    EXPECT_EQ(v["main"].get<bool>(), i == 4);
    GameObject* model = InstantiateTemplate(v["model"].get<std::string>());
    EXPECT_GE(model->GetComponentsInChildren<MeshFilter>(true).size(), 2u);
    EXPECT_NE(AssetCache::Load<ui::Sprite>(v["icon"].get<std::string>()), nullptr);
  }
}

}  // namespace
