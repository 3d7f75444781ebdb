// The power-ups on the runner: the pickup dispatch, each effect and its timer, slow motion against
// a pause, the end of every effect, the magnet's pull and the shield's knock-away.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "customization/VehicleManager.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/render/MeshRenderer.h"
#include "runners/MagnetPowerup.h"
#include "runners/PowerUp.h"
#include "runners/PowerUpsController.h"
#include "services/Ads_Manager.h"
#include "tests/runners/RunnerFixture.h"

using namespace engine;

namespace runner_test {
namespace {

// Calls the power-up code directly on the shared runner scene: a test makes a pickup or calls an
// Activate method, moves the clock on with Run or Frames, then checks the flags on powerUps and
// manager, the effect objects and the global time scale. Trigger entries are delivered by hand
// through Touch and TouchMagnet. The fever line, shield and magnet range start inactive, so
// finding one active proves that an effect began. The time scale and the ad flag are static and
// outlive a test, which is why TearDown restores them.
class PowerUpTest : public RunnerTest {
 protected:
  void SetUp() override {
    RunnerTest::SetUp();
    feverLine = GameObject::Create("FeverLine");
    feverLine->SetActive(false);
    powerUps->feverLine.Reset(feverLine);
    shield = GameObject::Create("Shield");
    shield->SetActive(false);
    powerUps->shield2.Reset(shield);
    range = GameObject::Create("MagnetRange");
    range->SetActive(false);
    magnet = range->AddComponent<game::MagnetPowerup>();
    point = GameObject::Create("AttractionPoint");
    point->GetTransform()->SetPosition(Vector3(0, 1, 0));
    magnet->attractionPoint.Reset(point->GetTransform());
    powerUps->magnetRange.Reset(range);
    powerUps->_magnetPowerup.Reset(magnet);
    powerUps->feverMaterial = std::make_shared<Material>();
    skin = GameObject::Create("Skin")->AddComponent<MeshRenderer>();
    // A separate instance from feverMaterial, so the pointer comparison in the fever test can tell
    // a swapped material from an untouched one.
    skin->SetSharedMaterial(std::make_shared<Material>());
    powerUps->characterRenderers.emplace_back(skin);
    powerUps->defaultPowerUpTime = 10.0f;
  }
  void TearDown() override {
    // The ad test finishes with this flag true and the time scale at 0; without both resets a
    // later test in the same process would start paused.
    game::Ads_Manager::isPlayingAd = false;
    Time::SetTimeScale(1.0f);
    RunnerTest::TearDown();
  }

  // A pickup of `kind` with its trigger; the pills sit under a holder.
  GameObject* Pickup(game::PowerUps kind, GameObject* holder = nullptr) {
    GameObject* g = GameObject::Create("Pickup");
    g->tag = "Powerup";
    if (holder) g->GetTransform()->SetParent(holder->GetTransform(), false);
    g->AddComponent<SphereCollider>()->SetIsTrigger(true);
    g->AddComponent<game::PowerUp>()->type = kind;
    return g;
  }
  // The object must carry a collider, since the pointer is dereferenced unchecked. The entry is
  // delivered even to an inactive object, which the used-pickup and twin-pill checks rely on.
  void Touch(GameObject* g) { powerUps->OnTriggerEnter(*g->GetComponent<Collider>()); }
  void TouchMagnet(GameObject* g) { magnet->OnTriggerEnter(*g->GetComponent<Collider>()); }

  GameObject* feverLine = nullptr;
  GameObject* shield = nullptr;
  GameObject* range = nullptr;
  GameObject* point = nullptr;
  game::MagnetPowerup* magnet = nullptr;
  MeshRenderer* skin = nullptr;
};

TEST_F(PowerUpTest, EachKindPlaysItsSoundStartsItsEffectAndIsUsedUp) {
  // The key goes first: each sound is logged once, when it is first asked for.
  Touch(Pickup(game::PowerUps::Key));
  EXPECT_TRUE(SoundAsked(game::SFX_Type::CollectedKey));
  EXPECT_FALSE(SoundAsked(game::SFX_Type::PowerUp));
  struct Case {
    game::PowerUps kind;
    std::function<bool()> started;
  };
  const std::vector<Case> cases = {
      {game::PowerUps::Fever, [this] { return powerUps->isFever; }},
      {game::PowerUps::Magnet, [this] { return range->ActiveSelf(); }},
      {game::PowerUps::Shield, [this] { return powerUps->isShieldActive && shield->ActiveSelf(); }},
      {game::PowerUps::Slowmo, [] { return Time::TimeScale() == 0.5f; }},
  };
  // No time passes between the touch and the check, so each effect has to start inside
  // OnTriggerEnter itself. DisablePowerUps closes the pass so that the next kind starts with the
  // earlier effects ended.
  for (const auto& c : cases) {
    SCOPED_TRACE(EnumName(c.kind));
    GameObject* g = Pickup(c.kind);
    Touch(g);
    EXPECT_TRUE(SoundAsked(game::SFX_Type::PowerUp));
    EXPECT_TRUE(c.started());
    EXPECT_FALSE(g->ActiveSelf()) << "the pickup is used up";
    powerUps->DisablePowerUps();
  }
}

// Each object fails one condition only: the first is active and has a PowerUp component but the
// wrong tag, the second has the right tag but is inactive.
TEST_F(PowerUpTest, OtherObjectsAndUsedPickupsAreIgnored) {
  GameObject* untagged = Pickup(game::PowerUps::Fever);
  untagged->tag = "Gem";
  Touch(untagged);
  EXPECT_FALSE(powerUps->isFever);
  GameObject* used = Pickup(game::PowerUps::Fever);
  used->SetActive(false);
  Touch(used);
  EXPECT_FALSE(powerUps->isFever);
}

TEST_F(PowerUpTest, APickupAfterTheRunnerDiedOrFinishedTakesNoEffect) {
  manager->isGameOver = true;
  GameObject* a = Pickup(game::PowerUps::Shield);
  Touch(a);
  EXPECT_FALSE(powerUps->isShieldActive);
  EXPECT_TRUE(a->ActiveSelf());
  // The first flag is cleared before the second is set, so each blocks the pickup alone. The same
  // object can be touched again because a refused pickup stays active.
  manager->isGameOver = false;
  gm->isFinish = true;
  Touch(a);
  EXPECT_FALSE(powerUps->isShieldActive);
}

TEST_F(PowerUpTest, FeverWearsTheFeverLookForItsTimeAndASecondDoesNotExtendIt) {
  powerUps->ActivateFever(10.0f);
  EXPECT_TRUE(powerUps->isFever && manager->isInvincible && feverLine->ActiveSelf());
  EXPECT_EQ(skin->SharedMaterial(), powerUps->feverMaterial);
  // The second fever is requested at 6 s. The check at 6 + 4.2 = 10.2 s falls just after the first
  // one's 10 s; a restarted timer would have lasted until 16 s.
  Run(6.0f);
  powerUps->ActivateFever(10.0f);
  Run(4.2f);
  EXPECT_FALSE(powerUps->isFever) << "the first fever's timer ends both";
  EXPECT_FALSE(manager->isInvincible);
  EXPECT_FALSE(feverLine->ActiveSelf());
}

// Unlike a fever, a shield restarts its time. Picked again at 6 s it must survive the check at 12
// s, past the first end at 10 s, and be gone by 16.2 s, just after the new end at 16 s.
TEST_F(PowerUpTest, ARepickedShieldRunsAFullNewTime) {
  powerUps->ActivateSheield(10.0f);
  Run(6.0f);
  powerUps->ActivateSheield(10.0f);
  Run(6.0f);
  EXPECT_TRUE(powerUps->isShieldActive) << "the first shield's end was cancelled";
  EXPECT_TRUE(manager->isInvincible);
  Run(4.2f);
  EXPECT_FALSE(powerUps->isShieldActive);
  EXPECT_FALSE(shield->ActiveSelf());
  EXPECT_FALSE(manager->isInvincible);
}

// Invincibility is one flag shared by both effects, not a count of holders: the shield's 3 s timer
// clears it although the fever has almost 7 s left to run.
TEST_F(PowerUpTest, AShieldEndingDuringAFeverClearsInvincibilityButNotTheFever) {
  powerUps->ActivateSheield(3.0f);
  powerUps->ActivateFever(10.0f);
  EXPECT_FALSE(shield->ActiveSelf()) << "the fever hides the shield";
  Run(3.2f);
  EXPECT_TRUE(powerUps->isFever);
  EXPECT_FALSE(manager->isInvincible);
}

// A request for 10 s lasts 5 s. The checks at 1.0 and 4.8 s still find half speed, and the one at
// 5.3 s leaves 0.3 s for the ease back to normal.
TEST_F(PowerUpTest, SlowMotionHalvesTimeForHalfItsTimeInRealSeconds) {
  powerUps->ActivateSlowMo(10.0f);
  EXPECT_FLOAT_EQ(Time::TimeScale(), 0.5f);
  Run(1.0f);
  EXPECT_FLOAT_EQ(Time::TimeScale(), 0.5f) << "the ease in starts from the scale in force";
  Run(3.8f);
  EXPECT_FLOAT_EQ(Time::TimeScale(), 0.5f);
  Run(0.5f);
  EXPECT_FLOAT_EQ(Time::TimeScale(), 1.0f) << "eased back after 5 s of real time";
}

TEST_F(PowerUpTest, SlowMotionsEndLeavesAnAdsPauseAlone) {
  powerUps->ActivateSlowMo(10.0f);
  Run(3.0f);
  // The pause begins 3 s in and the test runs on to 6 s, so the slow motion's end at 5 s falls
  // inside it. That end must not write the time scale while the ad flag is set, or the game would
  // resume behind the ad.
  game::Ads_Manager::isPlayingAd = true;
  Time::SetTimeScale(0.0f);
  Run(3.0f);
  EXPECT_EQ(Time::TimeScale(), 0.0f);
}

TEST_F(PowerUpTest, DisablePowerUpsEndsEveryEffectAndItsPendingEases) {
  powerUps->ActivateFever(10.0f);
  powerUps->ActivateMagnet(10.0f);
  powerUps->ActivateSheield(10.0f);
  powerUps->ActivateSlowMo(10.0f);
  GameObject* gem = GameObject::Create("Gem");
  gem->tag = "Gem";
  gem->AddComponent<SphereCollider>();
  // Puts an entry in the magnet's list, so that finding it empty after DisablePowerUps shows it
  // was cleared. The checks before Run show that the shutdown takes effect within the call.
  TouchMagnet(gem);
  powerUps->DisablePowerUps();
  EXPECT_FLOAT_EQ(Time::TimeScale(), 1.0f);
  EXPECT_FALSE(powerUps->isFever || manager->isInvincible);
  EXPECT_FALSE(range->ActiveSelf() || shield->ActiveSelf() || feverLine->ActiveSelf());
  EXPECT_TRUE(magnet->attractedObjects.empty());
  Run(1.0f);
  EXPECT_FLOAT_EQ(Time::TimeScale(), 1.0f) << "no slow-motion ease came back";
}

TEST_F(PowerUpTest, TheMagnetPullsTwoOrMoreListedObjectsAndListsEachOnce) {
  range->SetActive(true);
  auto gem = [](float x) {
    GameObject* g = GameObject::Create("Gem");
    g->tag = "Gem";
    g->AddComponent<SphereCollider>();
    g->AddComponent<BoxCollider>();
    // The gem sits at the attraction point's height of 1 and 10 units ahead of it in z, so a pull
    // shows up as a z below 10.
    g->GetTransform()->SetPosition(Vector3(x, 1, 10));
    return g;
  };
  GameObject* a = gem(0.0f);
  TouchMagnet(a);
  TouchMagnet(a);
  EXPECT_EQ(magnet->attractedObjects.size(), 1u) << "listed once";
  Frames(10);
  magnet->_Update();
  EXPECT_FLOAT_EQ(a->GetTransform()->Position().z, 10.0f) << "a lone object stays";
  GameObject* b = gem(1.0f);
  TouchMagnet(b);
  GameObject* other = GameObject::Create("Wall");
  other->AddComponent<BoxCollider>();
  TouchMagnet(other);
  // The untagged wall was refused, so the two entries are a and b. The assertion stops the test
  // here because the pull checked next needs at least two listed objects.
  ASSERT_EQ(magnet->attractedObjects.size(), 2u);
  Frames(1);
  magnet->_Update();
  EXPECT_LT(a->GetTransform()->Position().z, 10.0f);
  EXPECT_LT(b->GetTransform()->Position().z, 10.0f);
  b->SetActive(false);
  magnet->_Update();
  EXPECT_EQ(magnet->attractedObjects.size(), 1u) << "a collected object leaves the list";
}

TEST_F(PowerUpTest, EachPillTakesItsHolderAndGivesItsEffect) {
  auto* vehicles = GameObject::Create("Vehicles")->AddComponent<game::VehicleManager>();
  struct Case {
    game::PowerUps kind;
    std::function<bool()> effect;
  };
  const std::vector<Case> cases = {
      {game::PowerUps::Pill_Blue, [this] { return SpeedLines() == 5.0f; }},
      {game::PowerUps::Pill_Red, [this] { return powerUps->isShieldActive; }},
      {game::PowerUps::Pill_Rainbow, [this, vehicles] { return powerUps->isFever && vehicles->hasTempVeh; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(EnumName(c.kind));
    GameObject* holder = GameObject::Create("Pills");
    GameObject* pill = Pickup(c.kind, holder);
    GameObject* twin = Pickup(c.kind, holder);
    Touch(pill);
    EXPECT_FALSE(holder->ActiveSelf());
    EXPECT_TRUE(c.effect());
    powerUps->DisablePowerUps();
    // The effect must be gone before the twin is touched, or the last check would see what the
    // first pill left behind; the disable call and these six seconds ensure that. The twin is
    // refused because its parent is now inactive, though its own flag was never changed.
    Run(6.0f);
    Touch(twin);
    EXPECT_FALSE(c.effect()) << "the holder's other pill went with it";
  }
}

}  // namespace
}  // namespace runner_test
