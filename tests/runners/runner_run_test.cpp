// End to end: the authored game scene with a short test level; a drag script steers the runner
// to the finish trigger, or into a gap where it falls and dies.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "app/Registry.h"
#include "core/GameManager.h"
#include "core/LevelManager.h"
#include "customization/VehicleManager.h"
#include "finishes/FinishHandler.h"
#include "platform/core/Project.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/input/InputScript.h"
#include "platform/input/InputSystem.h"
#include "rope/StringPart.h"
#include "runners/BikeHealthListner.h"
#include "runners/CharacterAnimator.h"
#include "runners/CharacterManager.h"
#include "runners/CharacterMovement.h"
#include "runners/CollectablePills.h"
#include "runners/StringMotocycle.h"
#include "services/AnalitycsManager.h"
#include "tests/support/TestSupport.h"
#include "ui/UIManager.h"

using namespace engine;

namespace runner_test {
namespace {

// A straight 80-unit track with walls, a row of gems on the right, a finish trigger near its end
// and, in the falling variant, a gap in the road halfway.
std::string TestLevel(bool gap) {
  std::string road =
      gap ? R"([{"clipFrom": 0, "clipTo": 0.4, "meshes": [{"mesh": "primitive:cube", "scale": [6, 0.4, 1]}], "autoCount": true},
                              {"clipFrom": 0.6, "clipTo": 1, "meshes": [{"mesh": "primitive:cube", "scale": [6, 0.4, 1]}], "autoCount": true}])"
          : R"([{"clipFrom": 0, "clipTo": 1, "meshes": [{"mesh": "primitive:cube", "scale": [6, 0.4, 1]}], "autoCount": true}])";
  return R"({"id": "track", "name": "RunnerTestLevel", "layer": "Ground", "components": [
    {"type": "SplineComputer", "splineType": "Linear", "points": [{"position": [0, 0, 80]}, {"position": [0, 0, 0]}]},
    {"type": "SplineMesh", "channels": )" +
         road + R"(}, {"type": "MeshFilter"}, {"type": "MeshRenderer", "materials": ["materials/road.json"]}],
    "children": [
      {"name": "WallL", "layer": "Split Wall", "position": [-3.25, 0.6, 40], "components": [{"type": "BoxCollider", "size": [0.3, 1.2, 80]}]},
      {"name": "WallR", "layer": "Split Wall", "position": [3.25, 0.6, 40], "components": [{"type": "BoxCollider", "size": [0.3, 1.2, 80]}]},
      {"template": "templates/track/gem_row.json", "position": [1.8, 0, 20]},
      {"name": "Finish", "tag": "Run Finish", "position": [0, 1, 77], "components": [
        {"type": "BoxCollider", "isTrigger": true, "size": [6, 3, 1]}, {"type": "FinishHandler"}]}]})";
}

// The test track with the shipped pill station halfway: a blue pill in the middle lane, a red one
// in the lane to its right.
std::string PillLevel() {
  std::string level = TestLevel(false);
  const std::string finish = R"({"name": "Finish")";
  const std::string pills =
      R"({"template": "templates/track/pills.json", "position": [1.1, 0, 40], "overrides": [
      {"path": "Pills", "component": "CollectablePills", "fields": {"myTypeA": "Blue", "myTypeB": "Red"}}]}, )";
  level.insert(level.find(finish), pills);
  return level;
}

// The test track with the shipped obstacle in the middle lane three times over.
std::string ObstacleLevel() {
  std::string level = TestLevel(false);
  std::string obstacles;
  for (int z : {25, 40, 55})
    obstacles += R"({"template": "templates/track/obstacle.json", "position": [0, 0, )" + std::to_string(z) +
                 R"(]}, )";
  level.insert(level.find(R"({"name": "Finish")"), obstacles);
  return level;
}

class RunnerRunTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    app::RegisterAllComponents();
    game::AnalitycsManager::abTestValue = 0;
    std::filesystem::copy(
        testing_support::DataRoot(), data.path(),
        std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    data.Write("levels/runner_test.json", TestLevel(false));
    data.Write("levels/runner_test_gap.json", TestLevel(true));
    data.Write("levels/runner_test_pills.json", PillLevel());
    data.Write("levels/runner_test_obstacles.json", ObstacleLevel());
    Project::SetDataRoot(data.str());
    input::SetScreenSize(540, 960);
  }
  void TearDown() override {
    Project::SetDataRoot(testing_support::DataRoot());
    EngineTest::TearDown();
  }

  // Loads the game scene on the test level and starts the run once the level allows it.
  void StartRun(const std::string& level) {
    ASSERT_NE(SceneManager::LoadScene(1), nullptr);
    Frames(1);
    ASSERT_TRUE(game::LevelManager::agent);
    game::LevelManager::agent->levelsVariantA.assign(25, level);
    ASSERT_TRUE(rt().RunUntil(
        [] { return game::GameManager::agent && game::GameManager::agent->canStartPlaying; }, 600));
    gm = game::GameManager::agent.Get();
    player = gm->characterManager.Get();
    ASSERT_NE(player, nullptr);
    gm->StartPlaying();
  }

  void Drag(const std::string& script) {
    input::PlayInputScript(input::InputScript::Parse(Json::parse(script), "drag.json"));
  }

  testing_support::TempDir data;
  game::GameManager* gm = nullptr;
  game::CharacterManager* player = nullptr;
};

TEST_F(RunnerRunTest, SteeredOverTheGemsTheRunnerReachesTheFinish) {
  StartRun("levels/runner_test.json");
  int start = Time::FrameCount();
  // Steer right onto the gem row, hold, then let go.
  Drag(R"([{"frame": )" + std::to_string(start + 5) + R"(, "type": "down", "x": 270, "y": 300},
           {"frame": )" +
       std::to_string(start + 6) + R"(, "type": "move", "x": 330, "y": 300, "duration": 0.3},
           {"frame": )" +
       std::to_string(start + 200) + R"(, "type": "up", "x": 330, "y": 300}])");
  bool reachedFinish = rt().RunUntil([this] { return gm->isFinish; }, 60 * 20);
  ASSERT_TRUE(reachedFinish);
  EXPECT_FALSE(player->isGameOver);
  EXPECT_GT(game::UIManager::agent->collectedGems, 0);
  EXPECT_GT(game::UIManager::agent->levelSlider, 0.9f);
}

// The shipped first level and its generated walls: two hard swipes into each wall, the finger
// lifted between them. The runner leans on each wall and never leaves the road.
TEST_F(RunnerRunTest, SwipedIntoEachWallTwiceTheRunnerStaysOnTheRoad) {
  StartRun("levels/level_00.json");
  const int start = Time::FrameCount();
  // A finger down at `from`, dragged to `to` in a fifth of a second, lifted half a second later.
  auto swipe = [start](int frame, int from, int to) {
    std::string at = std::to_string(start + frame), x = std::to_string(from), toX = std::to_string(to);
    return R"({"frame": )" + at + R"(, "type": "down", "x": )" + x + R"(, "y": 300}, {"frame": )" + at +
           R"(, "type": "move", "x": )" + toX + R"(, "y": 300, "duration": 0.2}, {"frame": )" +
           std::to_string(start + frame + 30) + R"(, "type": "up", "x": )" + toX + R"(, "y": 300})";
  };
  std::string script = "[" + swipe(10, 40, 500) + "," + swipe(50, 40, 500) + "," + swipe(90, 500, 40) + "," +
                       swipe(130, 500, 40);
  Drag(script + "]");
  float right = 0.0f, left = 0.0f;
  rt().RunUntil(
      [&] {
        float x = player->GetTransform()->LocalPosition().x;
        right = std::max(right, x);
        left = std::min(left, x);
        return Time::FrameCount() > start + 200;
      },
      400);
  // The walls' inner faces stand 3.1 from the track's centre line; the runner keeps half a unit off.
  EXPECT_NEAR(right, 2.6f, 0.03f);
  EXPECT_NEAR(left, -2.6f, 0.03f);
  EXPECT_TRUE(player->isPlaying);
  EXPECT_FALSE(player->isGameOver);
  EXPECT_TRUE(player->CharacterMovement->isGrounded());
}

TEST_F(RunnerRunTest, AcrossAGapTheRunnerFallsAndDies) {
  StartRun("levels/runner_test_gap.json");
  bool dead = rt().RunUntil([this] { return player->isGameOver; }, 60 * 15);
  ASSERT_TRUE(dead);
  EXPECT_TRUE(player->CharacterMovement->deadByFall);
  EXPECT_FALSE(gm->isFinish);
  EXPECT_TRUE(gm->isGameOver);
  float slider = game::UIManager::agent->levelSlider;
  EXPECT_GT(slider, 0.35f);
  EXPECT_LT(slider, 0.7f);
}

// Running straight down the middle: the pills stay hidden until the runner crosses the trigger
// ahead of them, then the runner takes the blue one in its lane, which launches it far forward;
// the red pill in the other lane is left standing.
TEST_F(RunnerRunTest, ThePillsAppearAheadAndTheBluePillInTheRunnersLaneLaunchesIt) {
  StartRun("levels/runner_test_pills.json");
  game::CollectablePills* pills = nullptr;
  for (const auto& scene : rt().Scenes())
    if (scene->IsLoaded())
      for (GameObject* root : scene->GetRootGameObjects())
        if (auto* p = root->GetComponentInChildren<game::CollectablePills>(true)) pills = p;
  ASSERT_NE(pills, nullptr);
  GameObject* slotA = pills->GetTransform()->GetChild(0)->GetGameObject();
  GameObject* slotB = pills->GetTransform()->GetChild(1)->GetGameObject();
  auto z = [this] { return player->GetTransform()->Position().z; };
  ASSERT_TRUE(rt().RunUntil([&] { return z() > 28.0f; }, 60 * 10));
  EXPECT_FALSE(pills->GetGameObject()->ActiveInHierarchy()) << "out of sight before the trigger";
  ASSERT_TRUE(rt().RunUntil([&] { return z() > 33.0f; }, 60 * 2));
  EXPECT_TRUE(pills->GetGameObject()->ActiveInHierarchy());
  EXPECT_TRUE(slotA->GetTransform()->GetChild(0)->GetGameObject()->ActiveInHierarchy()) << "the blue model";
  ASSERT_TRUE(rt().RunUntil([&] { return !slotA->ActiveSelf(); }, 60 * 3)) << "the blue pill was taken";
  const float takenAt = z();
  float highest = 0.0f;
  rt().RunUntil(
      [&] {
        highest = std::max(highest, player->GetTransform()->Position().y);
        return gm->isFinish;
      },
      60 * 2);
  EXPECT_GT(z() - takenAt, 30.0f) << "launched forward, not running";
  EXPECT_GT(highest, 1.5f);
  EXPECT_TRUE(slotB->ActiveInHierarchy()) << "the pill in the other lane stays";
  EXPECT_FALSE(player->isGameOver);
}

// The shipped main vehicle, equipped as the vehicle manager equips it at a level's start, mounted
// with the run: the obstacles in its lane unwind its rope limbs, and the rider comes off (at the
// vehicle's limit, or once the same obstacles took both of the figure's legs) and runs on, leaving
// the vehicle behind.
TEST_F(RunnerRunTest, TheMainVehicleLosesItsRopesToObstaclesAndTheRiderIsThrownOff) {
  StartRun("levels/runner_test_obstacles.json");
  game::StringMotocycle* bike = nullptr;
  // The manager's list, not its children: the main vehicle may already sit on the runner.
  ASSERT_TRUE(game::VehicleManager::agent);
  for (auto& v : game::VehicleManager::agent->_stringMotocycles)
    if (v && v->myID == 5) bike = v.Get();
  ASSERT_NE(bike, nullptr);
  EXPECT_FALSE(bike->GetGameObject()->ActiveSelf());
  auto* damage = bike->GetComponent<game::BikeHealthListner>();
  ASSERT_NE(damage, nullptr);
  bike->Equip(false, false, 0.0f);
  // No wheelie: it would make the rider invincible and the obstacles would be knocked away.
  bike->canDoWheelie = false;
  player->CharacterAnimator->GetOnBike();
  ASSERT_TRUE(player->CharacterMovement->isOnBike);
  EXPECT_TRUE(bike->GetGameObject()->ActiveInHierarchy());
  EXPECT_EQ(bike->GetTransform()->Parent(), player->GetTransform());
  ASSERT_TRUE(rt().RunUntil([&] { return player->GetTransform()->Position().z > 10.0f; }, 60 * 5));
  EXPECT_GT(bike->rotationSpeed, 5.0f) << "the wheels spin on the road";
  ASSERT_TRUE(rt().RunUntil([&] { return !player->CharacterMovement->isOnBike || gm->isFinish; }, 60 * 15));
  EXPECT_FALSE(player->CharacterMovement->isOnBike) << "thrown off before the finish";
  int lost = 0;
  for (auto& group : damage->motocycleGroups)
    for (auto& limb : group.myParts) lost += limb && limb->isDead;
  EXPECT_GE(lost, 1);
  EXPECT_EQ(bike->GetTransform()->Parent(), nullptr) << "left where it fell";
  EXPECT_FALSE(bike->wheelColliderA->Enabled());
  EXPECT_FALSE(player->isGameOver);
}

}  // namespace
}  // namespace runner_test
