#include "core/Register.h"

#include "core/AudioController.h"
#include "core/CameraMan.h"
#include "core/FXManager.h"
#include "core/GameManager.h"
#include "core/GlobalUpdateManager.h"
#include "core/LevelManager.h"
#include "core/LoadingUI.h"
#include "core/PlaySceneManager.h"
#include "core/PoolManager.h"
#include "core/StartUp.h"
#include "core/ThemeManager.h"
#include "core/_Settings.h"
#include "customization/CustomizationManager.h"
#include "economy/CastleScript.h"
#include "finishes/FinishCastleAttack.h"
#include "platform/core/ComponentRegistry.h"
#include "rope/Register.h"
#include "runners/CharacterManager.h"
#include "runners/Register.h"
#include "runners/StringCharacterAI.h"
#include "services/AnalitycsManager.h"
#include "ui/UIManager.h"

namespace game {

void RegisterGameComponents() {
  auto& r = engine::ComponentRegistry::Get();
  // Game core.
  r.Register<GameManager>("GameManager");
  r.Register<LevelManager>("LevelManager");
  r.Register<ThemeManager>("ThemeManager");
  r.Register<PlaySceneManager>("PlaySceneManager");
  r.Register<GlobalUpdateManager>("GlobalUpdateManager");
  r.Register<LoadingUI>("LoadingUI");
  r.Register<_Init>("_Init");
  r.Register<GameAnalitycsManager>("GameAnalitycsManager");
  r.Register<GameLoader>("GameLoader");
  r.Register<RESCUE_MANAGER>("RESCUE_MANAGER");
  r.Register<NetGuard>("NetGuard");
  r.Register<CameraMan>("CameraMan");
  r.Register<CameraMovement>("CameraMovement");
  r.Register<AudioController>("AudioController");
  r.Register<PoolManager>("PoolManager");
  r.Register<FXManager>("FXManager");
  r.Register<_Settings>("_Settings");
  RegisterRunnerComponents();
  // Stand-ins of the subsystems built later.
  r.Register<StringCharacterAI>("StringCharacterAI");
  r.Register<MagnetPowerup>("MagnetPowerup");
  r.Register<StringMotocycle>("StringMotocycle");
  r.Register<WorldManager>("WorldManager");
  r.Register<UIManager>("UIManager");
  r.Register<UIScreenController>("UIScreenController");
  r.Register<NextMapBar>("NextMapBar");
  r.Register<AnalitycsManager>("AnalitycsManager");
  r.Register<Ads_Manager>("Ads_Manager");
  r.Register<RewardedVideoManager>("RewardedVideoManager");
  r.Register<CastleScript>("CastleScript");
  r.Register<CurrencyManager>("CurrencyManager");
  r.Register<UpgradeManager>("UpgradeManager");
  r.Register<FinishCastleAttack>("FinishCastleAttack");
  r.Register<FinishLineRun>("FinishLineRun");
  r.Register<EnemyCastleBreaker>("EnemyCastleBreaker");
  r.Register<EnemyCastleManager>("EnemyCastleManager");
  r.Register<CustomizationManager>("CustomizationManager");
  r.Register<VehicleManager>("VehicleManager");
  RegisterRopeComponents();
}

}  // namespace game
