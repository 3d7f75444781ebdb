/*
 * Checks scene loading by build index: when a load activates, what survives it and how failures
 * show. Each test uses a temporary three-scene project and steps frames, since asynchronous loads
 * advance and old scenes are unloaded there. A Ref turns false once its object is destroyed, which
 * is how the tests see an unload.
 */
#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/core/Project.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "tests/support/TestSupport.h"

using namespace engine;

namespace {
class SceneManagerTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    dir.Write("project.json", R"({"scenes": ["s0.json", "s1.json", "bad.json"]})");
    dir.Write("s0.json", R"({"name": "Zero", "objects": [{"name": "Boot"}]})");
    dir.Write("s1.json", R"({"name": "One", "objects": [{"name": "World"}]})");
    // Build index 2: the object's name is a number where the other scenes have a string, which
    // makes this load fail.
    dir.Write("bad.json", R"({"name": "Bad", "objects": [{"name": 5}]})");
    Project::Load(dir.str());
  }
  void TearDown() override {
    Project::Load(testing_support::DataRoot());
    EngineTest::TearDown();
  }
  testing_support::TempDir dir;
};
}  // namespace

TEST_F(SceneManagerTest, AsyncLoadHoldsActivationAtNinetyPercent) {
  SceneManager::LoadScene(0);
  Ref<GameObject> boot(SceneManager::GetActiveScene()->FindByPath("Boot"));
  ASSERT_TRUE(boot);
  auto op = SceneManager::LoadSceneAsync(1);
  op->allowSceneActivation = false;
  Frames(10);
  EXPECT_FLOAT_EQ(op->Progress(), 0.9f);
  EXPECT_FALSE(op->IsDone());
  EXPECT_TRUE(boot);
  op->allowSceneActivation = true;
  Frames(1);
  EXPECT_TRUE(op->IsDone());
  EXPECT_EQ(SceneManager::GetActiveScene()->Name(), "One");
  Frames(1);
  EXPECT_FALSE(boot) << "a single-mode load unloads the old scene";
}

TEST_F(SceneManagerTest, DontDestroyOnLoadAndAdditiveLoads) {
  SceneManager::LoadScene(0);
  GameObject* keeper = GameObject::Create("Keeper");
  SceneManager::DontDestroyOnLoad(keeper);
  Ref<GameObject> k(keeper);
  // This single-mode load drops the first copy of scene 0, so the one found at index 0 below is
  // the additive one.
  SceneManager::LoadScene(1);
  SceneManager::LoadScene(0, LoadSceneMode::Additive);
  Frames(1);
  EXPECT_TRUE(k);
  EXPECT_EQ(SceneManager::GetActiveScene()->Name(), "One");
  EXPECT_NE(SceneManager::GetSceneByBuildIndex(0), nullptr);
  EXPECT_NE(SceneManager::GetSceneByBuildIndex(1), nullptr);
}

TEST_F(SceneManagerTest, BadIndexAndBadSceneAreReported) {
  EXPECT_THROW(SceneManager::LoadScene(7), engine::LoadError);
  auto op = SceneManager::LoadSceneAsync(2);
  Frames(5);
  EXPECT_TRUE(op->IsDone());
  EXPECT_EQ(op->GetScene(), nullptr);
}

TEST_F(SceneManagerTest, RoutinesCanAwaitALoad) {
  SceneManager::LoadScene(0);
  GameObject* keeper = GameObject::Create("Loader");
  // The load replaces the current scene; without this the routine's object would be destroyed and
  // the routine stopped before it could set done.
  SceneManager::DontDestroyOnLoad(keeper);
  bool done = false;
  keeper->AddComponent<Behaviour>()->StartCoroutine([](bool* d) -> Routine {
    auto op = SceneManager::LoadSceneAsync(1);
    op->allowSceneActivation = false;
    // Polls progress rather than completion: a held load stays at 0.9 and is not done until
    // activation is allowed, so awaiting it here would never end.
    co_await WaitUntil([op] { return op->Progress() >= 0.9f; });
    op->allowSceneActivation = true;
    co_await Await(op);
    *d = SceneManager::GetActiveScene()->Name() == "One";
  }(&done));
  Frames(6);
  EXPECT_TRUE(done);
}
