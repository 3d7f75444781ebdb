// The vehicle manager over five vehicles on a runner: the main vehicle's delayed equip at each run
// start, the shop's choice and its podium spin, and temporary vehicles undone by the reset.

#include <gtest/gtest.h>

#include <cmath>

#include "app/Registry.h"
#include "core/GameManager.h"
#include "core/GlobalUpdateManager.h"
#include "customization/VehicleManager.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/core/AssetCache.h"
#include "platform/core/GameObject.h"
#include "platform/core/PlayerPrefs.h"
#include "platform/core/Project.h"
#include "platform/core/Transform.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Image.h"
#include "platform/ui/Sprite.h"
#include "runners/CharacterAnimator.h"
#include "runners/CharacterManager.h"
#include "runners/CharacterMovement.h"
#include "runners/StringMotocycle.h"
#include "tests/support/TestSupport.h"

using namespace engine;
using game::StringMotocycle;
using game::VehicleManager;

namespace vehicles_test {
namespace {

// The scene is built in code, but no frame runs in SetUp, so the manager has equipped nothing when
// a test begins. Tests that need the main vehicle in place call SettleMainVehicle first.
class VehiclesTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    app::RegisterAllComponents();
    Project::SetDataRoot(testing_support::DataRoot());
    GameObject* managers = GameObject::Create("Managers");
    auto* gm = managers->AddComponent<game::GameManager>();
    // Disabled so that its own per-frame work stays out of these tests, which still read from its
    // agent the vehicle it was given.
    managers->AddComponent<game::GlobalUpdateManager>()->SetEnabled(false);
    GameObject* runnerObject = GameObject::Create("Player");
    // A yaw of 180 is the rest pose here: the tests expect the runner back at it once a preview
    // stops.
    runnerObject->GetTransform()->SetLocalEulerAngles({0.0f, 180.0f, 0.0f});
    animator = runnerObject->AddComponent<Animator>();
    // The tests read triggers such as "Stop Veh Preview" back by name, so the animator gets the
    // runner's real controller.
    animator->controller = AssetCache::Load<AnimatorController>("animation/runner.controller.json");
    runner = runnerObject->AddComponent<game::CharacterManager>();
    runner->CharacterAnimator.Reset(runnerObject->AddComponent<game::CharacterAnimator>());
    runner->CharacterAnimator->myAnimator.Reset(animator);
    gm->characterManager.Reset(runner);
    GameObject* managerObject = GameObject::Create("Vehicles");
    manager = managerObject->AddComponent<VehicleManager>();
    button = GameObject::Create("StartWithVehicle")->AddComponent<ui::Image>();
    manager->startWithVehButton.Reset(button);
    for (int id = 1; id <= 5; ++id) {
      GameObject* v = GameObject::Create("Vehicle" + std::to_string(id));
      v->GetTransform()->SetParent(managerObject->GetTransform(), false);
      auto* moto = v->AddComponent<StringMotocycle>();
      // Ids start at 1 and the lists at 0, so vehicle 5 and its sprite both sit at index 4.
      // Filling both lists in id order keeps them matched.
      moto->myID = id;
      // Equipping is seen as a change of parent from the manager to this transform, which is what
      // OnRunner checks.
      moto->cachedTransformParent.Reset(runnerObject->GetTransform());
      moto->cachedLocalPosition = Vector3(0.0f, 0.1f * static_cast<float>(id), 0.0f);
      // Inactive and under the manager, each vehicle starts in the state that Stowed describes.
      v->SetActive(false);
      manager->_stringMotocycles.emplace_back(moto);
      auto sprite = std::make_shared<ui::Sprite>();
      sprite->name = "vehicle " + std::to_string(id);
      manager->startWithVehRVSprites.push_back(sprite);
    }
  }
  void TearDown() override {
    // A test may end while the podium spin still runs, so tweens are ended before the base fixture
    // tears down the scene they act on.
    tween::KillAll();
    EngineTest::TearDown();
  }

  // The id must be 1 to 5 because nothing checks it here; 0 would wrap to a huge index.
  StringMotocycle* Vehicle(int id) const { return manager->_stringMotocycles[static_cast<size_t>(id - 1)]; }
  // Only the parent counts, so a vehicle that is equipped but hidden is still on the runner.
  bool OnRunner(int id) const { return Vehicle(id)->GetTransform()->Parent() == runner->GetTransform(); }
  // Both conditions are needed: the main vehicle is also inactive while it waits on the runner.
  bool Stowed(int id) const {
    return Vehicle(id)->GetTransform()->Parent() == manager->GetTransform() &&
           !Vehicle(id)->GetGameObject()->ActiveSelf();
  }
  float Yaw() const { return runner->GetTransform()->EulerAngles().y; }
  // Past the main vehicle's 0.3 s delay.
  void SettleMainVehicle() { Frames(24); }

  game::CharacterManager* runner = nullptr;
  Animator* animator = nullptr;
  VehicleManager* manager = nullptr;
  ui::Image* button = nullptr;
};

TEST_F(VehiclesTest, TheMainVehicleBecomesTheRunnersHiddenOnlyAfterItsDelay) {
  Frames(1);  // the manager's first frame equips vehicle 5
  // The button shows the choice from the first frame, although the equip itself is still waiting.
  EXPECT_EQ(button->sprite, manager->startWithVehRVSprites[4]);
  Frames(15);  // 0.25 s
  EXPECT_EQ(runner->StringMotocycle.Get(), nullptr) << "not before 0.3 s";
  EXPECT_FALSE(OnRunner(5));
  // That makes 20 frames since the first one, about 0.33 s, just beyond the delay.
  Frames(5);  // past 0.3 s
  EXPECT_EQ(runner->StringMotocycle.Get(), Vehicle(5));
  EXPECT_TRUE(OnRunner(5));
  EXPECT_FALSE(Vehicle(5)->GetGameObject()->ActiveSelf()) << "hidden until the runner mounts it";
  EXPECT_EQ(runner->CharacterAnimator->CurrentVehicle(), 5);
  EXPECT_EQ(game::GlobalUpdateManager::agent->stringMoto(), Vehicle(5));
  EXPECT_EQ(manager->GetCurrentVehicleId(), 5);
}

TEST_F(VehiclesTest, ChoosingNoVehicleStopsTheSpinFacesTheCameraAndUnequipsNothing) {
  SettleMainVehicle();
  manager->PreviewVehicle();
  Frames(30);
  // Without a spin running at this point, the later check that it has stopped would prove nothing.
  ASSERT_TRUE(tween::IsTweening(VehicleManager::kPreviewTweenId));
  // Cleared so that finding the trigger set below can only come from SetVehicle.
  animator->ResetTrigger("Stop Veh Preview");
  // A different choice is stored first, so reading 0 afterwards proves that it was overwritten.
  // The default of -1 tells a stored 0 from a missing key.
  PlayerPrefs::SetInt("SELECTED_VEH", 3);
  manager->SetVehicle(0, 0, false, false);
  EXPECT_FALSE(tween::IsTweening(VehicleManager::kPreviewTweenId));
  EXPECT_TRUE(animator->GetBool("Stop Veh Preview"));
  EXPECT_EQ(PlayerPrefs::GetInt("SELECTED_VEH", -1), 0);
  // onPlayerVehicle counts from 0, one below the id: choosing id 0 gives -1, and id 2 gives 1.
  EXPECT_EQ(manager->onPlayerVehicle, -1);
  // 16 frames, about 0.27 s, leave time for the turn back to the rest pose.
  Frames(16);
  EXPECT_NEAR(Yaw(), 180.0f, 0.01f);
  EXPECT_TRUE(OnRunner(5)) << "the equipped vehicle stays";
  for (int id = 1; id <= 4; ++id) EXPECT_TRUE(Stowed(id)) << id;
}

TEST_F(VehiclesTest, TheShopsChoiceEquipsAtOnceAndOnlyAnotherChoiceUnequipsIt) {
  SettleMainVehicle();
  manager->SetVehicle(2, 0, true, false);
  Frames(1);
  EXPECT_EQ(runner->StringMotocycle.Get(), Vehicle(2));
  EXPECT_TRUE(Vehicle(2)->GetGameObject()->ActiveSelf());
  EXPECT_EQ(button->sprite, manager->startWithVehRVSprites[1]);
  EXPECT_EQ(manager->onPlayerVehicle, 1);
  EXPECT_TRUE(tween::IsTweening(VehicleManager::kPreviewTweenId)) << "the podium spins to show it";

  // The second argument repeats the earlier choice. With 2 and 2 the vehicle stays on the runner;
  // with 3 and 2 below, vehicle 2 is put away.
  manager->SetVehicle(2, 2, true, false);
  Frames(1);
  EXPECT_TRUE(OnRunner(2)) << "choosing it again does not put it away";
  EXPECT_TRUE(Vehicle(2)->GetGameObject()->ActiveSelf());

  manager->SetVehicle(3, 2, true, false);
  Frames(1);
  EXPECT_TRUE(Stowed(2));
  EXPECT_TRUE(OnRunner(3));
  EXPECT_EQ(PlayerPrefs::GetInt("SELECTED_VEH", 0), 3);
}

TEST_F(VehiclesTest, TwoTemporaryVehiclesInOneRunAreUndoneByTheReset) {
  SettleMainVehicle();
  // The main vehicle is equipped hidden, so it has to be shown by hand before the test can see the
  // temporary one hide it.
  Vehicle(5)->GetGameObject()->SetActive(true);  // the runner rode it
  manager->EquipTomporaryVehicle(1);
  EXPECT_FALSE(Vehicle(5)->GetGameObject()->ActiveSelf());
  EXPECT_EQ(runner->StringMotocycle.Get(), Vehicle(1));
  // Shown once more, since the first temporary vehicle left it hidden and the next check would
  // otherwise pass without the second call doing anything.
  Vehicle(5)->GetGameObject()->SetActive(true);
  manager->EquipTomporaryVehicle(2);
  EXPECT_FALSE(Vehicle(5)->GetGameObject()->ActiveSelf()) << "the second hides the main vehicle again";
  EXPECT_EQ(runner->StringMotocycle.Get(), Vehicle(2));
  EXPECT_TRUE(Vehicle(2)->GetGameObject()->ActiveSelf());
  EXPECT_EQ(game::GlobalUpdateManager::agent->stringMoto(), Vehicle(5))
      << "a temporary vehicle takes no wheel step";
  EXPECT_TRUE(manager->hasTempVeh);

  // The reset shows the main vehicle at once and starts its delayed equip again, so the hidden
  // state returns only after the delay has been run through below.
  manager->ResetMe();
  EXPECT_FALSE(manager->hasTempVeh);
  EXPECT_TRUE(Stowed(2)) << "the runner's current vehicle goes back";
  EXPECT_TRUE(OnRunner(1)) << "only the current one is put away";
  EXPECT_TRUE(Vehicle(5)->GetGameObject()->ActiveSelf()) << "the main vehicle is shown again";
  SettleMainVehicle();
  EXPECT_EQ(runner->StringMotocycle.Get(), Vehicle(5));
  EXPECT_FALSE(Vehicle(5)->GetGameObject()->ActiveSelf()) << "and equipped hidden for the next run";
}

TEST_F(VehiclesTest, ThePreviewSpinTurnsHalfOfItsTurnInHalfItsTime) {
  SettleMainVehicle();
  manager->PreviewVehicle();
  Frames(150);  // 2.5 s of the 5 s turn
  // Adding 360 keeps the dividend positive, as fmod keeps its sign: a yaw of 170 gives 350 rather
  // than -10.
  float turned = std::fmod(Yaw() - 180.0f + 360.0f, 360.0f);
  // The band runs from 179 to 180 degrees. One frame of a full turn in 5 s is about 1.2 degrees,
  // so a spin that is a frame early or late falls outside it.
  EXPECT_NEAR(turned, 179.5f, 0.5f);
  manager->StopPreview();
  EXPECT_TRUE(animator->GetBool("Stop Veh Preview"));
  Frames(16);
  EXPECT_NEAR(Yaw(), 180.0f, 0.01f);
  EXPECT_FALSE(tween::IsTweening(VehicleManager::kPreviewTweenId));
}

TEST_F(VehiclesTest, ClosingTheShopIdlesOnTheVehicleOnlyWhenRiding) {
  // Only this test gives the runner a movement component, because closing the shop depends on
  // whether the runner is riding.
  auto* movement = runner->GetGameObject()->AddComponent<game::CharacterMovement>();
  runner->CharacterMovement.Reset(movement);
  SettleMainVehicle();
  for (bool riding : {false, true}) {
    SCOPED_TRACE(riding ? "riding" : "on foot");
    movement->isOnBike = riding;
    // The spin is started again in each pass, since the close in the pass before has ended it.
    manager->PreviewVehicle();
    // Both triggers are cleared after the preview starts, so what is read below was set by the
    // close and not by the preview or the previous pass.
    animator->ResetTrigger("Idle On Moto");
    animator->ResetTrigger("Stop Veh Preview");
    manager->HandleShopClose();
    EXPECT_EQ(animator->GetBool("Idle On Moto"), riding);
    EXPECT_EQ(animator->GetBool("Stop Veh Preview"), !riding);
    EXPECT_FALSE(tween::IsTweening(VehicleManager::kPreviewTweenId));
  }
}

TEST_F(VehiclesTest, TheUnlockableRewardIsTheFirstNotOwned) {
  // Each entry begins with the vehicle id and its steps. The list order decides which is offered,
  // and a "VEH_" key of 1 marks an id as owned: with 2 owned the answer is 4, and with both owned
  // it is null.
  manager->vehicleRewards = {{2, 3, nullptr}, {4, 5, nullptr}};
  PlayerPrefs::SetInt("VEH_2", 1);
  auto reward = manager->UnlockableVehAvailable();
  ASSERT_NE(reward, nullptr);
  EXPECT_EQ(reward->vehID, 4);
  EXPECT_EQ(reward->steps, 5);
  PlayerPrefs::SetInt("VEH_4", 1);
  EXPECT_EQ(manager->UnlockableVehAvailable(), nullptr);
}

TEST_F(VehiclesTest, AnIdOutsideTheListEquipsNothing) {
  SettleMainVehicle();
  // Id 9 lies past the five vehicles and id 0 below the first, so both ends of the range are
  // tried, one through each way of equipping.
  manager->SetVehicle(9, 0, true, false);
  manager->EquipTomporaryVehicle(0);
  Frames(1);
  EXPECT_EQ(runner->StringMotocycle.Get(), Vehicle(5));
  EXPECT_EQ(PlayerPrefs::GetInt("SELECTED_VEH", 0), 9) << "the choice is stored as given";
}

}  // namespace
}  // namespace vehicles_test
