// The siege's explosion on a small castle built in code: a wall of pieces standing side by side,
// a tenth of its volume each. One explosion per engage, the collapse at
// 0.1 health, the hammers credited once per siege whichever way the burst flies, a miss, and the
// load error of a siege with too few boost targets.

#include <gtest/gtest.h>

#include "app/Registry.h"
#include "economy/CastleScript.h"
#include "economy/CurrencyManager.h"
#include "finishes/FinishCastleAttack.h"
#include "finishes/SphereCastExplosion.h"
#include "platform/core/GameObject.h"
#include "platform/core/Project.h"
#include "platform/core/SceneManager.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIParticleImage.h"
#include "prefs/PlayerPrefsUtility.h"
#include "tests/castle/CastleFixture.h"

namespace {

using engine::GameObject;
using engine::Vector3;
using game::FinishCastleAttack;

// With the upgrades at level 1 far below the model's efficiency level, R = 8.125 p.
constexpr int kEfficiency = 100;
constexpr float kBaseRadius = 8.0f + 12.5f * 0.01f;

class SiegeTest : public castle_test::CastleTest {
 protected:
  void SetUp() override {
    CastleTest::SetUp();
    auto model = std::make_shared<game::CastleModel>();
    model->name = "wall";
    // Nine unit cubes in a row, then two half cubes: a hit on the nine leaves exactly a tenth.
    // Each piece holds on to the next, as the baker lists them, so the wall stands as one.
    std::vector<castle_test::PieceSpec> cubes;
    for (int i = 0; i < 9; ++i) cubes.push_back({Vector3(-4.5f + i, 0.5f, 0.0f)});
    cubes.push_back({Vector3(4.25f, 0.5f, 0.0f), Vector3(0.5f, 1.0f, 1.0f)});
    cubes.push_back({Vector3(4.75f, 0.5f, 0.0f), Vector3(0.5f, 1.0f, 1.0f)});
    model->castlePartsModels = {castle_test::PartOf({}, {1, 1, 1}), castle_test::PartOf({}, {1, 1, 1}),
                                castle_test::PartOf(cubes, {10, 1, 1})};
    model->castleParts = {castle_test::PartAt(game::CastlePartType::castle, {0, 0, 0})};
    for (int i = 0; i < 11; ++i)
      model->connections.push_back({i < 10 ? std::vector<int>{i + 1} : std::vector<int>{}});
    model->upgradesEfficiencyLevel = kEfficiency;
    castle->castleModels = {model};
    ASSERT_TRUE(castle->LoadCastle(0));
    explosion = castle->GetGameObject()->AddComponent<game::SphereCastExplosion>();
    explosion->castleBreaker = breaker;
    explosion->forcFocusCurve = engine::AnimationCurve::Linear(0, 1, 1, 0);

    siege = GameObject::Create("Siege")->AddComponent<FinishCastleAttack>();
    siege->castleManager = castle;
    siege->explosionManager = explosion;
    auto* force = GameObject::Create("ForceLevels")->AddComponent<engine::ui::Text>();
    siege->rv_force = force;
  }

  // A radius percent that makes an explosion of radius r.
  static float PercentFor(float r) { return r / kBaseRadius; }

  void HitNinePieces() { siege->ExplodeCastle({-0.5f, 0.5f, 0.0f}, PercentFor(4.2f)); }
  void HitTwoPieces() { siege->ExplodeCastle({-4.5f, 0.5f, 0.0f}, PercentFor(1.2f)); }

  game::SphereCastExplosion* explosion = nullptr;
  FinishCastleAttack* siege = nullptr;
};

TEST_F(SiegeTest, TouchAndArcEndTogetherExplodeOnceWithTheTouchsRadius) {
  HitTwoPieces();
  const float radius = explosion->explosionRadius;
  const float damage = siege->damageDone;
  EXPECT_NEAR(radius, 1.2f, 1e-4f);
  EXPECT_NEAR(damage, 0.2f, 1e-5f);
  // The arc ends in the same step: it marks the flight over and explodes nothing more.
  siege->OnArcEnd();
  siege->ExplodeCastle({0.5f, 0.5f, 0.0f}, PercentFor(4.0f));
  EXPECT_TRUE(siege->reachedEnd);
  EXPECT_EQ(siege->explosionCount, 1);
  EXPECT_EQ(explosion->explosionRadius, radius);
  EXPECT_EQ(siege->damageDone, damage);
  EXPECT_NEAR(castle->currentCastleHealth(), 0.8f, 1e-5f);
}

// The wall spans x -5..5, y 0..1 and z -0.5..0.5: whole, as the part's one block; after a hit, as
// its pieces.
TEST_F(SiegeTest, TheBallTouchesAPieceNearItsCentreOrAPartWithinItsOwnHalfSize) {
  struct Case {
    const char* what;
    Vector3 centre;
    float half;  // the ball's largest half-extent
    bool whole, hit;
  } cases[] = {
      {"0.4 in front of the block", {0.0f, 0.5f, -0.9f}, 0.5f, true, true},
      {"0.7 in front of the block", {0.0f, 0.5f, -1.2f}, 0.5f, true, false},
      // The block counts by its bounds alone (the pieces' centres are out of reach of these).
      {"a small ball 0.15 from the block", {0.0f, 0.5f, -0.65f}, 0.2f, true, true},
      {"a ball whose longest side reaches the block", {0.0f, 0.5f, -0.9f}, 0.45f, true, true},
      {"0.4 in front of a piece", {0.5f, 0.5f, -0.9f}, 0.5f, false, true},
      {"a piece just out of reach", {0.5f, 0.5f, -1.01f}, 0.5f, false, false},
      // A piece also needs its centre within twice the ball's half-size.
      {"a small ball 0.15 from a piece, 0.65 from its centre", {0.5f, 0.5f, -0.65f}, 0.2f, false, false},
      {"0.4 from a piece, 1.03 from its centre", {0.0f, 0.5f, -0.9f}, 0.5f, false, false},
      // The two pieces at x -4.5 and -3.5 are broken off; the next standing one is beyond 2r.
      {"in front of the broken pieces", {-4.5f, 0.5f, -0.9f}, 0.5f, false, false},
      {"beside the broken pieces", {-2.5f, 0.5f, -0.9f}, 0.5f, false, true},
  };
  for (const Case& c : cases) {
    if (!c.whole && !siege->exploded) HitTwoPieces();
    // A ball flattened along z: only its largest half-extent counts.
    engine::Bounds ball(c.centre, Vector3(2.0f * c.half, 2.0f * c.half * 0.5f, 2.0f * c.half * 0.25f));
    EXPECT_EQ(siege->TouchedAnyPiece(ball), c.hit) << c.what;
  }
  EXPECT_FALSE(siege->TouchedAnyPiece(engine::Bounds({0.0f, 0.5f, 40.0f}, Vector3(1.0f))));
}

TEST_F(SiegeTest, AHitThatLeavesATenthCollapsesTheCastleAndCountsAllOfIt) {
  HitNinePieces();
  EXPECT_FLOAT_EQ(siege->lastHealth, 1.0f);
  EXPECT_FLOAT_EQ(siege->damageDone, 1.0f) << "the whole remaining health";
  EXPECT_FLOAT_EQ(castle->currentCastleHealth(), 0.0f);
  // The fall, once the hammers land: the next castle level, and the next castle at the reset.
  Frames(4 * 60);
  EXPECT_EQ(game::PlayerPrefsUtility::GetEncryptedInt("CASTLE_LEVEL", 0), 1);
  EXPECT_TRUE(siege->shouldRespawnCastle);
}

TEST_F(SiegeTest, AHitThatLeavesMoreThanATenthKeepsTheCastleAndOffersTheUpgrades) {
  HitTwoPieces();
  Frames(4 * 60);
  EXPECT_FALSE(siege->shouldRespawnCastle);
  EXPECT_EQ(game::PlayerPrefsUtility::GetEncryptedInt("CASTLE_LEVEL", 0), 0);
  EXPECT_EQ(siege->rv_force->text, "LVL 1 <color=green>></color> LVL 6");
}

enum class Burst { None, NoParticles, Flying };

class SiegeHammersTest : public SiegeTest, public testing::WithParamInterface<Burst> {
 protected:
  void SetUp() override {
    SiegeTest::SetUp();
    if (GetParam() == Burst::None) return;
    GameObject* o = GameObject::Create("HammerBurst");
    o->AddComponent<engine::RectTransform>();
    auto* burst = o->AddComponent<engine::ui::UIParticleImage>();
    burst->playOnEnable = false;
    burst->flightTime = 0.3f;
    burst->maxParticles = GetParam() == Burst::NoParticles ? 0 : 60;
    siege->hammerParticles = burst;
  }
};

TEST_P(SiegeHammersTest, TwoSiegesInARowEachCreditTheirHammersOnce) {
  game::CurrencyManager::SetHammerCount(3);
  HitTwoPieces();
  const int reward = FinishCastleAttack::HammerRewardFor(0, siege->damageDone);
  ASSERT_EQ(reward, 32) << "(0 + 10) x (1 + 15) x 0.2";
  Frames(6 * 60);
  EXPECT_EQ(game::CurrencyManager::HammerCount(), 3 + reward);
  Frames(3 * 60);
  EXPECT_EQ(game::CurrencyManager::HammerCount(), 3 + reward) << "credited once";

  siege->Reset();
  ASSERT_FALSE(siege->exploded);
  HitNinePieces();
  const int second = FinishCastleAttack::HammerRewardFor(0, siege->damageDone);
  Frames(9 * 60);
  EXPECT_EQ(siege->explosionCount, 2);
  EXPECT_EQ(game::CurrencyManager::HammerCount(), 3 + reward + second);
}

INSTANTIATE_TEST_SUITE_P(Bursts, SiegeHammersTest,
                         testing::Values(Burst::None, Burst::NoParticles, Burst::Flying));

// The health bar still at 0 from a castle that fell before: a miss on the new castle is no fall.
TEST_F(SiegeTest, AMissPaysNothingAndSaysSo) {
  auto* bar = GameObject::Create("HealthBar")->AddComponent<engine::ui::Slider>();
  bar->SetValue(0.0f);
  siege->healthBar = bar;
  GameObject* popup = GameObject::Create("Popup");
  GameObject* label = GameObject::Create("Text");
  label->GetTransform()->SetParent(popup->GetTransform(), false);
  auto* text = label->AddComponent<engine::ui::Text>();
  siege->buyUpgradesNotification = popup;
  game::CurrencyManager::SetHammerCount(0);
  siege->ExplodeCastle({0.0f, 0.5f, 40.0f}, 1.0f);
  EXPECT_EQ(siege->damageDone, 0.0f);
  EXPECT_TRUE(popup->ActiveSelf());
  EXPECT_EQ(text->text, "MISSED THE TARGET...");
  Frames(6 * 60);
  EXPECT_EQ(game::CurrencyManager::HammerCount(), 0);
  EXPECT_FALSE(popup->ActiveSelf()) << "the popup goes after four seconds";
  EXPECT_FALSE(siege->shouldRespawnCastle);
  EXPECT_EQ(bar->Value(), siege->castleManager->currentCastleHealth());
}

TEST_F(SiegeTest, TheCastlesHealthBarStepsAsideWhileTheCastleBuilderIsOpen) {
  GameObject* canvas = GameObject::Create("CastlePlayerCanvas");
  siege->castlePlayerCanvas = canvas;
  auto* builder = GameObject::Create("Builder")->AddComponent<game::CastleScript>();
  Frames(1);
  EXPECT_TRUE(canvas->ActiveSelf());
  builder->isOpen = true;
  Frames(1);
  EXPECT_FALSE(canvas->ActiveSelf()) << "the builder opened over the menu";
  builder->isOpen = false;
  Frames(1);
  EXPECT_TRUE(canvas->ActiveSelf()) << "the builder closed";
}

TEST_F(SiegeTest, ASiegeWithFewerThanTwoBoostTargetsIsALoadError) {
  app::RegisterAllComponents();
  testing_support::TempDir dir;
  auto scene = [](int targets) {
    std::string refs;
    for (int i = 0; i < targets; ++i)
      refs += std::string(i ? "," : "") + R"({"ref": "s/T)" + std::to_string(i) + "\"}";
    std::string children;
    for (int i = 0; i < 2; ++i)
      children += std::string(i ? "," : "") + R"({"name": "T)" + std::to_string(i) + "\"}";
    return R"({"objects": [{"id": "s", "name": "Siege", "components": [{"type": "FinishCastleAttack", "multipliersTargets": [)" +
           refs + R"(]}], "children": [)" + children + "]}]}";
  };
  auto load = [&](int targets) -> std::string {
    std::string path = dir.Write("siege.json", scene(targets));
    try {
      engine::SceneManager::LoadSceneFile(path);
    } catch (const engine::LoadError& e) {
      return e.what();
    }
    return "";
  };
  std::string error = load(1);
  EXPECT_NE(error.find("siege.json"), std::string::npos) << error;
  EXPECT_NE(error.find("at least two boost targets"), std::string::npos) << error;
  EXPECT_EQ(load(2), "");
}

}  // namespace
