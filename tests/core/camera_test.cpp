/*
 * Checks the follow rig, the choice of the live shot and the shake on cameras loaded from the real
 * templates. SetUp builds the runner, ground and finish line, links them to the rig and runs one
 * frame, in which the rig measures the offsets that later expectations use. Tests of the follow
 * motion then call _FixedUpdate themselves to get exactly one step, while tests of shots and shake
 * run whole frames so that the camera brain and physics take part. The rig reads the runner
 * through the game manager.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "app/Registry.h"
#include "core/CameraMan.h"
#include "core/GameManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Project.h"
#include "platform/core/SceneManager.h"
#include "platform/physics/Collider.h"
#include "platform/render/VirtualCamera.h"
#include "platform/spline/SplineFollower.h"
#include "runners/CharacterGravity.h"
#include "runners/CharacterManager.h"
#include "runners/CharacterMovement.h"
#include "tests/support/TestSupport.h"

using namespace engine;
using namespace game;

namespace {

// The length of one physics step in seconds. A follow rate times this gives the share of the
// remaining distance covered in one step: rate 5 covers 0.1 of it.
constexpr float kStep = 0.02f;

// The game's camera objects from their templates, a player on a track follower, and the game
// state that the follow camera reads the runner through.
class CameraTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    app::RegisterAllComponents();
    gm = GameObject::Create("GameManager")->AddComponent<GameManager>();
    follower = GameObject::Create("PlayerFollower");
    GameObject* mount = GameObject::Create("Mount");
    mount->GetTransform()->SetParent(follower->GetTransform(), false);
    player = GameObject::Create("Player");
    player->GetTransform()->SetParent(mount->GetTransform(), false);
    runner = player->AddComponent<CharacterManager>();
    movement = player->AddComponent<CharacterMovement>();
    runner->CharacterMovement.Reset(movement);
    // The runner is grounded while this box of track lies under it.
    player->AddComponent<CharacterGravity>();
    ground = GameObject::Create("Ground");
    ground->layer = LayerMask::NameToLayer("Ground");
    // The box is 0.2 high and centred at -0.1, so its top lies at y = 0, under the runner. It
    // reaches 20 units to each side.
    ground->GetTransform()->SetPosition({0, -0.1f, 0});
    ground->AddComponent<BoxCollider>()->SetSize({40, 0.2f, 40});
    gm->characterManager.Reset(runner);
    finishLine = GameObject::Create("Finish");
    // Set off to the side at x = 4, so framing the finish can be told apart from following a
    // player at x = 0.
    finishLine->GetTransform()->SetPosition({4, 0, 120});

    GameObject* lens = InstantiateTemplate("templates/main_camera.json");
    camera = lens->GetComponent<Camera>();
    brain = lens->GetComponent<CameraBrain>();
    // The rig shares the follower as parent with the player's mount, so the local positions of rig
    // and player can be compared directly.
    GameObject* rigObject = InstantiateTemplate("templates/camera_rig.json", follower->GetTransform());
    rig = rigObject->GetComponent<CameraMovement>();
    man = rigObject->GetComponent<CameraMan>();
    rig->target.Reset(player->GetTransform());
    rig->camera.Reset(camera);
    rig->finishLine.Reset(finishLine->GetTransform());
    // The rig measures its offsets in this first frame, so its target, camera and finish line must
    // be assigned before it.
    Frames(1);
  }

  Vector3 RigLocal() const { return rig->GetTransform()->LocalPosition(); }
  GameObject* LiveShot() const {
    VirtualCamera* v = brain->ActiveVirtualCamera();
    return v ? v->GetGameObject() : nullptr;
  }

  GameManager* gm = nullptr;
  GameObject* ground = nullptr;
  GameObject* follower = nullptr;
  GameObject* player = nullptr;
  GameObject* finishLine = nullptr;
  CharacterManager* runner = nullptr;
  CharacterMovement* movement = nullptr;
  Camera* camera = nullptr;
  CameraBrain* brain = nullptr;
  CameraMovement* rig = nullptr;
  CameraMan* man = nullptr;
};

TEST_F(CameraTest, TheFirstFrameMeasuresTheRigAndSetsTheLens) {
  EXPECT_NEAR(rig->localOffset.y, 6.5f, 1e-4f);
  EXPECT_NEAR(rig->offset.z, -8.439857f, 1e-3f);
  for (int layer = 0; layer < 32; ++layer) {
    // These nine layers are drawn out to 5000 units and the other 23 only to 120.
    bool far = layer == 2 || layer == 6 || layer == 7 || layer == 10 || layer == 14 || layer == 17 ||
               layer == 19 || layer == 23 || layer == 29;
    EXPECT_FLOAT_EQ(camera->layerCullDistances[static_cast<size_t>(layer)], far ? 5000.0f : 120.0f) << layer;
  }
  rig->_FixedUpdate();
  // The height the lens sees at distance 2900: twice the tangent of half the view angle times that
  // distance, with degrees turned into radians. A 60 degree lens would give about 3349. The sky is
  // then expected 1.1 times as large as the view.
  const float h = std::tan(camera->fieldOfView * 0.017453292f * 0.5f) * 2900.0f * 2.0f;
  const Vector3 sky = rig->skyboxRoot->LocalScale();
  EXPECT_NEAR(sky.y, h * 1.1f, 1e-2f);
  EXPECT_NEAR(sky.x, h * camera->Aspect() * 1.1f, 1e-2f);
  EXPECT_FLOAT_EQ(sky.z, 1.1f);
}

TEST_F(CameraTest, ResetLeavesTheRunningAndMainMenuShotsAndTheMainMenuIsShown) {
  ASSERT_EQ(man->cameras.size(), 10u);
  // Some shots are switched on first, so that the reset has something to clear.
  for (int t : {1, 3, 5, 8}) man->SetCamera(static_cast<ActionCameraType>(t), true);
  man->ResetCameras();
  for (int t = 0; t < 10; ++t)
    EXPECT_EQ(man->IsOn(static_cast<ActionCameraType>(t)), t == 0 || t == 6)
        << EnumName(static_cast<ActionCameraType>(t));
  Frames(1);
  // Both 0 and 6 are on at this point, and the main menu wins.
  EXPECT_EQ(LiveShot(), man->cameras[6].Get());
  man->SetCamera(ActionCameraType::MainMenu, false);
  Frames(1);
  EXPECT_EQ(LiveShot(), man->cameras[0].Get()) << "play started: the follow shot";
  EXPECT_TRUE(brain->IsBlending()) << "the menu blends into the run";
  man->SetCamera(static_cast<ActionCameraType>(42), true);  // no such camera: ignored
}

TEST_F(CameraTest, SwitchingAnActionCameraShowsItsShot) {
  for (int t = 1; t < 10; ++t) {
    auto type = static_cast<ActionCameraType>(t);
    man->ResetCameras();
    // The reset turns the menu shot on again, so it is switched off each time before the shot
    // under test is tried.
    man->SetCamera(ActionCameraType::MainMenu, false);
    man->SetCamera(type, true);
    Frames(1);
    EXPECT_EQ(LiveShot(), man->cameras[static_cast<size_t>(t)].Get()) << EnumName(type);
    man->SetCamera(type, false);
    Frames(1);
    EXPECT_EQ(LiveShot(), man->cameras[0].Get()) << "back to running after " << EnumName(type);
  }
  man->ResetCameras();
  man->SetCamera(ActionCameraType::MainMenu, false);
  man->SetCamera(ActionCameraType::Moto, true);
  man->SetCamera(ActionCameraType::MotoWheelie, true);
  Frames(1);
  EXPECT_EQ(LiveShot(), man->cameras[5].Get()) << "the wheelie frames over the ride";
  // The ride and wheelie shots are still on, so this shows that the wall camera outranks them.
  rig->SetWallCamera(true);
  Frames(1);
  EXPECT_EQ(LiveShot(), rig->wallCamera.Get());
}

// Every case sets all the runner's state and puts the rig back at the same start, so no case
// depends on the one before. The fraction is the follow rate times the step, limited to 1: riding
// covers 13 * 0.02 = 0.26 of the way, while in the air the rate of 60 would give 1.2 and lands
// exactly on the goal.
TEST_F(CameraTest, TheFollowStepMovesByTheRateOfTheRunnersState) {
  struct Case {
    const char* what;
    bool playing, grounded, paused, onBike;
    float fraction, goalX;
  } cases[] = {
      {"before play", false, true, false, false, 0.0f, 2.0f},
      {"running on the ground", true, true, false, false, 5 * kStep, 2.0f},
      {"in the air", true, false, false, false, 1.0f, 2.0f},
      {"paused", true, true, true, false, 1.0f, 2.0f},
      {"riding", true, true, false, true, 13 * kStep, 0.0f},
      {"riding before play", false, true, false, true, 13 * kStep, 0.0f},
      {"riding in the air", true, false, false, true, 1.0f, 0.0f},
  };
  for (const auto& c : cases) {
    runner->isPlaying = c.playing;
    runner->pauseRunning = c.paused;
    // Taking the box away is what puts the runner in the air.
    ground->SetActive(c.grounded);
    movement->isOnBike = c.onBike;
    // On foot the goal's x is the player's x divided by 1.618034, giving 2 here; on the bike it is
    // 0 wherever the player is.
    player->GetTransform()->SetLocalPosition({2.0f * 1.618034f, 0.5f, 0.0f});
    const Vector3 from(-1.0f, 3.0f, -4.0f);
    rig->GetTransform()->SetLocalPosition(from);
    rig->_FixedUpdate();
    const Vector3 goal(c.goalX, 0.5f + 6.5f, -8.439857f);
    // For running on the ground the fraction is 0.1, so x goes from -1 to -0.7 and y from 3 to
    // 3.4, towards a goal of 2 and 7.
    const Vector3 expected = from + (goal - from) * c.fraction;
    EXPECT_NEAR(RigLocal().x, expected.x, 1e-4f) << c.what;
    EXPECT_NEAR(RigLocal().y, expected.y, 1e-4f) << c.what;
    EXPECT_NEAR(RigLocal().z, expected.z, 1e-4f) << c.what;
  }
}

TEST_F(CameraTest, AlignSnapsToTheStartFramingAndBeforePlayTheRigStays) {
  // The sideways position is chosen so that dividing by 1.618034 gives exactly 1.
  player->GetTransform()->SetLocalPosition({1.618034f, 0, 0});
  rig->AlignCamera();
  EXPECT_NEAR(RigLocal().x, 1.0f, 1e-5f);
  EXPECT_NEAR(RigLocal().z, -8.439857f, 1e-5f);
  EXPECT_NEAR(rig->GetTransform()->LocalEulerAngles().x, 19.021f, 1e-3f);
  // Following would now pull the rig towards x = -1.85, so ten steps without movement show a rate
  // of 0.
  player->GetTransform()->SetLocalPosition({-3, 0, 0});
  for (int i = 0; i < 10; ++i) rig->_FixedUpdate();
  EXPECT_NEAR(RigLocal().x, 1.0f, 1e-5f) << "the follow rate is 0 until play starts";
}

TEST_F(CameraTest, DisabledItOnlyFitsTheSkyAndFramesTheFinish) {
  runner->isPlaying = true;
  rig->SetEnabled(false);
  // The sky is shrunk first, so a large scale afterwards proves that the step fitted it even with
  // the rig disabled.
  rig->skyboxRoot->SetLocalScale({1, 1, 1});
  const Vector3 before = RigLocal();
  rig->_FixedUpdate();
  EXPECT_EQ(RigLocal(), before) << "the normal mode is off after a death";
  EXPECT_GT(rig->skyboxRoot->LocalScale().y, 100.0f);

  player->GetTransform()->SetPosition({0, 0, 40});
  rig->finalRunTargetY = 9.0f;
  gm->isFinish = true;
  rig->_FixedUpdate();
  // World position is used here, since the finish framing mixes sources: x comes from the finish
  // line, y from finalRunTargetY, and z from the player plus the offset, about 40 - 8.44 = 31.56.
  const Vector3 p = rig->GetTransform()->Position();
  EXPECT_NEAR(p.x, 4.0f, 1e-4f) << "over the finish line";
  EXPECT_NEAR(p.y, 9.0f, 1e-4f);
  EXPECT_NEAR(p.z, 40.0f + rig->offset.z, 1e-3f);
}

TEST_F(CameraTest, TheForcedModesFollowTheBallAndGameStartClearsThem) {
  runner->isPlaying = true;
  ground->SetActive(false);  // in the air: rate 60
  rig->forceUpdateCamera = true;
  rig->isSmootingBall = true;
  player->GetTransform()->SetLocalPosition({2, 1, 0});
  rig->GetTransform()->SetLocalPosition({0, 0, 0});
  rig->_FixedUpdate();
  // Half the rate with the smoothed ball: 30 * 0.02 = 0.6 of the way.
  EXPECT_NEAR(RigLocal().x, 2.0f * 0.6f, 1e-4f);
  // The goal is the ball's own x of 2, without the division used on foot, so x reaches 1.2 and y
  // reaches 7.5 * 0.6 = 4.5.
  EXPECT_NEAR(RigLocal().y, (1.0f + 6.5f) * 0.6f, 1e-4f);
  EXPECT_FLOAT_EQ(rig->smoothDamp, 0.0f);

  // On the ramp with zero divisors the goal is the target itself, never a division by zero.
  rig->isOnRamp = true;
  rig->rampDampConfigsBall = Vector4(3, 2, 0, 0);
  // Two hundred steps are 4 seconds of physics, enough for smoothDamp to climb from 0 past 0.8 and
  // for the rig to close in on the ball.
  for (int i = 0; i < 200; ++i) rig->_FixedUpdate();
  const Vector3 p = rig->GetTransform()->Position();
  EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
  EXPECT_GT(rig->smoothDamp, 0.8f);
  EXPECT_LT(Vec3::Distance(p, player->GetTransform()->Position()), 0.5f);

  gm->onGameStart.Invoke();
  EXPECT_FALSE(rig->forceUpdateCamera);
  EXPECT_FALSE(rig->isOnRamp);
}

TEST_F(CameraTest, TheShakeRunsInThePhysicsStepAndEndsWhereItBegan) {
  // Play has not started, so the follow rate is 0 and only the shake can move the rig from this
  // resting place.
  rig->GetTransform()->SetLocalPosition({0, 6.5f, -8.439857f});
  rig->ShakeCamera();
  Frames(30);
  EXPECT_GT(Vec3::Distance(RigLocal(), Vector3(0, 6.5f, -8.439857f)), 0.01f);
  // By now 100 frames have passed since the shake began, and it must have returned the rig without
  // leaving any drift.
  Frames(70);
  EXPECT_LT(Vec3::Distance(RigLocal(), Vector3(0, 6.5f, -8.439857f)), 1e-3f);
}

}  // namespace
