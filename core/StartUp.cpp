/*
 * Takes the game from launch to its first loaded scene and sets the start-up switches. Two
 * separate loaders do this: one waits for the publisher SDK's callback, stores the A/B value and
 * loads scene 1 behind a progress bar, the other picks a scene from a cached or remote variation.
 * The object groups read the static A/B value once, in their own Start, so it has to be set before
 * their scene comes in. The connectivity guard stands apart and runs only after StartChecking.
 */
#include "core/StartUp.h"

#include "core/LoadingUI.h"
#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/core/PlayerPrefs.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Singleton.h"
#include "platform/services/Services.h"
#include "platform/tween/Tween.h"
#include "services/Ads_Manager.h"
#include "services/AnalitycsManager.h"

namespace game {

void _Init::Start() {
  // The overlay covers the screen from the first frame until the first level is placed.
  LoadingUI::SetActive(true, false);
  engine::tween::SetCapacity(200, 125);
  engine::Services::Notifications().Initialize(false);
  engine::Ref<_Init> self(this);
  // The A/B value is stored before the load begins, so the objects of the loaded scene find it
  // set. The Ref is tested because the callback can come later than this call; without the
  // component only the scene load is skipped.
  engine::Services::Publisher().Initialize([self] {
    AnalitycsManager::abTestValue = engine::Services::Publisher().GetRemoteInt("BalanceStartStop", 0);
    Ads_Manager::Initialize();
    if (self) self->StartCoroutine(self->LoadGameScene());
  });
}

engine::Routine _Init::LoadGameScene() {
  co_await engine::NextFrame();
  auto op = engine::SceneManager::LoadSceneAsync(1, engine::LoadSceneMode::Single);
  op->allowSceneActivation = false;
  while (!op->IsDone()) {
    if (loadingBar) loadingBar->SetValue(op->Progress());
    if (op->Progress() >= 0.9f) op->allowSceneActivation = true;
    co_await engine::NextFrame();
  }
}

void GameAnalitycsManager::Awake() {
  engine::ClaimSingleton(agent, this, engine::SingletonPolicy::TakeNewest);
  // The single-mode load in ChooseVariation replaces the current scene, so the object is kept
  // across it for the coroutine that still awaits that load.
  engine::SceneManager::DontDestroyOnLoad(GetGameObject());
}

void GameAnalitycsManager::Start() {
  engine::Services::Analytics().Initialize();
  StartCoroutine(ChooseVariation());
}

void GameAnalitycsManager::SetStatus(const std::string& text) {
  if (debugStatus) debugStatus->text = text;
}

engine::Routine GameAnalitycsManager::ChooseVariation() {
  // "zzz" stands for no stored choice. A cached variation skips the remote wait, so a player stays
  // in the same group on later launches.
  std::string cached = engine::PlayerPrefs::GetString("AB_TEST", "zzz");
  bool decided = !isABTest;
  if (isABTest && cached != "zzz") {
    variation = cached;
    decided = true;
  }
  if (!decided) {
    auto& analytics = engine::Services::Analytics();
    // One pass waits 3 x 0.1 s and then 0.2 s, so 16 passes give up after about 8 seconds.
    while (!analytics.IsRemoteConfigReady() && timeout < 16) {
      SetStatus("LOADING");
      for (int i = 0; i < 3; ++i) {
        co_await engine::WaitForSeconds(0.1f);
        SetStatus((debugStatus ? debugStatus->text : std::string()) + ".");
      }
      co_await engine::WaitForSeconds(0.2f);
      ++timeout;
    }
    // Emptied so that an empty string below can only mean no remote answer. That case plays "b"
    // without storing it, and the next launch asks again.
    variation = "";
    if (analytics.IsRemoteConfigReady()) {
      variation = analytics.GetRemoteConfigValue("control_g", "");
      analytics.SetCustomDimension01(variation == "a" ? "Control Group A" : "Control Group B");
    }
    if (variation.empty())
      variation = "b";
    else
      engine::PlayerPrefs::SetString("AB_TEST", variation);
  }
  // With the test on, "b" leads to scene 2 and every other value to scene 1; with it off, the
  // variation is ignored.
  int scene = isABTest ? (variation == "b" ? 2 : 1) : defaultSceneId;
  auto op = engine::SceneManager::LoadSceneAsync(scene, engine::LoadSceneMode::Single);
  co_await engine::Await(op);
}

void GameLoader::Start() {
  engine::SceneManager::LoadSceneAsync(defaultSceneID, engine::LoadSceneMode::Additive);
}

void RESCUE_MANAGER::Start() {
  // Only the value 1 selects group B; the default 0 and any other number show group A.
  bool alternative = AnalitycsManager::abTestValue == 1;
  for (auto& g : objectsA)
    if (g) g->SetActive(!alternative);
  for (auto& g : objectsB)
    if (g) g->SetActive(alternative);
}

void NetGuard::Awake() {
  engine::ClaimSingleton(agent, this, engine::SingletonPolicy::TakeNewest);
  engine::SceneManager::DontDestroyOnLoad(GetGameObject());
}

void NetGuard::StartChecking() {
  // Check never ends, so a second call must not start another loop beside the first.
  if (checking_) return;
  checking_ = true;
  StartCoroutine(Check());
}

engine::Routine NetGuard::Check() {
  for (;;) {
    isConnected = engine::Services::Connectivity().IsReachable();
    co_await engine::WaitForSecondsRealtime(1.0f);
  }
}

void _Init::Describe(engine::Fields<_Init>& f) {
  f.Field("loadingBar", &_Init::loadingBar);
}

void GameAnalitycsManager::Describe(engine::Fields<GameAnalitycsManager>& f) {
  f.Field("isABTest", &GameAnalitycsManager::isABTest)
      .Field("defaultSceneId", &GameAnalitycsManager::defaultSceneId)
      .Field("debugStatus", &GameAnalitycsManager::debugStatus)
      .Field("variation", &GameAnalitycsManager::variation);
}

void GameLoader::Describe(engine::Fields<GameLoader>& f) {
  f.Field("defaultSceneID", &GameLoader::defaultSceneID);
}

void RESCUE_MANAGER::Describe(engine::Fields<RESCUE_MANAGER>& f) {
  f.Field("objectsA", &RESCUE_MANAGER::objectsA).Field("objectsB", &RESCUE_MANAGER::objectsB);
}

}  // namespace game
