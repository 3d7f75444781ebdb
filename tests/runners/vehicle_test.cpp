// The vehicle: equipping it on the runner (full and temporary), its wheels, and its damage, which
// unwinds its rope limbs group by group and throws the rider off at its limit.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/GlobalUpdateManager.h"
#include "customization/VehicleManager.h"
#include "platform/anim/Animator.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/spline/SplineComputer.h"
#include "rope/StringCharacter.h"
#include "rope/StringPart.h"
#include "runners/BikeHealthListner.h"
#include "runners/ObstacleData.h"
#include "runners/PowerUpsController.h"
#include "runners/StringMotocycle.h"
#include "runners/WheelRotator.h"
#include "tests/runners/RunnerFixture.h"

using namespace engine;

namespace runner_test {
namespace {

class VehicleTest : public RunnerTest {
 protected:
  void SetUp() override {
    RunnerTest::SetUp();
    vehicles = GameObject::Create("Vehicles")->AddComponent<game::VehicleManager>();
    main = MakeVehicle("Motorbike", 5);
    board = MakeVehicle("Skateboard", 1);
  }

  // A vehicle under the manager with two wheels and their ground colliders, sitting on the
  // runner's own transform when equipped.
  game::StringMotocycle* MakeVehicle(const char* name, int id) {
    GameObject* g = GameObject::Create(name);
    g->GetTransform()->SetParent(vehicles->GetTransform(), false);
    auto* v = g->AddComponent<game::StringMotocycle>();
    v->myID = id;
    v->cachedTransformParent.Reset(runner->GetTransform());
    v->cachedLocalPosition = Vector3(0.0f, 0.2f, 0.1f);
    v->cachedLocalRotation = Vector3(0.0f, 180.0f, 0.0f);
    v->cachedLocalScale = Vector3(1.5f);
    auto* rotator = g->AddComponent<game::WheelRotator>();
    v->wheelRotator.Reset(rotator);
    for (auto* collider : {&v->wheelColliderA, &v->wheelColliderB}) {
      GameObject* w = GameObject::Create("Wheel");
      w->GetTransform()->SetParent(g->GetTransform(), false);
      collider->Reset(w->AddComponent<SphereCollider>());
      rotator->wheels.emplace_back(w->GetTransform());
    }
    return v;
  }

  float WheelAngle(game::StringMotocycle* v) const {
    return v->wheelRotator->wheels[0]->LocalEulerAngles().z;
  }

  game::VehicleManager* vehicles = nullptr;
  game::StringMotocycle* main = nullptr;
  game::StringMotocycle* board = nullptr;
};

TEST_F(VehicleTest, AVehicleIsHiddenFromItsCreation) {
  EXPECT_FALSE(main->GetGameObject()->ActiveSelf());
  EXPECT_FALSE(board->GetGameObject()->ActiveSelf());
}

// The run's vehicle waits its delay on game time, then sits on its mount in its pose, takes the
// asked visibility, becomes the runner's and the animator's vehicle and the dispatcher's.
TEST_F(VehicleTest, EquipTakesItsPlaceAfterItsDelayOfGameTime) {
  for (bool visible : {false, true}) {
    SCOPED_TRACE(visible ? "shown" : "hidden");
    manager->StringMotocycle.Reset(nullptr);
    animator->SetCurrentVehicle(0);
    game::GlobalUpdateManager::agent->SetStringMoto(nullptr);
    main->Unequip();
    main->Equip(visible, visible, 0.3f);
    Time::SetTimeScale(0.0f);
    Frames(40);
    EXPECT_EQ(manager->StringMotocycle.Get(), nullptr) << "paused game time holds the equip back";
    Time::SetTimeScale(1.0f);
    Frames(12);
    EXPECT_EQ(manager->StringMotocycle.Get(), nullptr) << "not before 0.3 s";
    Frames(10);
    Transform* t = main->GetTransform();
    EXPECT_EQ(t->Parent(), runner->GetTransform());
    EXPECT_NEAR(t->LocalPosition().y, 0.2f, 1e-5f);
    EXPECT_NEAR(t->LocalPosition().z, 0.1f, 1e-5f);
    EXPECT_NEAR(t->LocalEulerAngles().y, 180.0f, 1e-3f);
    EXPECT_NEAR(t->LocalScale().x, 1.5f, 1e-5f);
    EXPECT_EQ(main->GetGameObject()->ActiveSelf(), visible);
    EXPECT_EQ(manager->StringMotocycle.Get(), main);
    EXPECT_EQ(animator->CurrentVehicle(), 5);
    EXPECT_EQ(game::GlobalUpdateManager::agent->stringMoto(), main);
    EXPECT_TRUE(game::GlobalUpdateManager::agent->iGotVeh);
  }
}

TEST_F(VehicleTest, TheShopsPickIsEquippedAtOnce) {
  board->Equip(true, false, 0.0f);
  EXPECT_EQ(manager->StringMotocycle.Get(), board);
  EXPECT_TRUE(board->GetGameObject()->ActiveSelf());
}

// A temporary vehicle is the runner's at once, shown; the dispatcher keeps serving the vehicle
// equipped last, so the temporary one's wheels stand still.
TEST_F(VehicleTest, ATemporaryVehicleRidesButTheDispatcherKeepsTheMainOne) {
  main->Equip(false, false, 0.0f);
  board->TempEquip();
  EXPECT_EQ(manager->StringMotocycle.Get(), board);
  EXPECT_EQ(animator->CurrentVehicle(), 1);
  EXPECT_TRUE(board->GetGameObject()->ActiveSelf());
  EXPECT_EQ(board->GetTransform()->Parent(), runner->GetTransform());
  EXPECT_EQ(game::GlobalUpdateManager::agent->stringMoto(), main);
  manager->StartPlaying();
  Run(1.0f);
  EXPECT_EQ(board->rotationSpeed, 0.0f);
  EXPECT_EQ(WheelAngle(board), 0.0f);
  EXPECT_GT(main->rotationSpeed, 7.0f);

  board->Unequip();
  EXPECT_EQ(board->GetTransform()->Parent(), vehicles->GetTransform());
  EXPECT_FALSE(board->GetGameObject()->ActiveSelf());
}

// On the ground the wheels run up to 8 turns a second; in the air they slow to a stop within
// about a second; nothing turns while the runner is not playing.
TEST_F(VehicleTest, TheWheelsSpinOnTheGroundAndStopInTheAir) {
  main->Equip(true, false, 0.0f);
  Run(0.5f);
  EXPECT_EQ(main->rotationSpeed, 0.0f) << "not playing";
  manager->StartPlaying();
  Run(1.5f);
  EXPECT_NEAR(main->rotationSpeed, 8.0f, 0.05f);
  float before = WheelAngle(main);
  Frames(1);
  EXPECT_NE(WheelAngle(main), before) << "the wheels turn about z";
  EXPECT_EQ(main->wheelRotator->wheels[0]->LocalEulerAngles().x, 0.0f);
  // Off the ground: the road is gone and the body held where it is.
  body->SetIsKinematic(true);
  GameObject* ground = GameObject::Find("Ground");
  ASSERT_NE(ground, nullptr);
  ground->SetActive(false);
  Run(1.0f);
  EXPECT_LT(main->rotationSpeed, 0.1f);
}

// Rope limbs in groups on the vehicle, with its trigger; a hit walks the groups in order.
class VehicleDamageTest : public VehicleTest {
 protected:
  void SetUp() override {
    VehicleTest::SetUp();
    damage = main->GetGameObject()->AddComponent<game::BikeHealthListner>();
    main->GetGameObject()->AddComponent<BoxCollider>()->SetIsTrigger(true);
    for (int g = 0; g < 3; ++g) {
      game::BikeHealthListner::PartsGroup group;
      for (int i = 0; i < (g == 0 ? 3 : 1); ++i) {
        GameObject* limb = GameObject::Create("Limb" + std::to_string(g) + std::to_string(i));
        limb->GetTransform()->SetParent(main->GetTransform(), false);
        group.myParts.emplace_back(limb->AddComponent<game::StringPart>());
      }
      damage->motocycleGroups.push_back(group);
    }
    damage->dieTarget = 1;
    // A wheelie would make the rider invincible and the hits would knock obstacles away.
    main->canDoWheelie = false;
    main->Equip(true, false, 0.0f);
    animator->GetOnBike();
    manager->StartPlaying();
    obstacle = MakeObstacle();
    growth = figure->scaleTarget;
  }
  // An obstacle whose one piece flies off when it is knocked away.
  GameObject* MakeObstacle() {
    GameObject* o = MakeBox("Obstacle", Vector3(0, 0.5f, 40), Vector3(1, 1, 1), "Obstacle");
    o->tag = "Obstacle";
    o->GetComponent<Collider>()->SetIsTrigger(true);
    GameObject* piece = GameObject::Create("Piece");
    piece->tag = "Obstacle";
    piece->GetTransform()->SetParent(o->GetTransform(), false);
    auto* data = o->AddComponent<game::ObstacleData>();
    data->myFilters.emplace_back(piece->AddComponent<MeshFilter>());
    data->myRoot.Reset(o);
    return o;
  }

  void Hit() { damage->OnTriggerEnter(*obstacle->GetComponent<Collider>()); }
  game::StringPart* Limb(int group, int i) { return damage->motocycleGroups[group].myParts[i].Get(); }

  game::BikeHealthListner* damage = nullptr;
  GameObject* obstacle = nullptr;
  float growth = 0.0f;
};

TEST_F(VehicleDamageTest, AHitUnwindsTheFirstGroupsLimbsOneAfterTheOther) {
  ASSERT_TRUE(movement->isOnBike);
  Hit();
  EXPECT_TRUE(damage->isDestroying);
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(Limb(0, i)->isDead);
    EXPECT_TRUE(Limb(0, i)->killed);
  }
  EXPECT_FALSE(Limb(1, 0)->isDead) << "one group a hit";
  EXPECT_FLOAT_EQ(figure->scaleTarget, std::max(growth - 0.2f, 0.0f));
  // The fills run down over 0.6 s each, starting 0, 0.6 and 1.2 s after the hit.
  Run(0.3f);
  EXPECT_NEAR(Limb(0, 0)->fillMultiplier, 0.5f, 0.06f);
  EXPECT_FLOAT_EQ(Limb(0, 1)->fillMultiplier, 1.0f);
  EXPECT_FALSE(damage->isDestroying) << "free for the next hit after 0.2 s";
  Run(0.6f);
  EXPECT_FLOAT_EQ(Limb(0, 0)->fillMultiplier, 0.0f);
  EXPECT_NEAR(Limb(0, 1)->fillMultiplier, 0.5f, 0.06f);
  EXPECT_FLOAT_EQ(Limb(0, 2)->fillMultiplier, 1.0f);
  Run(0.6f);
  EXPECT_NEAR(Limb(0, 2)->fillMultiplier, 0.5f, 0.06f);
  EXPECT_TRUE(movement->isOnBike) << "group 0 is below the limit";
}

TEST_F(VehicleDamageTest, HitsDuringTheCooldownAreIgnored) {
  Hit();
  Frames(3);
  Hit();
  EXPECT_FALSE(Limb(1, 0)->isDead);
  Run(0.25f);
  Hit();
  EXPECT_TRUE(Limb(1, 0)->isDead);
}

// The group at the limit throws the rider off 0.6 s after the hit, once however many hits.
TEST_F(VehicleDamageTest, LosingTheGroupAtTheLimitThrowsTheRiderOff) {
  Hit();
  Run(0.3f);
  Hit();
  EXPECT_TRUE(damage->isWitingForRid);
  EXPECT_FLOAT_EQ(figure->scaleTarget, std::max(growth - 0.4f, 0.0f));
  Run(0.4f);
  EXPECT_TRUE(movement->isOnBike);
  Run(0.3f);
  EXPECT_FALSE(damage->isWitingForRid);
  EXPECT_FALSE(movement->isOnBike);
  EXPECT_EQ(main->GetTransform()->Parent(), nullptr) << "left where it fell";
  EXPECT_FALSE(main->wheelColliderA->Enabled());
}

TEST_F(VehicleDamageTest, CancleRidKeepsTheRiderOn) {
  damage->dieTarget = 0;
  Hit();
  damage->CancleRid();
  Run(1.0f);
  EXPECT_TRUE(movement->isOnBike);
  EXPECT_FALSE(damage->isWitingForRid);
}

// In a fever, or while invincible (a shield, a wheelie), the obstacle is knocked away and the
// vehicle keeps every limb.
TEST_F(VehicleDamageTest, AFeverOrInvincibilityKnocksTheObstacleAway) {
  for (int protect = 0; protect < 2; ++protect) {
    SCOPED_TRACE(protect ? "invincible" : "fever");
    powerUps->isFever = protect == 0;
    manager->isInvincible = protect == 1;
    GameObject* knocked = MakeObstacle();
    Transform* piece = knocked->GetTransform()->Find("Piece");
    ASSERT_NE(piece, nullptr);
    damage->OnTriggerEnter(*knocked->GetComponent<Collider>());
    EXPECT_FALSE(Limb(0, 0)->isDead);
    EXPECT_FALSE(damage->isDestroying);
    EXPECT_NE(piece->GetGameObject()->GetComponent<Rigidbody>(), nullptr) << "its piece flies off";
    EXPECT_EQ(piece->GetGameObject()->tag, "Untagged");
  }
  EXPECT_TRUE(SoundAsked(game::SFX_Type::ObstacleThrow));
}

TEST_F(VehicleDamageTest, OtherObjectsAndAnEndedRunDoNothing) {
  obstacle->tag = "Untagged";
  Hit();
  EXPECT_FALSE(damage->isDestroying);
  obstacle->tag = "DeadlyObs";
  gm->isGameOver = true;
  Hit();
  EXPECT_FALSE(damage->isDestroying);
  gm->isGameOver = false;
  Hit();
  EXPECT_TRUE(Limb(0, 0)->isDead) << "a deadly obstacle hurts the vehicle as an ordinary one does";
}

// With every limb dead a hit destroys nothing and still blocks for 0.2 s; with no groups at all a
// hit blocks for good.
TEST_F(VehicleDamageTest, SpentAndEmptyVehiclesBlockHits) {
  for (auto& group : damage->motocycleGroups)
    for (auto& limb : group.myParts) limb->isDead = true;
  Hit();
  EXPECT_TRUE(damage->isDestroying);
  EXPECT_FLOAT_EQ(figure->scaleTarget, growth);
  EXPECT_TRUE(movement->isOnBike);
  Run(0.25f);
  EXPECT_FALSE(damage->isDestroying);

  damage->motocycleGroups.clear();
  Hit();
  Run(1.0f);
  EXPECT_TRUE(damage->isDestroying);
}

// The shipped vehicles: one of each kind with its id, wheels that turn and carry the ground
// colliders, rope limbs in groups and a limit inside them, hidden until equipped.
TEST_F(VehicleTest, TheShippedVehiclesAreReadyToRide) {
  const game::VehicleType kinds[] = {game::VehicleType::Skateboard, game::VehicleType::Scooter,
                                     game::VehicleType::MotoScooter, game::VehicleType::Hoverboard,
                                     game::VehicleType::Motocycle};
  for (int id = 1; id <= 5; ++id) {
    SCOPED_TRACE(id);
    GameObject* g = InstantiateTemplate("templates/vehicles/vehicle_" + std::to_string(id) + ".json");
    ASSERT_NE(g, nullptr);
    auto* v = g->GetComponent<game::StringMotocycle>();
    ASSERT_NE(v, nullptr);
    EXPECT_FALSE(g->ActiveSelf());
    EXPECT_EQ(v->myID, id);
    EXPECT_EQ(v->myType, kinds[id - 1]);
    ASSERT_TRUE(v->wheelRotator);
    ASSERT_GE(v->wheelRotator->wheels.size(), 2u);
    ASSERT_TRUE(v->wheelColliderA && v->wheelColliderB);
    EXPECT_NE(v->wheelColliderA.Get(), v->wheelColliderB.Get());
    for (auto* c : {v->wheelColliderA.Get(), v->wheelColliderB.Get()}) {
      bool onAWheel = false;
      for (auto& w : v->wheelRotator->wheels) onAWheel |= w.Get() == c->GetTransform();
      EXPECT_TRUE(onAWheel);
    }
    auto* damage = g->GetComponent<game::BikeHealthListner>();
    ASSERT_NE(damage, nullptr);
    ASSERT_FALSE(damage->motocycleGroups.empty());
    EXPECT_GE(damage->dieTarget, 0);
    EXPECT_LT(damage->dieTarget, static_cast<int>(damage->motocycleGroups.size()));
    for (auto& group : damage->motocycleGroups) {
      ASSERT_FALSE(group.myParts.empty());
      for (auto& limb : group.myParts) {
        ASSERT_TRUE(limb);
        EXPECT_TRUE(limb->isVehicle);
        ASSERT_TRUE(limb->bakedMesh);
        auto* rope = limb->bakedMesh->GetComponent<SplineComputer>();
        ASSERT_NE(rope, nullptr);
        EXPECT_GT(rope->PointCount(), 10) << "a rope wound round the part";
      }
    }
    bool trigger = false;
    for (auto* c : g->GetComponents<Collider>()) trigger |= c->IsTrigger();
    EXPECT_TRUE(trigger) << "the damage trigger";
    DestroyImmediate(g);
  }
}

}  // namespace
}  // namespace runner_test
