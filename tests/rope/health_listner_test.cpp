/*
 * Checks what a hit does to a character by handing obstacles straight to the listener's trigger
 * handler. A test fills the listener's tiers with limbs, calls Hit, and reads the results at two
 * moments. Deaths, lost growth, sounds and vibrations show at once, while fillMultiplier changes
 * only as frames run, so those checks follow a call to Seconds.
 */
#include <gtest/gtest.h>

#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "rope/HealthListner.h"
#include "runners/StringCharacterAI.h"
#include "tests/rope/RopeFixture.h"

using namespace engine;

namespace rope_test {
namespace {

class HealthListnerTest : public RopeTest {
 protected:
  // Play must be on, or hits do no damage. The growth target of 2 is the base for the sums below:
  // one penalty of 0.2 leaves 1.8.
  void SetUp() override {
    RopeTest::SetUp();
    MakeFigure();
    cm->isPlaying = true;
    figure->scaleTarget = 2.0f;
    GameObject* holder = GameObject::Create("Listener");
    holder->AddComponent<SphereCollider>();
    listener = holder->AddComponent<game::HealthListner>();
    listener->myCharacter.Reset(figure);
  }
  // Puts all the given limbs into one group, so a single hit on that tier takes them together.
  static std::vector<game::HealthListner::PartsGroup> Tier(std::initializer_list<game::StringPart*> parts) {
    game::HealthListner::PartsGroup g;
    for (auto* p : parts) g.myParts.emplace_back(p);
    return {g};
  }
  // The tag decides whether a hit is ordinary or deadly. Without data the obstacle can still hurt,
  // but it cannot be thrown.
  Collider& Obstacle(const char* tag, bool withData = true) {
    GameObject* o = GameObject::Create(tag);
    o->tag = tag;
    if (withData) o->AddComponent<game::ObstacleData>();
    return *o->AddComponent<BoxCollider>();
  }
  // Calls the handler directly, so no overlap or physics step is needed and its immediate effects
  // can be checked on the next line.
  void Hit(Collider& c) { static_cast<Behaviour*>(listener)->OnTriggerEnter(c); }

  game::HealthListner* listener = nullptr;
};

// Two limbs die but growth is charged per hit, so the target drops from 2.0 to 1.8 and not to 1.6.
TEST_F(HealthListnerTest, AnOrdinaryHitTearsTheFirstLiveTierAndCostsGrowthOnce) {
  listener->myPartsGroups = Tier({limbs[0], limbs[1]});
  listener->secondHitPartsGroups = Tier({limbs[2]});
  Hit(Obstacle("Obstacle"));
  EXPECT_TRUE(limbs[0]->isDead);
  EXPECT_TRUE(limbs[1]->isDead);
  EXPECT_FALSE(limbs[2]->isDead);
  EXPECT_NEAR(figure->scaleTarget, 1.8f, 1e-5f);
  EXPECT_EQ(SoundsAsked(), 1);
  EXPECT_EQ(WrongFxMaxParticles(), 7);
  // The second limb waits for the first one's tear time (length 2 / 5 = 0.4 s), on the physics step.
  Seconds(0.3f);
  EXPECT_LT(limbs[0]->fillMultiplier, 1.0f);
  EXPECT_FLOAT_EQ(limbs[1]->fillMultiplier, 1.0f);
  // Now 0.6 s after the hit, which is 0.2 s into the second limb's tear.
  Seconds(0.3f);
  EXPECT_LT(limbs[1]->fillMultiplier, 1.0f);

  Hit(Obstacle("Obstacle"));  // the next hit goes one tier deeper
  EXPECT_TRUE(limbs[2]->isDead);
}

// Limb 0 is already dead and there is no second tier, so the final tier is next in line. Limb 9 is
// still alive and holds it back, and a hit that is held back costs no growth either.
TEST_F(HealthListnerTest, TheLastTierWaitsForEveryDependencyLimb) {
  listener->myPartsGroups = Tier({limbs[0]});
  listener->finalHitPartsGroups = Tier({limbs[5]});
  listener->hasDependency = true;
  listener->dependencyGroup = {Ref<game::StringPart>(limbs[0]), Ref<game::StringPart>(limbs[9])};
  limbs[0]->isDead = true;
  Hit(Obstacle("Obstacle"));
  EXPECT_FALSE(limbs[5]->isDead);
  EXPECT_FLOAT_EQ(figure->scaleTarget, 2.0f);
  limbs[9]->isDead = true;
  Hit(Obstacle("Obstacle"));
  EXPECT_TRUE(limbs[5]->isDead);
}

// Three limbs at 0.2 each take the opponent from 2.0 to 1.4. The listener still refers to the
// player's figure, so its unchanged target shows that the AI flag picks who pays.
TEST_F(HealthListnerTest, AnOpponentHitTearsEveryTierAndPaysPerLimb) {
  GameObject* ai = GameObject::Create("Opponent");
  auto* opponent = ai->AddComponent<game::StringCharacterAI>();
  opponent->scaleTarget = 2.0f;
  listener->isAI = true;
  listener->myCharacterAI.Reset(opponent);
  listener->myPartsGroups = Tier({limbs[0], limbs[1]});
  listener->secondHitPartsGroups = Tier({limbs[2]});
  Hit(Obstacle("Obstacle"));
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(limbs[static_cast<size_t>(i)]->isDead) << i;
  EXPECT_NEAR(opponent->scaleTarget, 1.4f, 1e-5f);
  EXPECT_FLOAT_EQ(figure->scaleTarget, 2.0f);
  EXPECT_EQ(SoundsAsked(), 0);
}

// Limb 9 stays alive, yet the final tier is torn: a deadly hit does not wait for the dependency
// group. Five limbs die for one growth penalty and one vibration.
TEST_F(HealthListnerTest, ADeadlyHitTearsEverythingWithOnePulse) {
  game::StringPart* longLimb = MakeLimb("Long", 40.0f, 30);
  listener->myPartsGroups = Tier({limbs[0], limbs[1]});
  listener->secondHitPartsGroups = Tier({limbs[2], limbs[3]});
  listener->finalHitPartsGroups = Tier({longLimb});
  listener->hasDependency = true;
  listener->dependencyGroup = {Ref<game::StringPart>(limbs[9])};
  Hit(Obstacle("DeadlyObs"));
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(limbs[static_cast<size_t>(i)]->isDead) << i;
  EXPECT_TRUE(longLimb->isDead);
  EXPECT_NEAR(figure->scaleTarget, 1.8f, 1e-5f);
  EXPECT_EQ(Vibrations(), 1);
  // Four short tears of 0.25 s, then the long limb's tear capped at 2 s.
  Seconds(1.1f);
  EXPECT_LT(longLimb->fillMultiplier, 1.0f);
  EXPECT_GT(longLimb->fillMultiplier, 0.0f);
  // The long tear starts at about 1.0 s and its cap ends it near 3.0 s, so at 3.1 s the limb has
  // to be empty.
  Seconds(2.0f);
  EXPECT_FLOAT_EQ(longLimb->fillMultiplier, 0.0f);
}

TEST_F(HealthListnerTest, AnOrdinaryHitDoesNotCapALongTear) {
  game::StringPart* longLimb = MakeLimb("Long", 40.0f, 30);
  listener->myPartsGroups = Tier({longLimb});
  Hit(Obstacle("Obstacle"));
  Seconds(4.0f);  // 40 / 5 = 8 s of tearing
  // Halfway through the 8 s about half the limb is left. With the deadly hit's 2 s cap it would
  // already be at zero.
  EXPECT_GT(longLimb->fillMultiplier, 0.4f);
}

TEST_F(HealthListnerTest, AnInvinciblePlayerKnocksTheObstacleAway) {
  cm->isInvincible = true;
  listener->myPartsGroups = Tier({limbs[0]});
  Collider& deadly = Obstacle("DeadlyObs");
  Hit(deadly);
  EXPECT_FALSE(limbs[0]->isDead);
  // A thrown obstacle's data is switched off, so it cannot be thrown twice.
  EXPECT_FALSE(deadly.GetComponent<game::ObstacleData>()->Enabled());
  LogCapture missing;
  // The capture above opened after the first hit, so the single line counted belongs to this
  // obstacle. The player stays unhurt even though nothing is thrown.
  Hit(Obstacle("Obstacle", false));  // no obstacle data: not thrown
  EXPECT_EQ(missing.Count("ObstacleData"), 1) << missing.Text();
  EXPECT_FALSE(limbs[0]->isDead);
}

// Each hit has just one condition against it: first the game is over while play is on, then play
// is off while the game is not over. Either one must be enough to stop the damage.
TEST_F(HealthListnerTest, NoDamageOutsidePlay) {
  listener->myPartsGroups = Tier({limbs[0]});
  gm->isGameOver = true;
  Hit(Obstacle("DeadlyObs"));
  gm->isGameOver = false;
  cm->isPlaying = false;
  Hit(Obstacle("Obstacle"));
  EXPECT_FALSE(limbs[0]->isDead);
}

}  // namespace
}  // namespace rope_test
