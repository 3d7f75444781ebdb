#include <gtest/gtest.h>

#include "app/Registry.h"
#include "core/GameManager.h"
#include "core/LevelManager.h"
#include "core/StartUp.h"
#include "platform/core/Log.h"
#include "platform/core/PlayerPrefs.h"
#include "platform/core/Project.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/services/Services.h"
#include "services/AnalitycsManager.h"
#include "tests/support/TestSupport.h"

using namespace engine;
using namespace game;

namespace {

class StartUpTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    app::RegisterAllComponents();
    AnalitycsManager::abTestValue = 0;
  }
  void Configure(std::vector<std::pair<std::string, std::string>> remote, int analyticsReadyAfter = 1) {
    ServiceConfig config;
    config.remote = std::move(remote);
    config.userDataDir = userData_->str();
    config.analyticsRemoteReadyAfterFrames = analyticsReadyAfter;
    Services::Configure(std::move(config));
  }
  std::string ActiveScene() const { return SceneManager::GetActiveScene()->name(); }
};

}  // namespace

TEST_F(StartUpTest, TheSdkLoaderSetsTheSwitchThenLoadsTheGameScene) {
  Configure({{"BalanceStartStop", "2"}});
  SceneManager::LoadScene(0);
  EXPECT_EQ(ActiveScene(), "Boot");
  Frames(1);
  EXPECT_EQ(AnalitycsManager::abTestValue, 0) << "the SDK answers on a later frame";
  ASSERT_TRUE(rt().RunUntil([&] { return ActiveScene() == "Game"; }, 60));
  EXPECT_EQ(AnalitycsManager::abTestValue, 2);
  EXPECT_EQ(SceneManager::GetSceneByBuildIndex(0), nullptr) << "the game scene replaces the boot scene";
  ASSERT_TRUE(GameManager::agent);
  ASSERT_TRUE(rt().RunUntil([] { return GameManager::agent && GameManager::agent->canStartPlaying; }, 300));
  EXPECT_EQ(LevelManager::agent->currentLevel->name, "Level_00_B") << "switch 2 swaps in the override";
}

TEST_F(StartUpTest, TheVariationLoaderUsesTheCachedVariationAtOnce) {
  struct Case {
    std::string cached;
    std::string scene;
  } cases[] = {{"a", "Game"}, {"b", "Game B"}};
  for (const auto& c : cases) {
    Configure({}, -1);
    PlayerPrefs::SetString("AB_TEST", c.cached);
    GameObject* g = GameObject::Create("Loader");
    g->SetActive(false);
    auto* loader = g->AddComponent<GameAnalitycsManager>();
    loader->isABTest = true;
    g->SetActive(true);
    ASSERT_TRUE(rt().RunUntil([&] { return ActiveScene() == c.scene; }, 30)) << c.cached;
    EXPECT_EQ(loader->timeout, 0) << "no waiting for the remote value";
    DestroyImmediate(g);
  }
}

TEST_F(StartUpTest, TheVariationLoaderWaitsSixteenRoundsThenPicksB) {
  Configure({}, -1);  // the remote configuration never arrives
  GameObject* g = GameObject::Create("Loader");
  g->SetActive(false);
  auto* loader = g->AddComponent<GameAnalitycsManager>();
  loader->isABTest = true;
  g->SetActive(true);
  Frames(60 * 7);
  EXPECT_LT(loader->timeout, 16);
  ASSERT_TRUE(rt().RunUntil([&] { return ActiveScene() == "Game B"; }, 60 * 3));
  EXPECT_EQ(loader->timeout, 16);
  // About half a second a round; each of a round's four waits ends on the frame after its time.
  EXPECT_GT(Time::time(), 16 * 0.5f);
  EXPECT_LT(Time::time(), 16 * (0.5f + 4.0f / 60.0f) + 0.1f);
  EXPECT_EQ(PlayerPrefs::GetString("AB_TEST", "zzz"), "zzz") << "a defaulted variation is not stored";
}

TEST_F(StartUpTest, ARemoteVariationIsTaggedAndStored) {
  Configure({{"control_g", "c"}});
  GameObject* g = GameObject::Create("Loader");
  g->SetActive(false);
  g->AddComponent<GameAnalitycsManager>()->isABTest = true;
  g->SetActive(true);
  ASSERT_TRUE(rt().RunUntil([&] { return ActiveScene() == "Game"; }, 300));
  EXPECT_EQ(PlayerPrefs::GetString("AB_TEST", ""), "c");
}

TEST_F(StartUpTest, LevelDataThatCannotWorkIsALoadError) {
  testing_support::TempDir dir;
  struct Case {
    const char* component;
    const char* message;
  } cases[] = {
      {R"({"type": "LevelManager", "levelsVariantA": ["a", "b"]})", "the level list needs more than 20 entries"},
      {R"({"type": "ThemeManager"})", "the active theme list is empty"},
  };
  for (const auto& c : cases) {
    std::string path = dir.Write("scene.json", std::string(R"({"objects": [{"name": "Level", "components": [)") +
                                                   c.component + "]}]}");
    try {
      SceneManager::LoadSceneFile(path);
      ADD_FAILURE() << "no error for " << c.component;
    } catch (const LoadError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}
