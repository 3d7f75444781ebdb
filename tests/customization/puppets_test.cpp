// Skin puppets on a figure of eleven plain limb renderers: which skin the rewarded pickup offers,
// how the strips are painted, part colours, the seeded random skin, and that dressing again reuses
// the textures it made.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/Registry.h"
#include "core/GameManager.h"
#include "customization/CostumePuppet.h"
#include "platform/core/Curves.h"
#include "platform/core/GameObject.h"
#include "platform/core/PlayerPrefs.h"
#include "platform/core/Project.h"
#include "platform/core/Random.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Transform.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Texture2D.h"
#include "tests/support/TestSupport.h"

using namespace engine;
using game::BodyPart;
using game::CharacterSkinPreset;
using game::CostumePuppet;
using game::SkinType;

namespace puppets_test {
namespace {

// Dresses a puppet of eleven limbs and reads the result back from its materials, textures and
// saved keys. The fixture gives each limb five texture rows, thirty single-colour skins and a
// display order of 29 positions, in which position p holds skin p + 1. The pickup tests keep
// positions and skin ids apart: CURRENT_SKIN_RV stores a position, while the SKIN_ keys use ids.
// Painting tests call Initialize before SetSkin, since it fills the part textures and the body
// dictionary that they inspect. The last test loads puppets from scene text to check the
// validation of their lists.
constexpr int kRows = 5;

// Holds the puppet and its manager, with helpers that reach a limb's material and main texture by
// part index. The manager is created first because the pickup reports a taken skin through it.
class PuppetsTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    app::RegisterAllComponents();
    Project::SetDataRoot(testing_support::DataRoot());
    gm = GameObject::Create("Managers")->AddComponent<game::GameManager>();
    GameObject* root = GameObject::Create("Puppet");
    puppet = root->AddComponent<CostumePuppet>();
    for (int i = 0; i < CostumePuppet::kPartCount; ++i) {
      GameObject* limb = GameObject::Create("Limb" + std::to_string(i));
      limb->GetTransform()->SetParent(root->GetTransform(), false);
      auto* renderer = limb->AddComponent<MeshRenderer>();
      renderer->SetSharedMaterial(std::make_shared<Material>("Rope"));
      puppet->parts.emplace_back(renderer);
      // parts and partsLenght run in parallel: entry i of each describes the same limb, so they
      // must grow together.
      puppet->partsLenght.push_back(kRows);
    }
    GameObject* eyes = GameObject::Create("Eyes");
    eyes->GetTransform()->SetParent(root->GetTransform(), false);
    puppet->eyesTransform.Reset(eyes->GetTransform());
    for (int id = 0; id < 30; ++id) {
      CharacterSkinPreset skin;
      // Red rises by 1/30, about 8.5 colour steps of 255, from one skin to the next. That is well
      // above the tolerance of ExpectColor, so a neighbouring skin cannot pass for the expected
      // one.
      skin.baseColor = Color(static_cast<float>(id) / 30.0f, 0.5f, 0.25f, 1.0f);
      puppet->presets.push_back(skin);
    }
    // Position p offers skin p + 1.
    for (int p = 0; p < 29; ++p) puppet->displayOrder.push_back(p + 1);
  }

  // The value is a parameter because the walk tells 1, owned, from other values such as 2.
  static void Own(int skinId, int value = 1) { PlayerPrefs::SetInt("SKIN_" + std::to_string(skinId), value); }
  Material* PartMaterial(int part) const {
    return puppet->parts[static_cast<size_t>(part)]->GetMaterial().get();
  }
  Texture2D* MainTex(int part) const { return PartMaterial(part)->GetTexture("_MainTex").get(); }
  // The tolerance of one and a half steps of 255 absorbs rounding to eight bits a channel. Alpha
  // is not compared.
  static void ExpectColor(const Color& got, const Color& want, const std::string& what) {
    EXPECT_NEAR(got.r, want.r, 1.5f / 255.0f) << what;
    EXPECT_NEAR(got.g, want.g, 1.5f / 255.0f) << what;
    EXPECT_NEAR(got.b, want.b, 1.5f / 255.0f) << what;
  }
  static CharacterSkinPreset Palette(std::vector<Color> colours) {
    CharacterSkinPreset skin;
    skin.skinType = SkinType::multiColor;
    skin.startColors = std::move(colours);
    return skin;
  }

  game::GameManager* gm = nullptr;
  CostumePuppet* puppet = nullptr;
};

// GetCurrent returns a position in the display order, or -1 when there is none to offer, and not a
// skin id. It writes the stored position back only when the walk has found another one.
TEST_F(PuppetsTest, ThePickupOffersTheNextUnownedSkin) {
  struct Case {
    const char* name;
    int stored;                             // "CURRENT_SKIN_RV", -1 for none
    std::vector<std::pair<int, int>> keys;  // (position, owned key)
    int offered;
    int storedAfter;
  };
  // With 3, 4 and 5 owned the walk from 3 ends at 6 and stores it. From 27, with 27 and 28 owned,
  // it passes the last position and ends at 0. A key of 2 ends the walk with -1 when met on the
  // way, yet at the starting position it counts as unowned and is offered. An out-of-range 40 is
  // read as 0 but left in storage.
  const std::vector<Case> cases = {
      {"a stored 40 reads as 0", 40, {}, 0, 40},
      {"the stored position unowned is offered, nothing stored", 7, {{6, 1}}, 7, 7},
      {"owned at 3, 4, 5: 6 is offered and stored", 3, {{3, 1}, {4, 1}, {5, 1}}, 6, 6},
      {"the walk wraps after 28", 27, {{27, 1}, {28, 1}}, 0, 0},
      {"a key of 2 stops the walk", 0, {{0, 1}, {1, 2}}, -1, 0},
      {"a stored key of 2 is not owned", 4, {{4, 2}}, 4, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PlayerPrefs::DeleteAll();
    if (c.stored >= 0) PlayerPrefs::SetInt("CURRENT_SKIN_RV", c.stored);
    // The key belongs to the skin at the position: position 3 writes SKIN_4.
    for (auto [position, key] : c.keys) Own(puppet->displayOrder[static_cast<size_t>(position)], key);
    EXPECT_EQ(puppet->GetCurrent(), c.offered);
    EXPECT_EQ(PlayerPrefs::GetInt("CURRENT_SKIN_RV", -1), c.storedAfter);
  }
}

// With nothing left to offer, GetCurrentSkin deactivates the puppet and sets collectedSkin on the
// manager, so the level does not wait for a pickup that cannot be taken.
TEST_F(PuppetsTest, WithEverySkinOwnedThePickupHidesAndCountsAsTaken) {
  for (int id : puppet->displayOrder) Own(id);
  puppet->GetCurrentSkin();
  EXPECT_EQ(puppet->GetCurrent(), -1);
  EXPECT_FALSE(puppet->GetGameObject()->ActiveSelf());
  EXPECT_TRUE(gm->collectedSkin);
}

TEST_F(PuppetsTest, TheCurrentSkinIsWornAndIsWhatThePickupGives) {
  PlayerPrefs::SetInt("CURRENT_SKIN_RV", 2);
  // Position 2 holds skin 3. Owning it pushes the walk to position 3, which holds skin 4.
  Own(3);
  puppet->GetCurrentSkin();
  EXPECT_EQ(puppet->my_skin_id, 4);
  EXPECT_TRUE(puppet->GetGameObject()->ActiveSelf());
  ExpectColor(MainTex(0)->GetPixel(0, 0), puppet->presets[4].baseColor, "a single colour fills the strips");
}

TEST_F(PuppetsTest, EachStripHoldsItsSpanOfTheGradientOnlyTheArmsUnflipped) {
  std::vector<Color> colours;
  for (int i = 0; i < 8; ++i)
    colours.emplace_back(static_cast<float>(i) / 7.0f, 1.0f - static_cast<float>(i) / 7.0f, 0.3f);
  puppet->Initialize();
  puppet->SetSkin(Palette(colours));
  // An independent gradient over the same eight keys.
  Gradient expected;
  // Eight keys spaced evenly from 0 to 1, so colour i sits at i / 7.
  std::vector<GradientColorKey> keys;
  for (int i = 0; i < 8; ++i) keys.push_back({colours[static_cast<size_t>(i)], static_cast<float>(i) / 7.0f});
  expected.SetKeys(keys, {{1.0f, 1.0f}});
  for (int part = 0; part < CostumePuppet::kPartCount; ++part) {
    const auto& span = CostumePuppet::kParts[static_cast<size_t>(part)];
    Texture2D* strip = MainTex(part);
    ASSERT_NE(strip, nullptr) << part;
    EXPECT_EQ(strip, puppet->partsTextures[static_cast<size_t>(part)].get());
    ASSERT_EQ(strip->Height(), kRows);
    // Parts 8 and 9 are the arms, whose strips run from the first row up; the other parts are
    // painted from the last row down.
    bool flipped = part != 8 && part != 9;
    for (int k = 0; k < kRows; ++k) {
      int row = flipped ? kRows - 1 - k : k;
      // k = 0 gives the start of the span and k = 4 its end, with k = 2 halfway. For a flipped
      // part those land in rows 4, 0 and 2.
      float t = span.from + (span.to - span.from) * static_cast<float>(k) / (kRows - 1);
      ExpectColor(strip->GetPixel(0, row), expected.Evaluate(t),
                  "part " + std::to_string(part) + " k " + std::to_string(k));
    }
    EXPECT_EQ(PartMaterial(part)->GetFloat("_MeshSpline"), 1.0f);
  }
  EXPECT_EQ(puppet->bodyDictionary.at(BodyPart::head).Get(), puppet->parts[5].Get());
  EXPECT_EQ(puppet->bodyDictionary.at(BodyPart::body).Get(), puppet->parts[10].Get());
}

TEST_F(PuppetsTest, TheHeadIsPaintedLastAfterTheBody) {
  std::vector<Color> colours;
  for (int i = 0; i < 8; ++i) colours.emplace_back(static_cast<float>(i) / 7.0f, 0.2f, 0.2f);
  puppet->Initialize();
  // The body and the head sharing one strip show which of the two was painted last.
  puppet->partsTextures[10] = puppet->partsTextures[5];
  puppet->SetSkin(Palette(colours));
  Texture2D* shared = puppet->partsTextures[5].get();
  // The top row is k = 0 of a flipped part, so it shows where the head's span starts, at the last
  // key. Had the body been painted after the head, the row would hold the body's colour.
  ExpectColor(shared->GetPixel(0, kRows - 1), colours[7], "the head's span, flipped: the top of the head");
}

TEST_F(PuppetsTest, PartColoursLeaveUnlistedPartsAsThePreviousSkinLeftThem) {
  puppet->Initialize();
  // Eight equal colours make the strips uniform, so one pixel is enough to check the leg later.
  puppet->SetSkin(Palette(std::vector<Color>(8, Color(0.2f, 0.4f, 0.6f))));
  Texture2D* legStrip = MainTex(2);
  CharacterSkinPreset parts;
  parts.skinType = SkinType::multiPartsColor;
  parts.bodyPartColors = {{BodyPart::head, Color(1.0f, 0.0f, 0.0f)},
                          {BodyPart::rightArm, Color(0.0f, 0.0f, 1.0f)}};
  // The second round checks that wearing the same part colours again gives the same result as the
  // first.
  for (int dressing = 0; dressing < 2; ++dressing) {
    puppet->SetSkin(parts);
    Texture2D* head = MainTex(5);
    ASSERT_EQ(head->Width(), 1);
    ASSERT_EQ(head->Height(), 1);
    ExpectColor(head->GetPixel(0, 0), Color(1.0f, 0.0f, 0.0f), "head");
    ExpectColor(MainTex(9)->GetPixel(0, 0), Color(0.0f, 0.0f, 1.0f), "right arm");
    // The part's colour is held by its one-pixel texture, while the material's own colour stays
    // white.
    EXPECT_EQ(PartMaterial(5)->GetColor("_BaseColor"), Color::White());
    EXPECT_EQ(MainTex(2), legStrip) << "an unlisted leg keeps its strip";
    ExpectColor(legStrip->GetPixel(0, 0), Color(0.2f, 0.4f, 0.6f), "the leg keeps its colour");
  }
}

// Strips and part colours use separate textures, so switching between the two kinds must bring
// back the same objects each time. Pointers are compared rather than colours, so the test holds
// whichever skin is drawn.
TEST_F(PuppetsTest, DressingAgainReusesTheTexturesItMade) {
  puppet->GetRandomSkin();
  std::vector<Texture2D*> first;
  for (auto& t : puppet->partsTextures) first.push_back(t.get());
  CharacterSkinPreset parts;
  parts.skinType = SkinType::multiPartsColor;
  parts.bodyPartColors = {{BodyPart::belly, Color(0.0f, 1.0f, 0.0f)}};
  puppet->SetSkin(parts);
  Texture2D* bellyColour = MainTex(4);
  for (int race = 0; race < 3; ++race) {
    puppet->GetRandomSkin();
    puppet->SetSkin(parts);
  }
  ASSERT_EQ(puppet->partsTextures.size(), first.size());
  for (size_t i = 0; i < first.size(); ++i) EXPECT_EQ(puppet->partsTextures[i].get(), first[i]) << i;
  EXPECT_EQ(MainTex(4), bellyColour);
}

TEST_F(PuppetsTest, TheRandomSkinIsDrawnFromTheDisplayOrder) {
  for (uint64_t seed : {1u, 7u, 42u}) {
    Random expected(seed), drawn(seed);
    // The draw picks a position, not an id: position 0 gives skin 1, and skin 0, absent from the
    // display order, cannot come up.
    int position = expected.Range(0, static_cast<int>(puppet->displayOrder.size()));
    puppet->GetRandomSkin(drawn);
    EXPECT_EQ(puppet->my_skin_id, puppet->displayOrder[static_cast<size_t>(position)]) << seed;
    ExpectColor(MainTex(10)->GetPixel(0, 0),
                puppet->presets[static_cast<size_t>(puppet->my_skin_id)].baseColor,
                "the body wears the drawn skin");
  }
}

TEST_F(PuppetsTest, EyesFollowTheSkin) {
  CharacterSkinPreset skin;
  skin.overrideEyesPosition = true;
  skin.eyesPosition = Vector3(0.0f, 0.5f, 0.0f);
  puppet->Initialize();
  puppet->SetSkin(skin);
  EXPECT_EQ(puppet->eyesTransform->LocalPosition(), skin.eyesPosition);
  skin.disableEyes = true;
  puppet->SetSkin(skin);
  EXPECT_FALSE(puppet->eyesTransform->GetGameObject()->ActiveSelf());
}

TEST_F(PuppetsTest, ShortListsAndMissingPartsAreLoadErrors) {
  testing_support::TempDir data;
  // Writes a scene whose puppet has eleven child limbs, each referred to by its path such as
  // puppet/L3. The fields argument supplies the remaining lists, so each case can spoil one of
  // them and leave the others valid.
  auto scene = [&](const std::string& name, const std::string& fields) {
    std::string limbs, refs, lengths;
    for (int i = 0; i < 11; ++i) {
      limbs += std::string(i ? "," : "") + R"({"name": "L)" + std::to_string(i) +
               R"(", "components": [{"type": "MeshRenderer"}]})";
      refs += std::string(i ? "," : "") + R"({"ref": "puppet/L)" + std::to_string(i) + R"("})";
    }
    return data.Write(name, R"({"name": "P", "objects": [{"id": "puppet", "name": "Puppet", "components": [
      {"type": "CostumePuppet", "parts": [)" +
                                refs + "], " + fields + R"(}], "children": [)" + limbs + "]}]}");
  };
  // Holds 29 entries without the closing bracket, which each use adds. The values cycle through 0,
  // 1 and 2 to stay within the three presets.
  std::string order29 = "[0";
  for (int i = 1; i < 29; ++i) order29 += "," + std::to_string(i % 3);
  std::string presets = R"("presets": [{}, {}, {}], "eyesTransform": {"ref": "puppet/L0"})";
  // Two rows a part is accepted, while the rows case shows that a single row is refused.
  std::string rows11 = R"([2,2,2,2,2,2,2,2,2,2,2])";
  struct Case {
    const char* name;
    std::string fields;
    const char* message;
  };
  const std::vector<Case> cases = {
      {"short.json", R"("displayOrder": [0, 1], "partsLenght": )" + rows11 + ", " + presets,
       "displayOrder holds 2"},
      {"rows.json",
       R"("displayOrder": )" + order29 + R"(], "partsLenght": [2,2,2,1,2,2,2,2,2,2,2], )" + presets,
       "partsLenght[3] is 1"},
      {"eyes.json",
       R"("displayOrder": )" + order29 + R"(], "partsLenght": )" + rows11 + R"(, "presets": [{}, {}, {}])",
       "eyesTransform is missing"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      SceneManager::LoadSceneFile(scene(c.name, c.fields));
      ADD_FAILURE() << "loaded";
    } catch (const LoadError& e) {
      std::string what = e.what();
      // The message has to name the scene file as well as the faulty field, so whoever edits the
      // data can find it.
      EXPECT_NE(what.find(c.name), std::string::npos) << what;
      EXPECT_NE(what.find(c.message), std::string::npos) << what;
    }
  }
  // The same puppet with every list long enough loads.
  EXPECT_NO_THROW(SceneManager::LoadSceneFile(scene(
      "good.json", R"("displayOrder": )" + order29 + R"(], "partsLenght": )" + rows11 + ", " + presets)));
}

}  // namespace
}  // namespace puppets_test
