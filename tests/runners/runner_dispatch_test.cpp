// The update dispatcher drives the runner's steps; switched off, the run stands still.

#include <gtest/gtest.h>

#include "core/GlobalUpdateManager.h"
#include "runners/MagnetPowerup.h"
#include "runners/StringCharacterAI.h"
#include "tests/runners/RunnerFixture.h"

using namespace engine;

namespace runner_test {
namespace {

// Three half-second phases share one run: on, off, then on again. followSpeed serves as the trace
// of a step, because the movement step writes it while the run is on.
TEST_F(RunnerTest, SwitchingTheDispatcherOffFreezesTheRunnersSteps) {
  game::GlobalUpdateManager* dispatcher = game::GlobalUpdateManager::agent.Get();
  ASSERT_NE(dispatcher, nullptr);
  manager->StartPlaying();
  Run(0.5f);
  EXPECT_GT(follower->followSpeed, 1.0f) << "the movement step sets the run speed";

  dispatcher->SetEnabled(false);
  // Cleared by hand because the speed from the first phase would otherwise linger and hide whether
  // a step had run during the pause.
  follower->followSpeed = 0.0f;
  double at = follower->Percent();
  Run(0.5f);
  EXPECT_EQ(follower->followSpeed, 0.0f) << "no movement step ran while the dispatcher was off";
  EXPECT_DOUBLE_EQ(follower->Percent(), at);

  dispatcher->SetEnabled(true);
  Run(0.5f);
  EXPECT_GT(follower->followSpeed, 1.0f);
  // The run goes down the spline's percent, so progress shows as a smaller number than the one
  // kept before the pause.
  EXPECT_LT(follower->Percent(), at);
}

}  // namespace
}  // namespace runner_test

namespace runner_test {
namespace {

// Stand-ins of the opponent, the magnet and the vehicle that write down when they are stepped.
struct StepLog {
  std::vector<std::string> calls;
};
StepLog* g_log = nullptr;

class LoggedOpponent : public game::StringCharacterAI {
 public:
  Transform* camera = nullptr;
  Vector3 cameraSeen{0.0f};
  void _Update() override { g_log->calls.push_back("opponent"); }
  void _FixedUpdate() override {
    g_log->calls.push_back("opponent fixed");
    // Taken in the fixed step, so it is the camera's place at that moment of the frame. The camera
    // pointer must be set before the first frame, as SetUp does.
    cameraSeen = camera->Position();
  }
};
class LoggedMagnet : public game::MagnetPowerup {
 public:
  void _Update() override { g_log->calls.push_back("magnet"); }
};
// Only _Update writes here and in the magnet, so a fixed step of either would not show in the log.
class LoggedVehicle : public game::StringMotocycle {
 public:
  void _Update() override { g_log->calls.push_back("vehicle"); }
};

class DispatchOrder : public RunnerTest {
 protected:
  void SetUp() override {
    RunnerTest::SetUp();
    g_log = &log;
    dispatcher = game::GlobalUpdateManager::agent.Get();
    GameObject* rig = GameObject::Create("CameraRig");
    camera = rig->AddComponent<game::CameraMovement>();
    camera->target.Reset(runner->GetTransform());
    opponent = GameObject::Create("Opponent")->AddComponent<LoggedOpponent>();
    opponent->camera = rig->GetTransform();
    dispatcher->_cameraMovement.Reset(camera);
    dispatcher->_stringCharacterAI.Reset(opponent);
    dispatcher->_magnetPowerup.Reset(GameObject::Create("Magnet")->AddComponent<LoggedMagnet>());
    // Created but not handed to the dispatcher, so a test starts without a vehicle and sets one
    // through SetStringMoto.
    vehicle = GameObject::Create("Vehicle")->AddComponent<LoggedVehicle>();
  }
  void TearDown() override {
    g_log = nullptr;
    RunnerTest::TearDown();
  }
  // What the stand-ins wrote during one frame, in order.
  std::vector<std::string> OneFrame() {
    // Emptied first, so the result holds this frame's calls alone, whatever earlier frames wrote.
    log.calls.clear();
    Frames(1);
    return log.calls;
  }

  StepLog log;
  game::GlobalUpdateManager* dispatcher = nullptr;
  game::CameraMovement* camera = nullptr;
  LoggedOpponent* opponent = nullptr;
  LoggedVehicle* vehicle = nullptr;
};

TEST_F(DispatchOrder, FrameStepsRunOpponentMagnetThenVehicleOnlyWhileOneIsSet) {
  using Calls = std::vector<std::string>;
  // One physics step per 60 Hz frame: the fixed steps come before the frame's update.
  EXPECT_EQ(OneFrame(), (Calls{"opponent fixed", "opponent", "magnet"}));
  dispatcher->SetStringMoto(vehicle);
  EXPECT_TRUE(dispatcher->iGotVeh);
  EXPECT_EQ(OneFrame(), (Calls{"opponent fixed", "opponent", "magnet", "vehicle"}));
  dispatcher->SetStringMoto(nullptr);
  EXPECT_FALSE(dispatcher->iGotVeh);
  EXPECT_EQ(OneFrame(), (Calls{"opponent fixed", "opponent", "magnet"}));
  dispatcher->SetStringMoto(vehicle);
  // The dispatcher is not told with SetStringMoto(nullptr) this time. One frame passes before the
  // measured one to let the destruction take effect.
  Destroy(vehicle->GetGameObject());
  Frames(1);
  EXPECT_EQ(OneFrame(), (Calls{"opponent fixed", "opponent", "magnet"}))
      << "a destroyed vehicle is not stepped";
}

TEST_F(DispatchOrder, TheOpponentStepsAfterTheCameraHasFollowedThePlayer) {
  manager->StartPlaying();
  Run(0.5f);
  Vector3 before = camera->GetTransform()->Position();
  for (int i = 0; i < 30; ++i) {
    Frames(1);
    // Nothing moves the camera after the opponent's step, so what it saw is where the camera ended.
    EXPECT_EQ(opponent->cameraSeen, camera->GetTransform()->Position()) << "step " << i;
  }
  // The equality in the loop would also hold for a camera that never moved; this distance, covered
  // in 30 frames or half a second, rules that out.
  EXPECT_GT(Vec3::Distance(before, camera->GetTransform()->Position()), 0.25f)
      << "the camera followed the run";
}

}  // namespace
}  // namespace runner_test
