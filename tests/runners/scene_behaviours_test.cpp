// The scene's small behaviours: the world switcher, the fly-to-figure pieces, the play-time
// counter, the spinning pivot, the scrolling texture and the player-contact relay.

#include <gtest/gtest.h>

#include <vector>

#include "platform/core/SceneEvent.h"
#include "platform/physics/Collider.h"
#include "platform/render/MeshRenderer.h"
#include "rope/StringCharacter.h"
#include "runners/CollectedFX.h"
#include "runners/LevelTimer.h"
#include "runners/RoundSpiral.h"
#include "runners/ScrollMaterial.h"
#include "runners/TriggerEvent.h"
#include "runners/WorldManager.h"
#include "tests/runners/RunnerFixture.h"

using namespace engine;

namespace runner_test {
namespace {

TEST_F(RunnerTest, SetWorldShowsExactlyTheChosenWorld) {
  auto* worlds = GameObject::Create("Worlds")->AddComponent<game::WorldManager>();
  for (int i = 0; i < 3; ++i) worlds->worlds.emplace_back(GameObject::Create("World"));
  auto shown = [worlds] {
    std::vector<int> on;
    for (size_t i = 0; i < worlds->worlds.size(); ++i)
      if (worlds->worlds[i]->ActiveSelf()) on.push_back(static_cast<int>(i));
    return on;
  };
  worlds->SetWorld(1);
  EXPECT_EQ(shown(), std::vector<int>{1});
  worlds->SetWorld(1);
  EXPECT_EQ(shown(), std::vector<int>{1}) << "the world already shown stays alone";
  worlds->SetWorld(7);
  EXPECT_TRUE(shown().empty()) << "an index past the list hides them all";
}

TEST_F(RunnerTest, ACollectedPieceTwentyUnitsAwayFliesForTwoSeconds) {
  GameObject* fxObject = GameObject::Create("Collected");
  fxObject->SetActive(false);
  auto* collected = fxObject->AddComponent<game::CollectedFX>();
  GameObject* node = GameObject::Create("Node");
  Vector3 figureAt = figure->GetTransform()->Position();
  node->GetTransform()->SetPosition(figureAt + Vector3(0, 0, 20));
  collected->nodes.emplace_back(node->GetTransform());
  Ref<GameObject> alive(node);
  fxObject->SetActive(true);
  Run(1.9f);
  EXPECT_TRUE(alive) << "still on its way";
  EXPECT_LT(Vec3::Distance(node->GetTransform()->Position(), figureAt), 2.0f);
  Run(0.2f);
  EXPECT_FALSE(alive) << "destroyed on arrival";
}

TEST_F(RunnerTest, TheLevelTimerCountsOnlyWhileTheRunnerPlays) {
  auto* timer = GameObject::Create("Timer")->AddComponent<game::LevelTimer>();
  Run(1.0f);
  EXPECT_EQ(timer->time, 0.0f);
  manager->isPlaying = true;
  Run(1.0f);
  EXPECT_NEAR(timer->time, 1.0f, 0.05f);
  manager->isPlaying = false;
}

TEST_F(RunnerTest, ASpiralTurnsItsPivotAndAScrollSlidesItsOwnMaterial) {
  GameObject* g = GameObject::Create("Spiral");
  auto* spiral = g->AddComponent<game::RoundSpiral>();
  spiral->pivot.Reset(g->GetTransform());
  spiral->rotationSpeed = 0.25f;
  auto* r = g->AddComponent<MeshRenderer>();
  auto shared = std::make_shared<Material>();
  r->SetSharedMaterial(shared);
  auto* scroll = g->AddComponent<game::ScrollMaterial>();
  scroll->_meshRenderer.Reset(r);
  scroll->speed = 0.5f;
  Run(1.0f);
  // A quarter of 359 degrees a second.
  EXPECT_NEAR(g->GetTransform()->LocalEulerAngles().y, 89.75f, 1.0f);
  EXPECT_NEAR(r->GetMaterial()->GetVector("_BaseMap_ST").w, -0.5f, 0.02f);
  EXPECT_FALSE(shared->HasProperty("_BaseMap_ST")) << "the shared material keeps still";
}

TEST_F(RunnerTest, ATriggerEventAnswersOnlyThePlayer) {
  GameObject* g = GameObject::Create("Trigger");
  g->AddComponent<BoxCollider>()->SetIsTrigger(true);
  auto* relay = g->AddComponent<game::TriggerEvent>();
  int runs = 0;
  relay->myEvent.AddListener([&runs] { ++runs; });
  GameObject* other = GameObject::Create("Barrel");
  relay->OnTriggerEnter(*other->AddComponent<BoxCollider>());
  EXPECT_EQ(runs, 0);
  relay->OnTriggerEnter(*runner->GetComponent<CapsuleCollider>());
  EXPECT_EQ(runs, 1);
}

}  // namespace
}  // namespace runner_test
