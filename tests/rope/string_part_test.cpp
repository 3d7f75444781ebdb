/*
 * Checks how one rope limb turns its fill into drawn state, drops and takes back its bone, tears,
 * heals, emits and paints its colour strip. A table covers the fill rules; the other cases share
 * the rope fixture, which makes limbs through MakeLimb and moves time on through Seconds. A change
 * of fill sets the mesh clip, the renderer and the flags, and may also release the bone, which a
 * later rise gives back. The bone's body, its late pose and the tear finish as time passes, so
 * those cases run time between their steps.
 */
#include <gtest/gtest.h>

#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "rope/StringEmitter.h"
#include "tests/rope/RopeFixture.h"

using namespace engine;

namespace rope_test {
namespace {

// One row: the fills in `before` are set in order, then `value`, and the other fields hold the
// state expected after that last call. With `before` empty the limb starts whole.
struct FillCase {
  const char* name;
  std::vector<float> before;  // fills set first, in order
  float value;
  float storedFill;
  bool partial;  // shouldUpdate
  bool dismounted;
  bool rendererOn;
  float clip;  // "_MeshClip" afterwards
  bool boneReleased;
};

class FillSetter : public RopeTest, public ::testing::WithParamInterface<FillCase> {};

// The limb is made without the last MakeLimb argument that the head cases pass, so a first drop to
// 0.5 keeps the bone attached and emptying is what releases it.
TEST_P(FillSetter, DrawnStateFollowsTheFill) {
  const FillCase& c = GetParam();
  game::StringPart* part = MakeLimb("Limb");
  for (float f : c.before) part->SetFillAmount(f);
  part->SetFillAmount(c.value);
  EXPECT_FLOAT_EQ(part->FillAmount(), c.storedFill);
  EXPECT_EQ(part->shouldUpdate, c.partial);
  EXPECT_EQ(part->isDismounted, c.dismounted);
  EXPECT_EQ(part->myRenderer->Enabled(), c.rendererOn);
  EXPECT_FLOAT_EQ(part->myMaterial->GetFloat("_MeshClip"), c.clip);
  EXPECT_EQ(part->boneReleased, c.boneReleased);
}

// The cut between empty and partial lies at 0.005: that value is stored as 0 and hides the
// renderer, while 0.006 is kept as it is. Fills outside 0 to 1 are stored at the nearer end, so
// 1.2 gives 1 and -0.1 gives 0. Whole and empty both clear shouldUpdate; isDismounted tells those
// two apart.
INSTANTIATE_TEST_SUITE_P(
    States, FillSetter,
    ::testing::Values(
        FillCase{"WholeToPartial", {}, 0.5f, 0.5f, true, false, true, 0.5f, false},
        FillCase{"AboveOneStoresOne", {0.5f}, 1.2f, 1.0f, false, false, true, 1.0f, false},
        FillCase{"NegativeEmptiesAPartialLimb", {0.5f}, -0.1f, 0.0f, false, true, false, 0.0f, true},
        FillCase{"AtThresholdIsEmpty", {0.5f}, 0.005f, 0.0f, false, true, false, 0.0f, true},
        FillCase{"JustAboveThresholdIsPartial", {0.5f}, 0.006f, 0.006f, true, false, true, 0.006f, false},
        // Whole straight to empty counts as emptied, not as a whole limb with no health.
        FillCase{"WholeStraightToEmpty", {}, 0.0f, 0.0f, false, true, false, 0.0f, true},
        FillCase{"HealedFromEmptyIsPartialAgain", {0.5f, 0.0f}, 0.3f, 0.3f, true, false, true, 0.3f, false},
        FillCase{"BackToWhole", {0.5f}, 1.0f, 1.0f, false, false, true, 1.0f, false}),
    [](const ::testing::TestParamInfo<FillCase>& info) { return std::string(info.param.name); });

// The component is added to an inactive object, so the limb has not been created when the fill
// arrives: the 0.3 is dropped and the starting fill of 1 stays.
TEST_F(RopeTest, FillIsIgnoredBeforeTheLimbIsCreated) {
  GameObject* limb = GameObject::Create("Limb");
  limb->SetActive(false);
  auto* part = limb->AddComponent<game::StringPart>();
  part->SetFillAmount(0.3f);
  EXPECT_FLOAT_EQ(part->FillAmount(), 1.0f);
}

// Both limbs take the same falls, 0.9 then 0.8. The head, made with the last MakeLimb argument
// true, has let go by then; the arm holds its bone until its fill is 0.
TEST_F(RopeTest, TheHeadDropsItsBoneAtTheFirstDropOtherLimbsOnlyWhenEmpty) {
  game::StringPart* head = MakeLimb("Head", 2.0f, 20, nullptr, true);
  game::StringPart* arm = MakeLimb("Arm");
  head->SetFillAmount(0.9f);
  head->SetFillAmount(0.8f);
  arm->SetFillAmount(0.9f);
  arm->SetFillAmount(0.8f);
  EXPECT_TRUE(head->boneReleased);
  EXPECT_FALSE(arm->boneReleased);
  arm->SetFillAmount(0.0f);
  EXPECT_TRUE(arm->boneReleased);
  EXPECT_EQ(arm->boneTransform->Parent(), nullptr);

  // 0.85 is still below whole but above the 0.8 before it, so a rise is enough to give the head
  // its bone back; it need not reach 1.
  head->SetFillAmount(0.85f);  // rising again
  EXPECT_FALSE(head->boneReleased);
  EXPECT_EQ(head->boneTransform->Parent(), head->GetTransform());
}

// Going from whole to 0 in one call is a first drop and an emptying at once; the bone must still
// end up without a parent and with a Rigidbody.
TEST_F(RopeTest, AHeadEmptiedInOneStepDropsItsBoneLikeAtAnyFirstDrop) {
  game::StringPart* head = MakeLimb("Head", 2.0f, 20, nullptr, true);
  head->SetFillAmount(0.0f);
  EXPECT_TRUE(head->isDismounted);
  EXPECT_TRUE(head->boneReleased);
  EXPECT_EQ(head->boneTransform->Parent(), nullptr);
  EXPECT_NE(head->boneTransform->GetGameObject()->GetComponent<Rigidbody>(), nullptr) << "it falls";

  head->SetFillAmount(0.4f);  // healing gives it back
  EXPECT_FALSE(head->boneReleased);
  EXPECT_EQ(head->boneTransform->Parent(), head->GetTransform());
}

// RestoreBone leaves a pose write pending for 0.15 s. The second release comes 0.05 s in, and the
// 0.2 s after it run past the moment of that write, which must not take the falling bone back.
TEST_F(RopeTest, ABoneReleasedAgainSoonAfterARestoreIsNotPulledBack) {
  game::StringPart* part = MakeLimb("Limb");
  part->ReleaseBone(false);
  part->RestoreBone();  // its body goes at once, the pose is put back again 0.15 s later
  ASSERT_EQ(part->boneTransform->Parent(), part->GetTransform());
  Seconds(0.05f);
  part->ReleaseBone(false);
  Seconds(0.2f);
  EXPECT_TRUE(part->boneReleased);
  EXPECT_EQ(part->boneTransform->Parent(), nullptr);

  // Left alone, the late pose lands on the restored bone.
  part->RestoreBone();
  // Moves the bone away from its pose, so that the late write alone can bring it back; otherwise
  // the immediate restore would already satisfy the distance check.
  part->boneTransform->SetLocalPosition(Vector3(0.0f, 9.0f, 0.0f));
  Seconds(0.2f);
  EXPECT_EQ(part->boneTransform->Parent(), part->GetTransform());
  EXPECT_NEAR(glm::distance(part->boneTransform->LocalPosition(), part->bonePosition), 0.0f, 1e-5f);
}

TEST_F(RopeTest, AReleasedBoneLosesItsBodyAfterOneUnscaledSecondEvenWhenPaused) {
  game::StringPart* part = MakeLimb("Limb");
  part->ReleaseBone(false);
  GameObject* bone = part->boneTransform->GetGameObject();
  ASSERT_NE(bone->GetComponent<Rigidbody>(), nullptr);
  // Of the three position axes just Y stays free, so the bone falls straight down.
  EXPECT_EQ(bone->GetComponent<Rigidbody>()->Constraints(),
            RigidbodyConstraints::FreezePositionX | RigidbodyConstraints::FreezePositionZ);
  // At time scale 0 scaled time stands still, so a scaled timer would not run out. The body is
  // still there after 0.9 s and gone after 1.1 s.
  Time::SetTimeScale(0.0f);
  Seconds(0.9f);
  EXPECT_NE(bone->GetComponent<Rigidbody>(), nullptr);
  Seconds(0.2f);
  EXPECT_EQ(bone->GetComponent<Rigidbody>(), nullptr);
  EXPECT_FALSE(part->myBoneRigidbody);
  EXPECT_EQ(part->boneTransform->Parent(), nullptr);  // the bone stays where it fell
}

TEST_F(RopeTest, RestoreBonePutsTheBoneBackInItsPose) {
  game::StringPart* part = MakeLimb("Limb");
  Vector3 pose = part->boneTransform->LocalPosition();
  part->ReleaseBone(true);
  // The bone is moved while it has no parent, so the restored pose must come from what the limb
  // stored and not from where the bone was left.
  part->boneTransform->SetPosition(Vector3(5.0f, -3.0f, 1.0f));
  part->RestoreBone();
  EXPECT_EQ(part->boneTransform->Parent(), part->GetTransform());
  EXPECT_TRUE(part->boneTransform->GetGameObject()->ActiveSelf());
  EXPECT_NEAR(glm::distance(part->boneTransform->LocalPosition(), pose), 0.0f, 1e-5f);
  EXPECT_EQ(part->boneTransform->GetGameObject()->GetComponent<Rigidbody>(), nullptr);
}

// The tear takes 0.125 s per unit of MakeLimb's second argument, up to 2 s: 2 gives 0.25 s, while
// 40 would give 5 s and returns 2.
TEST_F(RopeTest, KillMeTearsOnceAfterItsDelayAndCapsTheTearTime) {
  MakeFigure();
  figure->scaleTarget = 1.0f;
  game::StringPart* shortLimb = limbs[0];
  float d = shortLimb->KillMe(0.5f);
  EXPECT_NEAR(d, 2.0f * 0.125f, 1e-4f);
  // The figure pays 0.2 of its growth target at the call itself, before the delay has run.
  EXPECT_FLOAT_EQ(figure->scaleTarget, 0.8f);
  EXPECT_EQ(WrongFxMaxParticles(), 20);
  EXPECT_FLOAT_EQ(shortLimb->KillMe(0.0f), 0.0f);  // already dead: nothing more
  EXPECT_FLOAT_EQ(figure->scaleTarget, 0.8f);

  // With a delay of 0.5 s and a tear of 0.25 s, nothing has changed at 0.45 s, and by 0.95 s the
  // tear, due to end near 0.75 s, is over.
  Seconds(0.45f);
  EXPECT_FLOAT_EQ(shortLimb->fillMultiplier, 1.0f);
  Seconds(0.5f);
  EXPECT_FLOAT_EQ(shortLimb->fillMultiplier, 0.0f);

  game::StringPart* longLimb = MakeLimb("Long", 40.0f, 30);
  EXPECT_FLOAT_EQ(longLimb->KillMe(0.0f), 2.0f);
}

// A limb of 16 tears for 2 s (16 x 0.125), so it is partly torn when the heal comes after 0.5 s.
// The killed mark clears at once; the fill needs the 0.5 s passed in.
TEST_F(RopeTest, AHealStopsTheTearAndTweensBackToWhole) {
  game::StringPart* part = MakeLimb("Limb", 16.0f);
  part->KillMe(0.0f);
  Seconds(0.5f);
  float torn = part->fillMultiplier;
  ASSERT_LT(torn, 1.0f);
  part->StopHealthDecrease(0.5f);
  EXPECT_FALSE(part->killed);
  Seconds(0.6f);
  EXPECT_FLOAT_EQ(part->fillMultiplier, 1.0f);
}

// SetEmitting(true) is a request, granted while the fill lies between empty and whole, so the test
// asks again after each change of fill.
TEST_F(RopeTest, EmittingNeedsALimbThatIsNeitherWholeNorEmpty) {
  game::StringPart* part = MakeLimb("Limb");
  part->SetEmitting(true);
  EXPECT_FALSE(part->stringEmitter->canEmit);
  part->SetFillAmount(0.5f);
  part->SetEmitting(true);
  EXPECT_TRUE(part->stringEmitter->canEmit);
  part->SetFillAmount(0.0f);
  part->SetEmitting(true);
  EXPECT_FALSE(part->stringEmitter->canEmit);
}

TEST_F(RopeTest, ThePainterWritesTheStripAlongTheRopeOrReversed) {
  game::StringPart* plain = MakeLimb("Plain", 2.0f, 20);
  game::StringPart* flipped = MakeLimb("Flipped", 2.0f, 20);
  flipped->shouldFlipColorTexture = true;
  Gradient g;
  // Red at 0 and blue at 1, with alpha 1 throughout: the red and blue channels at each end tell
  // which way the strip was written.
  g.SetKeys({{Color(1, 0, 0, 1), 0.0f}, {Color(0, 0, 1, 1), 1.0f}}, {{1.0f, 0.0f}, {1.0f, 1.0f}});
  plain->SetPointsColor(g, 0.0f, 1.0f);
  flipped->SetPointsColor(g, 0.0f, 1.0f);
  ASSERT_EQ(plain->myColorTexture->Height(), 10);  // half the spline's points
  EXPECT_NEAR(plain->GetColorAtPercent(0.0f).r, 1.0f, 0.01f);
  EXPECT_NEAR(plain->GetColorAtPercent(1.0f).b, 1.0f, 0.01f);
  EXPECT_NEAR(flipped->GetColorAtPercent(0.0f).b, 1.0f, 0.01f);
  EXPECT_NEAR(flipped->GetColorAtPercent(1.0f).r, 1.0f, 0.01f);

  plain->hasCustomTexture = true;
  plain->SetPointsColor(g, 1.0f, 1.0f);
  EXPECT_NEAR(plain->GetColorAtPercent(0.0f).r, 1.0f, 0.01f);  // a custom texture is left alone
}

TEST_F(RopeTest, TheLimbMaterialIsItsOwnRopeInstance) {
  game::StringPart* part = MakeLimb("Limb");
  EXPECT_FLOAT_EQ(part->myMaterial->GetFloat("_MeshSpline"), 1.0f);
  EXPECT_EQ(part->myMaterial->GetTexture("_MainTex"), part->myColorTexture);
  EXPECT_EQ(part->myMaterial->renderQueue, 3001);
  // The renderer must draw with this very material; otherwise values written to it, such as
  // _MeshClip, would not show on the limb.
  EXPECT_EQ(part->myRenderer->SharedMaterial(), part->myMaterial);
}

}  // namespace
}  // namespace rope_test
