/*
 * Runs the start-up path frame by frame: the boot scene, the variation and additive loaders, the
 * connectivity guard, the loading overlay and the hard reset, and checks which scene and objects
 * are left. Most of what is checked is process-wide: the singletons' `agent`, the A/B switch, the
 * saved preferences and the service settings. A test that depends on services therefore calls
 * Configure before it loads a scene or wakes a loader, then steps frames until a condition holds
 * or a frame limit runs out.
 */
#include <gtest/gtest.h>

#include "app/Registry.h"
#include "core/AudioController.h"
#include "core/CameraMovement.h"
#include "core/GameManager.h"
#include "core/LevelManager.h"
#include "core/LoadingUI.h"
#include "core/PoolManager.h"
#include "core/StartUp.h"
#include "platform/core/Log.h"
#include "platform/core/PlayerPrefs.h"
#include "platform/core/Project.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/services/LocalAnalytics.h"
#include "platform/services/Services.h"
#include "platform/services/VibrationService.h"
#include "platform/ui/Canvas.h"
#include "services/AnalitycsManager.h"
#include "tests/support/TestSupport.h"

using namespace engine;
using namespace game;

namespace {

class StartUpTest : public testing_support::EngineTest {
 protected:
  // The switch is a static, so the 2 that the boot test leaves behind would reach the next test if
  // it were not zeroed here. Components are registered before any scene file is loaded, because
  // scene files name them by type.
  void SetUp() override {
    EngineTest::SetUp();
    app::RegisterAllComponents();
    AnalitycsManager::abTestValue = 0;
  }
  // `remote` holds the key and value pairs that the remote configuration will serve.
  // `analyticsReadyAfter` is the frame count until they are ready; tests that must not get an
  // answer pass -1.
  void Configure(std::vector<std::pair<std::string, std::string>> remote, int analyticsReadyAfter = 1) {
    ServiceConfig config;
    config.remote = std::move(remote);
    config.userDataDir = userData_->str();
    config.analyticsRemoteReadyAfterFrames = analyticsReadyAfter;
    Services::Configure(std::move(config));
  }
  std::string ActiveScene() const { return SceneManager::GetActiveScene()->Name(); }
  // Sixty frames make a second. The added half rounds to the nearest frame, so 0.9 s gives 54
  // frames even if the float product lands just under 54.
  void Seconds(float s) { Frames(static_cast<int>(s * 60.0f + 0.5f)); }
};

}  // namespace

TEST_F(StartUpTest, TheSdkLoaderSetsTheSwitchThenLoadsTheGameScene) {
  Configure({{"BalanceStartStop", "2"}});
  SceneManager::LoadScene(0);
  EXPECT_EQ(ActiveScene(), "Boot");
  Frames(1);
  EXPECT_EQ(AnalitycsManager::abTestValue, 0) << "the SDK answers on a later frame";
  // The scene name is polled because the load takes an unknown number of frames; 60 is only the
  // limit.
  ASSERT_TRUE(rt().RunUntil([&] { return ActiveScene() == "Game"; }, 60));
  EXPECT_EQ(AnalitycsManager::abTestValue, 2);
  EXPECT_EQ(SceneManager::GetSceneByBuildIndex(0), nullptr) << "the game scene replaces the boot scene";
  ASSERT_TRUE(GameManager::agent);
  // `agent` is tested again on each frame before it is read, since the predicate runs while the
  // scene is still being set up.
  ASSERT_TRUE(rt().RunUntil([] { return GameManager::agent && GameManager::agent->canStartPlaying; }, 300));
  EXPECT_EQ(LevelManager::agent->currentLevel->name, "Level_00_B") << "switch 2 swaps in the override";
}

// The remote configuration never becomes ready here, so the stored AB_TEST value is the only thing
// that can choose the scene: "a" leads to "Game" and "b" to "Game B".
TEST_F(StartUpTest, TheVariationLoaderUsesTheCachedVariationAtOnce) {
  struct Case {
    std::string cached;
    std::string scene;
  } cases[] = {{"a", "Game"}, {"b", "Game B"}};
  for (const auto& c : cases) {
    Configure({}, -1);
    PlayerPrefs::SetString("AB_TEST", c.cached);
    GameObject* g = GameObject::Create("Loader");
    // The object is inactive while the loader is added, so isABTest is already set when activation
    // wakes it.
    g->SetActive(false);
    auto* loader = g->AddComponent<GameAnalitycsManager>();
    loader->isABTest = true;
    g->SetActive(true);
    ASSERT_TRUE(rt().RunUntil([&] { return ActiveScene() == c.scene; }, 30)) << c.cached;
    EXPECT_EQ(loader->timeout, 0) << "no waiting for the remote value";
    // The loader is still read after the new scene is active, so this test relies on it outliving
    // the load. It is destroyed by hand to keep it out of the next case.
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
  // Seven seconds hold at most fourteen half-second rounds, so the count must still be below 16.
  Frames(60 * 7);
  EXPECT_LT(loader->timeout, 16);
  // Three more seconds bring the total to 600 frames, beyond the roughly 544 that sixteen rounds
  // of 34 frames can take.
  ASSERT_TRUE(rt().RunUntil([&] { return ActiveScene() == "Game B"; }, 60 * 3));
  EXPECT_EQ(loader->timeout, 16);
  // About half a second a round; each of a round's four waits ends on the frame after its time.
  EXPECT_GT(Time::Time(), 16 * 0.5f);
  // The upper bound is 16 * (0.5 + 4/60) + 0.1, about 9.17 s, and the lower bound above is 8 s.
  // Both compare absolute time, so they hold only if the clock starts near zero for this test.
  EXPECT_LT(Time::Time(), 16 * (0.5f + 4.0f / 60.0f) + 0.1f);
  // "zzz" is not a variation, so getting it back proves that the key is absent and a later start
  // will ask the remote configuration again.
  EXPECT_EQ(PlayerPrefs::GetString("AB_TEST", "zzz"), "zzz") << "a defaulted variation is not stored";
}

// Tag and scene are chosen separately. "a" alone gets the tag of group A, and "b" alone gets the
// scene "Game B", so "c" is tagged as group B yet plays "Game". The raw remote value is what gets
// stored.
TEST_F(StartUpTest, ARemoteVariationIsTaggedAndStored) {
  struct Case {
    std::string remote, tag, scene;
  } cases[] = {// each case's scene differs from the one before it, so the wait sees the new load
               {"c", "Control Group B", "Game"},
               {"b", "Control Group B", "Game B"},
               {"a", "Control Group A", "Game"}};
  for (const auto& c : cases) {
    // The case before has stored its variation, and a stored one is used at once, so without this
    // the new remote value would never be asked for.
    PlayerPrefs::DeleteAll();
    Configure({{"control_g", c.remote}});
    GameObject* g = GameObject::Create("Loader");
    g->SetActive(false);
    g->AddComponent<GameAnalitycsManager>()->isABTest = true;
    g->SetActive(true);
    ASSERT_TRUE(rt().RunUntil([&] { return ActiveScene() == c.scene; }, 300)) << c.remote;
    EXPECT_EQ(PlayerPrefs::GetString("AB_TEST", ""), c.remote);
    ASSERT_NE(Services::LocalAnalyticsService(), nullptr);
    EXPECT_EQ(Services::LocalAnalyticsService()->CustomDimension01(), c.tag) << c.remote;
    DestroyImmediate(g);
  }
}

// The first case gives two levels where more than 20 are needed; the second gives no theme list at
// all. Both must fail during the load itself, not later in play.
TEST_F(StartUpTest, LevelDataThatCannotWorkIsALoadError) {
  testing_support::TempDir dir;
  struct Case {
    const char* component;
    const char* message;
  } cases[] = {
      {R"({"type": "LevelManager", "levelsVariantA": ["a", "b"]})",
       "the level list needs more than 20 entries"},
      {R"({"type": "ThemeManager"})", "the active theme list is empty"},
  };
  for (const auto& c : cases) {
    // The wrapper makes the smallest scene that holds the component: one object with one
    // component. The closing brackets after c.component must match those opened before it.
    std::string path =
        dir.Write("scene.json",
                  std::string(R"({"objects": [{"name": "Level", "components": [)") + c.component + "]}]}");
    try {
      SceneManager::LoadSceneFile(path);
      ADD_FAILURE() << "no error for " << c.component;
    } catch (const LoadError& e) {
      // Only a part of the message is matched, so the error may add context such as the file or
      // object.
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

namespace {
// Every live component of type T in every loaded scene, the persistent one included.
template <class T>
int CountComponents(Runtime& rt) {
  // Passing true includes inactive objects, without which the faded overlay would be counted as
  // zero.
  int n = 0;
  for (const auto& scene : rt.Scenes())
    for (GameObject* root : scene->GetRootGameObjects())
      n += static_cast<int>(root->GetComponentsInChildren<T>(true).size());
  return n;
}
// Looks at top-level objects only; a child with the same name is not counted. Each match adds the
// bool as 1.
int CountRoots(Runtime& rt, const std::string& name) {
  int n = 0;
  for (const auto& scene : rt.Scenes())
    for (GameObject* root : scene->GetRootGameObjects()) n += root->name == name;
  return n;
}
// An alpha of exactly 1 is required, so an overlay that has begun to fade counts as not shown. A
// missing agent or group gives false and is not dereferenced.
bool OverlayShown() {
  LoadingUI* overlay = LoadingUI::agent.Get();
  return overlay && overlay->GetGameObject()->ActiveInHierarchy() && overlay->group &&
         overlay->group->alpha == 1.0f;
}
}  // namespace

TEST_F(StartUpTest, TheOverlayIsTheFirstThingShownAndCoversTheFirstBuild) {
  Configure({});
  SceneManager::LoadScene(0);
  Frames(1);
  EXPECT_TRUE(OverlayShown()) << "the first frame already shows the overlay";
  // From then on it covers the screen until the first level is placed.
  bool coveredThroughout = true;
  // The end condition is tested before the cover is sampled, so the frame on which loading ends
  // may already show the fade. On every earlier frame a single uncovered sample makes
  // coveredThroughout false for good.
  ASSERT_TRUE(rt().RunUntil(
      [&] {
        LevelManager* levels = LevelManager::agent.Get();
        if (levels && levels->currentLevel && CameraMovement::agent && !LoadingUI::isLoading) return true;
        coveredThroughout = coveredThroughout && OverlayShown();
        return false;
      },
      300));
  EXPECT_TRUE(coveredThroughout) << "the overlay was down before the first level was placed";
  EXPECT_EQ(CountComponents<LoadingUI>(rt()), 1);
  // The fade ends with the overlay's object switched off, not destroyed, so `agent` can still be
  // read here.
  ASSERT_TRUE(rt().RunUntil([] { return !LoadingUI::agent->GetGameObject()->ActiveSelf(); }, 30))
      << "it fades out once the level is placed";
}

TEST_F(StartUpTest, AHardResetRebuildsTheGameSceneOnceWithItsOverlayHidden) {
  Configure({});
  SceneManager::LoadScene(0);
  auto playable = [] { return GameManager::agent && GameManager::agent->canStartPlaying; };
  ASSERT_TRUE(rt().RunUntil(playable, 400));
  // After the reset these two pointers are only compared, never dereferenced, because the objects
  // behind them are gone by then.
  GameManager* first = GameManager::agent.Get();
  LevelManager* firstLevels = LevelManager::agent.Get();
  first->Restart(true);
  // playable() is already true for the old manager, so a new `agent` has to be awaited as well;
  // otherwise the wait would end at once.
  ASSERT_TRUE(rt().RunUntil([&] { return GameManager::agent.Get() != first && playable(); }, 400));
  Frames(30);  // the overlay's fade and every deferred destroy are done
  EXPECT_NE(LevelManager::agent.Get(), firstLevels) << "the scene was built anew";
  // A count of two would mean that an object survived the reset beside its rebuilt twin, and zero
  // that it was lost without being rebuilt.
  EXPECT_EQ(CountComponents<GameManager>(rt()), 1);
  EXPECT_EQ(CountRoots(rt(), "GameManager"), 1);
  EXPECT_EQ(CountComponents<PoolManager>(rt()), 1);
  EXPECT_EQ(CountRoots(rt(), "Pools"), 1);
  EXPECT_EQ(CountComponents<LoadingUI>(rt()), 1);
  EXPECT_EQ(CountComponents<NetGuard>(rt()), 1);
  EXPECT_EQ(CountComponents<AudioController>(rt()), 1);
  EXPECT_FALSE(LoadingUI::agent->GetGameObject()->ActiveSelf()) << "the new level is not hidden";
  ASSERT_TRUE(LevelManager::agent->currentLevel);
  EXPECT_TRUE(LevelManager::agent->currentLevel->ActiveInHierarchy());
  EXPECT_FALSE(GameManager::agent->isRestarting);
  ASSERT_TRUE(NetGuard::agent);
  Services::LocalConnectivityService()->SetReachable(false);
  // 1.1 s is 66 frames, longer than the one-second interval, so at least one check falls after the
  // network went down.
  Seconds(1.1f);
  EXPECT_FALSE(NetGuard::agent->isConnected) << "the guard kept checking across the reset";
}

TEST_F(StartUpTest, TheConnectivityGuardChecksOnceASecondAndNeverInterruptsPlay) {
  Configure({});
  GameObject* g = GameObject::Create("NetGuard");
  auto* guard = g->AddComponent<NetGuard>();
  ASSERT_EQ(NetGuard::agent.Get(), guard);
  EXPECT_EQ(g->GetScene(), rt().DontDestroyOnLoadScene()) << "it outlives scene loads";
  Services::LocalConnectivityService()->SetReachable(false);
  Frames(3);
  EXPECT_TRUE(guard->isConnected) << "nothing is checked before the game manager starts it";
  guard->StartChecking();
  guard->StartChecking();  // a second start does not add a second check
  // The first check comes within a frame of the start, without waiting a full second.
  Frames(1);
  EXPECT_FALSE(guard->isConnected);
  Services::LocalConnectivityService()->SetReachable(true);
  // 54 frames after the network returns the old result must still stand; the 12 that follow pass
  // the one-second mark, and the next check sees the change.
  Seconds(0.9f);
  EXPECT_FALSE(guard->isConnected) << "once a second";
  Seconds(0.2f);
  EXPECT_TRUE(guard->isConnected);
  // Being offline must not pause the game, which a changed time scale would show.
  EXPECT_EQ(Time::TimeScale(), 1.0f);
}

TEST_F(StartUpTest, TheAlternativeGroupShowsOnlyAtSwitchOne) {
  struct Case {
    int ab;
    bool a, b;
  } cases[] = {{0, true, false}, {1, false, true}, {2, true, false}};
  for (const auto& c : cases) {
    AnalitycsManager::abTestValue = c.ab;
    GameObject* groupA = GameObject::Create("GroupA");
    GameObject* groupB = GameObject::Create("GroupB");
    // Both groups start in the opposite of the expected state, so the test passes only if the
    // component really switches each of them.
    groupA->SetActive(!c.a);
    groupB->SetActive(!c.b);
    GameObject* g = GameObject::Create("Groups");
    auto* rescue = g->AddComponent<RESCUE_MANAGER>();
    rescue->objectsA.emplace_back(groupA);
    rescue->objectsB.emplace_back(groupB);
    rescue->objectsB.emplace_back();  // a missing entry is passed over
    Frames(1);
    EXPECT_EQ(groupA->ActiveSelf(), c.a) << "switch " << c.ab;
    EXPECT_EQ(groupB->ActiveSelf(), c.b) << "switch " << c.ab;
    for (GameObject* o : {groupA, groupB, g}) DestroyImmediate(o);
  }
}

TEST_F(StartUpTest, TheAdditiveLoaderAddsItsSceneBesideTheCurrentOne) {
  Configure({});
  // Taken before the loader exists, so that it still names the original scene once the second one
  // has been added.
  Scene* current = SceneManager::GetActiveScene();
  GameObject* g = GameObject::Create("AdditiveLoader");
  g->AddComponent<GameLoader>()->defaultSceneID = 2;
  ASSERT_TRUE(rt().RunUntil([] { return SceneManager::GetSceneByBuildIndex(2) != nullptr; }, 60));
  EXPECT_EQ(SceneManager::GetSceneByBuildIndex(2)->Name(), "Game B");
  EXPECT_TRUE(current->IsLoaded()) << "the scene it was in stays";
  EXPECT_TRUE(g->ActiveInHierarchy());
}
