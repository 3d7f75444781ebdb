/*
 * These tests put a figure of rope limbs through yarn growth, healing, health, tearing and reset
 * by calling its methods directly and checking the limbs and the game state. Limb state is mostly
 * set by hand through fillMultiplier, killed, isDead or isDismounted, and a figure call then turns
 * it into health, fills or death. Effects that take time, such as easing growth and tearing one
 * limb after another, are checked by letting Seconds pass between the checks. The last test
 * instead loads a template from JSON and expects too many groups to be refused.
 */
#include <gtest/gtest.h>

#include "core/LevelManager.h"
#include "platform/core/SceneLoader.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "rope/StringEmitter.h"
#include "runners/CharacterAnimator.h"
#include "tests/rope/RopeFixture.h"

using namespace engine;

namespace rope_test {
namespace {

// Builds a yarn whose renderer sits on a child object, with its colour stored in the material's
// _BaseColor. The renderer matters: CollectYarn ignores an object that has none.
GameObject* MakeYarn(const Color& colour) {
  GameObject* yarn = GameObject::Create("Yarn");
  GameObject* model = GameObject::Create("Model");
  model->GetTransform()->SetParent(yarn->GetTransform(), false);
  auto* renderer = model->AddComponent<MeshRenderer>();
  auto material = std::make_shared<Material>("Lit");
  material->SetColor("_BaseColor", colour);
  renderer->SetSharedMaterial(material);
  return yarn;
}

// One row of the growth table: a level type and yarn count, with the number of equal shares the
// full growth is expected to be split into.
struct YarnCase {
  bool race;
  int yarnCount;
  int divisor;
};

class YarnGrowth : public RopeTest, public ::testing::WithParamInterface<YarnCase> {};

TEST_P(YarnGrowth, EachYarnAddsItsShareOfTheFullGrowth) {
  const YarnCase& c = GetParam();
  MakeFigure(3.0f);
  GameObject* levelObject = GameObject::Create("Level");
  levelObject->SetActive(false);
  auto* lm = levelObject->AddComponent<game::LevelManager>();
  lm->isRaceLevel = c.race;
  gm->levelManager.Reset(lm);
  pool->currentYarnCount = c.yarnCount;
  GameObject* yarn = MakeYarn(Color(0, 1, 0, 1));
  figure->CollectYarn(yarn, 5.0f);
  // The full growth here is 3, so a divisor of 30 makes one yarn worth 0.1.
  EXPECT_NEAR(figure->scaleTarget, 3.0f / static_cast<float>(c.divisor), 1e-5f);
  EXPECT_FALSE(yarn->ActiveSelf());
}

// Race levels expect half the yarn count, with 61 giving 30 and 100 giving 50. Other levels expect
// the count divided by about 1.1, so 100 gives 90.9, rounded to 91. Small counts stay at 30, which
// also keeps a count of zero from dividing by zero.
INSTANTIATE_TEST_SUITE_P(Divisors, YarnGrowth,
                         ::testing::Values(YarnCase{false, 33, 30}, YarnCase{false, 100, 91},
                                           YarnCase{true, 61, 30}, YarnCase{true, 100, 50},
                                           YarnCase{false, 5, 30}, YarnCase{true, 0, 30}));

TEST_F(RopeTest, YarnGrowthEasesInAndThickensTheRope) {
  MakeFigure(3.0f);
  figure->CollectYarn(MakeYarn(Color::White()), 0.0f);
  float target = figure->scaleTarget;
  // Thickness follows scaleTarget, not the eased scale, so it is already right before a frame has
  // passed. A target of 0.1 out of 3 would give 0.13 + 0.1 * 0.033, about 0.133.
  EXPECT_NEAR(limbs[0]->stringEmitter->particleSize, 0.13f + 0.1f * (target / 3.0f), 1e-5f);
  // After 0.2 s the scale is still on its way, and by 0.5 s in total it has arrived.
  Seconds(0.2f);
  EXPECT_GT(figure->scale, 0.0f);
  EXPECT_LT(figure->scale, target);
  Seconds(0.3f);
  EXPECT_NEAR(figure->scale, target, 1e-5f);
}

// An ignored yarn is neither hidden nor counted: it stays active and the growth target stays at
// zero.
TEST_F(RopeTest, AYarnWithoutARendererIsIgnored) {
  MakeFigure(3.0f);
  GameObject* bare = GameObject::Create("Bare");
  figure->CollectYarn(bare, 0.0f);
  EXPECT_TRUE(bare->ActiveSelf());
  EXPECT_FLOAT_EQ(figure->scaleTarget, 0.0f);
}

// One call heals a leg together with its knee, left before right, and leaves the rest for later
// calls. Healing everything at once would fail the check on the right leg.
TEST_F(RopeTest, HealingFollowsTheFixedOrderOneStepPerYarn) {
  MakeFigure(3.0f);
  for (int slot : {game::Slot::leftLeg, game::Slot::leftKnee, game::Slot::rightLeg, game::Slot::rightKnee})
    limbs[static_cast<size_t>(slot)]->killed = true;
  figure->HealParts();
  EXPECT_FALSE(limbs[game::Slot::leftLeg]->killed);
  EXPECT_FALSE(limbs[game::Slot::leftKnee]->killed);
  EXPECT_TRUE(limbs[game::Slot::rightLeg]->killed);
  figure->HealParts();
  EXPECT_FALSE(limbs[game::Slot::rightLeg]->killed);
  EXPECT_FALSE(limbs[game::Slot::rightKnee]->killed);

  limbs[game::Slot::head]->killed = true;
  limbs[game::Slot::body]->isDead = true;
  figure->HealParts();  // the body comes first
  EXPECT_TRUE(limbs[game::Slot::head]->killed);
}

// No limb is damaged here, so the yarn has nothing to heal and starts the shine instead. The
// animator has to be assigned to cm before the yarn is collected.
TEST_F(RopeTest, AYarnOnAWholeFigureMakesItShine) {
  MakeFigure(3.0f);
  // The runner's animator plays the shine sweep.
  auto* animator = cm->GetGameObject()->AddComponent<game::CharacterAnimator>();
  cm->CharacterAnimator.Reset(animator);
  figure->CollectYarn(MakeYarn(Color::White()), 0.0f);
  EXPECT_TRUE(animator->isShining);
}

TEST_F(RopeTest, HealthCountsOnlyLimbsStillMounted) {
  MakeFigure();
  EXPECT_FLOAT_EQ(figure->MultiPartsHealth(), 1.0f);
  limbs[0]->fillMultiplier = 0.5f;
  limbs[1]->isDismounted = true;
  // Nine full limbs and one half-full limb give 9.5. The dismounted limb adds nothing although its
  // fill is untouched, and the divisor remains 11.
  EXPECT_NEAR(figure->MultiPartsHealth(), 9.5f / 11.0f, 1e-6f);
  EXPECT_NEAR(figure->CurrentMultiPartsHealth(), 5.5f / 11.0f, 1e-6f);
}

TEST_F(RopeTest, TheFigureDiesWhenNoLimbIsLeftButNotInAFinish) {
  MakeFigure();
  cm->isPlaying = true;
  for (auto* limb : limbs) limb->fillMultiplier = 0.0f;
  // Only isFinish differs between the two calls. The finish case comes first, while the runner is
  // still alive, so isGameOver can show that the second call caused the death.
  gm->isFinish = true;
  figure->DismountString(0.0f, 0.0f);
  EXPECT_FALSE(cm->isGameOver);
  gm->isFinish = false;
  figure->DismountString(0.0f, 0.0f);
  EXPECT_TRUE(cm->isGameOver) << "the runner died";
}

TEST_F(RopeTest, AFinishHealthIsCappedAndTheUpdatePushesHealthIntoTheFills) {
  MakeFigure();
  // Passing 2 leaves health at 1.5, the cap.
  figure->DismountString(2.0f, 0.0f);
  EXPECT_FLOAT_EQ(figure->health, 1.5f);
  limbs[3]->fillMultiplier = 0.4f;
  // Even with zero arguments the call copies fillMultiplier into the visible fill: limb 3 drops to
  // 0.4 while limb 2 stays full.
  figure->DismountString(0.0f, 0.0f);
  EXPECT_FLOAT_EQ(limbs[3]->FillAmount(), 0.4f);
  EXPECT_FLOAT_EQ(limbs[2]->FillAmount(), 1.0f);
}

TEST_F(RopeTest, ARollFinishDrainsTheGroupsInOrder) {
  MakeFigure();
  figure->partsGroups.resize(4);
  for (int g = 0; g < 4; ++g)
    for (int k = 0; k < 2; ++k)
      figure->partsGroups[static_cast<size_t>(g)].groupParts.emplace_back(
          limbs[static_cast<size_t>(g * 2 + k)]);
  limbs[6]->fillMultiplier = 0.0f;  // group 3 keeps only limb 7
  limbs[7]->fillMultiplier = 0.0f;  // ... and then none: group 3 takes no entry
  // Has to run after the fills are set, because it counts the groups that still have something to
  // tear, and UpdateParts divides the health among that count.
  figure->GetCurrentPartsToTear();
  ASSERT_EQ(figure->totalGroupParts, 3);
  gm->isFinish = true;
  // Three groups each cover a third of the health. A loss of one sixth is half of the first third,
  // so group 0 is at 0.5 and group 1 is untouched.
  figure->UpdateParts(1.0f - 0.5f / 3.0f);  // halfway through group 0
  EXPECT_NEAR(limbs[0]->FillAmount(), 0.5f, 1e-5f);
  EXPECT_FLOAT_EQ(limbs[2]->FillAmount(), 1.0f);
  figure->UpdateParts(0.5f);  // group 0 empty, group 1 halfway
  EXPECT_LE(limbs[0]->FillAmount(), 0.0f);
  EXPECT_NEAR(limbs[2]->FillAmount(), 0.5f, 1e-5f);
  figure->UpdateParts(0.0f);
  EXPECT_LE(limbs[4]->FillAmount(), 0.0f);
}

TEST_F(RopeTest, ScissorsCutTheFirstGroupWithALiveLimbOneAfterAnother) {
  MakeFigure();
  figure->scaleTarget = 2.0f;
  figure->partsGroupsScrissors.resize(2);
  figure->partsGroupsScrissors[0].groupParts.emplace_back(limbs[0]);
  figure->partsGroupsScrissors[1].groupParts.emplace_back(limbs[1]);
  figure->partsGroupsScrissors[1].groupParts.emplace_back(limbs[2]);
  // With its only limb dead, group 0 is passed over and the cut falls on group 1.
  limbs[0]->isDead = true;
  figure->CollectScrissors();
  // Both limbs are marked killed at once, although their fills run down one after the other.
  EXPECT_TRUE(limbs[1]->killed);
  EXPECT_TRUE(limbs[2]->killed);
  EXPECT_NEAR(figure->scaleTarget, 1.6f, 1e-5f);
  // Limb 2 waits for limb 1's tear (0.25 s) before it starts.
  Seconds(0.2f);
  EXPECT_LT(limbs[1]->fillMultiplier, 1.0f);
  EXPECT_FLOAT_EQ(limbs[2]->fillMultiplier, 1.0f);
  // At 0.4 s limb 2 has been tearing for about 0.15 s.
  Seconds(0.2f);
  EXPECT_LT(limbs[2]->fillMultiplier, 1.0f);
}

TEST_F(RopeTest, ResetBringsTheFigureBackWhole) {
  MakeFigure();
  figure->scaleTarget = 1.0f;
  // Limb 4 is emptied in two steps so that the reset has a torn limb to restore. It must return
  // full, mounted and visible, with the rope at 0.13, its thickness when the growth target is
  // zero.
  limbs[4]->SetFillAmount(0.5f);
  limbs[4]->SetFillAmount(0.0f);
  figure->OnReset();
  EXPECT_FLOAT_EQ(figure->scaleTarget, 0.0f);
  EXPECT_FLOAT_EQ(limbs[4]->FillAmount(), 1.0f);
  EXPECT_FALSE(limbs[4]->isDismounted);
  EXPECT_TRUE(limbs[4]->myRenderer->Enabled());
  EXPECT_FLOAT_EQ(limbs[4]->stringEmitter->particleSize, 0.13f);
}

TEST_F(RopeTest, MoreThanSevenFinishGroupsIsALoadError) {
  std::string groups;
  // The groups are empty, so their number is the only thing that can be refused. The comma is left
  // out before the first one to keep the JSON valid.
  for (int i = 0; i < 8; ++i) groups += std::string(i ? "," : "") + R"({"groupParts": []})";
  Json node = Json::parse(
      R"({"name": "Figure", "components": [{"type": "StringCharacter", "partsGroups": [)" + groups + "]}]}");
  try {
    SceneLoader::BuildTemplate(node, "templates/figure.json", nullptr);
    FAIL() << "eight groups loaded";
  } catch (const LoadError& e) {
    // The message has to name the field, so that whoever edits the template can find the list that
    // is too long.
    EXPECT_NE(std::string(e.what()).find("partsGroups"), std::string::npos) << e.what();
  }
}

}  // namespace
}  // namespace rope_test
