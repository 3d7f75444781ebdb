// The animator driver: damage poses, mounting and dismounting, the wheelie, the reset.

#include <gtest/gtest.h>

#include "core/CameraMan.h"
#include "platform/render/Material.h"
#include "platform/tween/Tween.h"
#include "rope/LimbState.h"
#include "rope/StringCharacter.h"
#include "rope/StringPart.h"
#include "runners/CharacterSizer.h"
#include "runners/StringMotocycle.h"
#include "tests/runners/RunnerFixture.h"

using namespace engine;

namespace runner_test {
namespace {

// Checks how the runner's animator code turns limb damage and mount requests into changes on the
// movement, rigidbody, camera and vehicle. Limb flags feed ComputeDamagePose, which yields a pose,
// and UpdateAnimation, which can throw the rider off. Mounting needs SetCurrentVehicle before
// GetOnBike, and GetRidOfBike undoes the mount. The later tests cover the roll and rope flags, the
// rig scaler and the shine, which is followed through the _ShinePos value on the materials.
TEST(DamagePose, FromTheTornLimbs) {
  struct Case {
    game::LimbState limbs;
    bool full, noLegs, oneLeg, noHands;
    float damage;
  };
  // The first two limb flags are the legs, the last two the hands. One lost leg costs 1.0 and both
  // cost 1.5, while hands add no damage: losing both sets noHands yet still counts as a full body.
  const Case cases[] = {
      {{false, false, false, false}, true, false, false, false, 0.0f},
      {{true, false, false, false}, false, false, true, false, 1.0f},
      {{false, true, true, false}, false, false, true, false, 1.0f},
      {{true, true, false, false}, false, true, false, false, 1.5f},
      {{false, false, true, true}, true, false, false, true, 0.0f},
  };
  for (const Case& c : cases) {
    game::DamagePose p = game::ComputeDamagePose(c.limbs);
    EXPECT_EQ(p.fullBody, c.full);
    EXPECT_EQ(p.noLegs, c.noLegs);
    EXPECT_EQ(p.oneLeg, c.oneLeg);
    EXPECT_EQ(p.noHands, c.noHands);
    EXPECT_FLOAT_EQ(p.damage, c.damage);
  }
  // With the left leg at 0.3 and the right at -0.1 the result is 1; swapping the values gives 0.
  // The index therefore follows which leg is further forward.
  game::LimbState stride;
  stride.leftLegForward = 0.3f;
  stride.rightLegForward = -0.1f;
  EXPECT_EQ(game::ComputeDamagePose(stride).closestLeg, 1);
  std::swap(stride.leftLegForward, stride.rightLegForward);
  EXPECT_EQ(game::ComputeDamagePose(stride).closestLeg, 0);
}

// Adds a bike with two wheel colliders to the runner scene and hands it to the manager. It stays
// inactive until a test mounts it, so its active state shows whether GetOnBike went through.
class MountTest : public RunnerTest {
 protected:
  void SetUp() override {
    RunnerTest::SetUp();
    GameObject* bike = GameObject::Create("Bike");
    vehicle = bike->AddComponent<game::StringMotocycle>();
    for (auto* wheel : {&vehicle->wheelColliderA, &vehicle->wheelColliderB}) {
      GameObject* w = GameObject::Create("Wheel");
      w->GetTransform()->SetParent(bike->GetTransform(), false);
      wheel->Reset(w->AddComponent<SphereCollider>());
    }
    bike->SetActive(false);
    manager->StringMotocycle.Reset(vehicle);
  }
  game::StringMotocycle* vehicle = nullptr;
};

// The manager already holds the bike, so what stops the mount is that SetCurrentVehicle was never
// called. GetOnBike must then return before it changes the movement or wakes the bike.
TEST_F(MountTest, MountingWithoutAVehicleDoesNothing) {
  animator->GetOnBike();
  EXPECT_FALSE(movement->isOnBike);
  EXPECT_FALSE(vehicle->GetGameObject()->ActiveSelf());
}

TEST_F(MountTest, GetOnBikeSteps) {
  animator->SetCurrentVehicle(3);
  // These fields are given values that mounting has to overwrite, such as 3.0 for onMotoTime and
  // -0.4 for the runner's height; left at their defaults, some checks could pass without any work
  // being done.
  figure->maxScaleReachingTime = 4.0f;
  figure->scaleTarget = 0.5f;
  movement->onMotoTime = 3.0f;
  runner->GetTransform()->SetLocalPosition(Vector3(0, -0.4f, 0));
  animator->GetOnBike();
  EXPECT_EQ(movement->onMotoTime, 0.0f);
  EXPECT_TRUE(vehicle->GetGameObject()->ActiveSelf());
  EXPECT_TRUE(game::CameraMan::agent->IsOn(game::ActionCameraType::Moto));
  // While mounted the body can move only along Y. Dismounting has to release X and Z again but
  // keep the rotation frozen, as the second constraint check shows.
  EXPECT_EQ(body->Constraints(), RigidbodyConstraints::FreezeRotation |
                                     RigidbodyConstraints::FreezePositionX |
                                     RigidbodyConstraints::FreezePositionZ);
  EXPECT_EQ(runner->GetTransform()->LocalPosition().y, 0.0f);
  EXPECT_TRUE(movement->isOnBike);
  EXPECT_FLOAT_EQ(figure->scaleTarget, 2.0f);
  EXPECT_FALSE(animator->myAnimator->applyRootMotion);

  animator->GetRidOfBike(false);
  EXPECT_FALSE(movement->isOnBike);
  EXPECT_EQ(vehicle->GetTransform()->Parent(), nullptr);
  EXPECT_FALSE(game::CameraMan::agent->IsOn(game::ActionCameraType::Moto));
  EXPECT_EQ(body->Constraints(), RigidbodyConstraints::FreezeRotation);
  EXPECT_TRUE(animator->myAnimator->applyRootMotion);
  EXPECT_FALSE(vehicle->wheelColliderA->Enabled()) << "the wheels' ground colliders are switched off";
  EXPECT_FALSE(vehicle->wheelColliderB->Enabled());
}

TEST_F(MountTest, TheRiderFallsOffOnceBothLegsOrBothHandsHaveLetTheirBonesGo) {
  struct Case {
    const char* name;
    game::LimbState limbs;
    bool staysOn;
  };
  // Dead and released are separate stages. tornHands sets only the dead flags, whereas kneesGone
  // and handsGone set both, so the first two cases differ in nothing but the release. oneOfEach
  // releases one limb of each pair, which is not enough for a fall.
  auto limbs = [](bool tornHands, bool kneesGone, bool handsGone, bool oneOfEach) {
    game::LimbState s;
    s.leftForearmDead = s.rightForearmDead = tornHands || handsGone;
    s.leftKneeDead = s.rightKneeDead = kneesGone;
    s.leftKneeReleased = s.rightKneeReleased = kneesGone;
    s.leftForearmReleased = s.rightForearmReleased = handsGone;
    if (oneOfEach) s.leftKneeDead = s.leftKneeReleased = s.rightForearmDead = s.rightForearmReleased = true;
    return s;
  };
  const Case cases[] = {
      {"both forearms still unwinding", limbs(true, false, false, false), true},
      {"both forearms let their bones go", limbs(false, false, true, false), false},
      {"both knees let their bones go", limbs(false, true, false, false), false},
      {"one knee and one forearm gone", limbs(false, false, false, true), true},
  };
  animator->SetCurrentVehicle(1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // An earlier case may have thrown the rider off, so each pass mounts again. onMotoTime is set
    // afterwards because mounting zeroes it; the value 1 then survives if the rider stays on and
    // returns to 0 on a fall.
    animator->GetOnBike();
    movement->onMotoTime = 1.0f;
    animator->UpdateAnimation(c.limbs);
    EXPECT_EQ(movement->isOnBike, c.staysOn);
    EXPECT_EQ(movement->onMotoTime, c.staysOn ? 1.0f : 0.0f);
  }
}

// Takes the whole path from the figure: UpdateParts derives the limb state from the fill and
// passes it on, with no direct call to UpdateAnimation. At a fill of 0.5 the forearms are dead but
// hold their bones; at 0 they release them and the rider falls.
TEST_F(MountTest, TheFiguresForearmsThrowTheRiderOffOnlyOnceEmptied) {
  animator->SetCurrentVehicle(1);
  animator->GetOnBike();
  game::StringPart* hands[] = {figure->stringParts[game::Slot::leftForearm],
                               figure->stringParts[game::Slot::rightForearm]};
  for (game::StringPart* p : hands) p->fillMultiplier = 0.5f;
  figure->UpdateParts(1.0f);
  EXPECT_TRUE(hands[0]->isDead && hands[1]->isDead);
  EXPECT_TRUE(movement->isOnBike) << "unwinding forearms still hold their bones";
  for (game::StringPart* p : hands) p->fillMultiplier = 0.0f;
  figure->UpdateParts(1.0f);
  EXPECT_TRUE(hands[0]->boneReleased && hands[1]->boneReleased);
  EXPECT_FALSE(movement->isOnBike);
}

TEST_F(MountTest, MountingPutsTheVehicleBackOnItsMountInItsOwnPose) {
  // None of the cached values is a default, so a mount that merely reset the local pose would fail
  // the checks below.
  vehicle->cachedTransformParent.Reset(runner->GetTransform());
  vehicle->cachedLocalPosition = Vector3(0.0f, 0.3f, -0.2f);
  vehicle->cachedLocalRotation = Vector3(0.0f, 90.0f, 0.0f);
  vehicle->cachedLocalScale = Vector3(1.25f);
  animator->SetCurrentVehicle(2);
  animator->GetOnBike();
  animator->GetRidOfBike(false);
  // Left behind where it was dropped, and knocked about.
  vehicle->GetTransform()->SetPosition(Vector3(4.0f, -2.0f, 30.0f));
  vehicle->GetTransform()->SetEulerAngles(Vector3(30.0f, 10.0f, 0.0f));

  // The second mount has to rebuild parent, position, rotation and scale from the cached values.
  // Dismounting detached the bike and it was then moved, so keeping its current pose would leave
  // it away from the runner.
  animator->GetOnBike();
  Transform* t = vehicle->GetTransform();
  EXPECT_EQ(t->Parent(), runner->GetTransform());
  EXPECT_NEAR(glm::distance(t->LocalPosition(), Vector3(0.0f, 0.3f, -0.2f)), 0.0f, 1e-5f);
  EXPECT_NEAR(glm::distance(t->LocalEulerAngles(), Vector3(0.0f, 90.0f, 0.0f)), 0.0f, 1e-3f);
  EXPECT_NEAR(glm::distance(t->LocalScale(), Vector3(1.25f)), 0.0f, 1e-5f);
  EXPECT_TRUE(vehicle->GetGameObject()->ActiveSelf());
}

// The wheelie starts by itself within 0.2 s of mounting once play has begun. At 4.4 s its smoke
// has stopped while the invincibility is still on, so the two do not end together.
TEST_F(MountTest, OneWheeliePerLevelAndItsInvincibilityOutlastsIt) {
  animator->SetCurrentVehicle(1);
  manager->StartPlaying();
  animator->GetOnBike();
  Run(0.2f);
  EXPECT_TRUE(animator->didWheelie);
  EXPECT_TRUE(manager->isInvincible);
  EXPECT_TRUE(WheelieSmoke());
  Run(4.2f);
  EXPECT_FALSE(WheelieSmoke());
  EXPECT_TRUE(manager->isInvincible);

  vehicle->canDoWheelie = false;
  // OnReset clears didWheelie first, so the refusal that follows comes from canDoWheelie and not
  // from the limit of one per level.
  animator->OnReset();
  animator->DoAWheelie();
  EXPECT_FALSE(animator->didWheelie);
}

// The end of a swing leads into a roll, and only the roll's own end event clears isRolling here.
// Reaching the roll pose must leave the body non-kinematic, and OnReset then drops the pose and
// rope flags.
TEST_F(RunnerTest, RollsAndSwingEventsSetTheirFlags) {
  animator->SwingEndedEvent();
  EXPECT_TRUE(animator->isRolling);
  animator->RollingEndedEvent();
  EXPECT_FALSE(animator->isRolling);
  animator->ThrowSwingRope();
  EXPECT_TRUE(animator->createdRope);
  animator->ReportRollPoseEvent();
  EXPECT_TRUE(animator->isInRollPose);
  EXPECT_FALSE(body->IsKinematic());
  animator->OnReset();
  EXPECT_FALSE(animator->isInRollPose || animator->createdRope || animator->didWheelie);
}

}  // namespace
}  // namespace runner_test

namespace runner_test {
namespace {

TEST_F(RunnerTest, TheRigScalerScalesTheGroupsAndLiftsTheRootOnce) {
  GameObject* rigRoot = GameObject::Create("Root");
  auto* sizer = rigRoot->AddComponent<game::CharacterSizer>();
  // The bones have no parents, so each local scale holds just the factor given to its own group.
  auto bone = [](const char* name) { return GameObject::Create(name)->GetTransform(); };
  Transform* handL = bone("HandL");
  Transform* handR = bone("HandR");
  Transform* spine = bone("Spine");
  Transform* head = bone("Head");
  Transform* legs = bone("Legs");
  sizer->handsGroup.roots = {Ref<Transform>(handL), Ref<Transform>(handR)};
  sizer->bodyGroup.roots = {Ref<Transform>(spine)};
  sizer->headGroup.roots = {Ref<Transform>(head)};
  sizer->legsGroup.roots = {Ref<Transform>(legs)};
  sizer->handsScale = 1.2f;
  sizer->bodyScale = 1.5f;
  sizer->legsScale = 1.25f;
  sizer->headScale = 0.9f;
  sizer->characterRoot.Reset(rigRoot->GetTransform());
  sizer->maxRootHeight = 2.0f;
  // Several frames are run to expose a lift that repeats: applied once it gives (1.25 - 1) * 2 =
  // 0.5, applied on each of three frames it would give 1.5.
  Frames(3);
  // The spine gets the body scale with the leg scale divided out: 1.5 / 1.25 = 1.2. Hands and head
  // are divided by that in turn, giving 1.2 / 1.2 = 1 and 0.9 / 1.2 = 0.75, so multiplying by the
  // spine's factor returns the sizes asked for.
  float a = 1.5f / 1.25f;
  EXPECT_NEAR(handL->LocalScale().x, 1.2f / a, 1e-5f);
  EXPECT_NEAR(handR->LocalScale().x, 1.2f / a, 1e-5f);
  EXPECT_NEAR(spine->LocalScale().x, a, 1e-5f);
  EXPECT_NEAR(head->LocalScale().x, 0.9f / a, 1e-5f);
  EXPECT_NEAR(legs->LocalScale().x, 1.25f, 1e-5f);
  // Legs a quarter longer lift the unanimated root by a quarter of the height, not once a frame.
  EXPECT_NEAR(rigRoot->GetTransform()->Position().y, 0.5f, 1e-5f);
}

}  // namespace
}  // namespace runner_test

namespace runner_test {
namespace {

TEST_F(RunnerTest, AShineSweepsOnceAndASecondOneOnlyPlaysTheEffect) {
  manager->characterMaterial = std::make_shared<Material>();
  // Taken as a baseline, so that only the bursts from the two Shine calls are counted.
  int effects = ChangedColourBursts();
  animator->Shine(false);
  Run(0.5f);
  EXPECT_TRUE(animator->isShining);
  // Halfway through, the position must lie strictly between -8.61 and 1.6. Once the sweep is over
  // it is parked at -1000, far outside that range, which the last check confirms.
  float mid = manager->characterMaterial->GetFloat("_ShinePos");
  EXPECT_LT(mid, 1.6f);
  EXPECT_GT(mid, -8.61f);
  animator->Shine(false);
  EXPECT_EQ(ChangedColourBursts() - effects, 2);
  Run(0.7f);
  EXPECT_FALSE(animator->isShining);
  EXPECT_FLOAT_EQ(manager->characterMaterial->GetFloat("_ShinePos"), -1000.0f);
}

TEST_F(RunnerTest, AShineThatReplacesTheMaterialSweepsEveryLimbsOwnMaterial) {
  manager->characterMaterial = std::make_shared<Material>();
  // A marker outside the sweep's range and different from the parked -1000, so a write to the
  // shared material at either stage would show up in the later check.
  manager->characterMaterial->SetFloat("_ShinePos", 7.0f);
  manager->StartPlaying();  // every limb takes its own material instance
  animator->Shine(true);
  Run(0.5f);
  for (auto& part : figure->stringParts) {
    float mid = part->CurrentMaterial()->GetFloat("_ShinePos");
    EXPECT_LT(mid, 1.6f) << part->GetGameObject()->name;
    EXPECT_GT(mid, -8.61f) << part->GetGameObject()->name;
  }
  EXPECT_FLOAT_EQ(manager->characterMaterial->GetFloat("_ShinePos"), 7.0f)
      << "the shared material is left alone";
  Run(0.7f);
  // Every limb's material has to be parked, not just the first, since each one now carries its own
  // _ShinePos.
  for (auto& part : figure->stringParts)
    EXPECT_FLOAT_EQ(part->CurrentMaterial()->GetFloat("_ShinePos"), -1000.0f) << part->GetGameObject()->name;
}

}  // namespace
}  // namespace runner_test
