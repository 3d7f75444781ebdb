/*
 * Gives each core component class a name in the shared component registry, so that it can be found
 * by string. One function makes all the registrations in a single pass with no conditions. It has
 * to run before anything asks the registry for one of these names.
 */
#include "core/Register.h"

#include "core/AudioController.h"
#include "core/BlobShadow.h"
#include "core/CameraMan.h"
#include "core/CheatcodeScript.h"
#include "core/DeveloperAids.h"
#include "core/DeveloperTools.h"
#include "core/DynamicOcclusionCulling.h"
#include "core/ElasticEffect.h"
#include "core/FXManager.h"
#include "core/GameManager.h"
#include "core/GameQualityComander.h"
#include "core/GlobalUpdateManager.h"
#include "core/LevelManager.h"
#include "core/LoadingUI.h"
#include "core/PlaySceneManager.h"
#include "core/PoolManager.h"
#include "core/StartUp.h"
#include "core/ThemeManager.h"
#include "core/_Settings.h"
#include "platform/core/ComponentRegistry.h"

namespace game {

void RegisterCoreComponents() {
  // Bound by reference because the entries have to land in the registry itself; a copy would be
  // lost when the function returns.
  auto& r = engine::ComponentRegistry::Get();
  r.Register<GameManager>("GameManager");
  r.Register<LevelManager>("LevelManager");
  r.Register<ThemeManager>("ThemeManager");
  r.Register<BlobShadow>("BlobShadow");
  r.Register<PlaySceneManager>("PlaySceneManager");
  r.Register<GlobalUpdateManager>("GlobalUpdateManager");
  r.Register<LoadingUI>("LoadingUI");
  r.Register<_Init>("_Init");
  // The string is a separate literal that repeats the class name letter for letter, odd spelling
  // included. Renaming the class alone leaves the registered name as it was, so a lookup by name
  // depends on this string and not on the type.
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
  r.Register<DynamicOcclusionCulling>("DynamicOcclusionCulling");
  r.Register<ElasticEffect>("ElasticEffect");
  r.Register<ElasticSegment>("ElasticSegment");
  r.Register<GameQualityComander>("GameQualityComander");
  r.Register<CheatcodeScript>("CheatcodeScript");
  // No build switch surrounds the debug entries from here on, so they are registered wherever this
  // function runs.
  r.Register<DeveloperOnly>("DeveloperOnly");
  r.Register<Quit>("Quit");
  r.Register<PlayerController>("PlayerController");
  r.Register<DebugRewards>("DebugRewards");
  r.Register<Destroyer>("Destroyer");
  r.Register<EmitterDebugger>("EmitterDebugger");
  r.Register<EmitterDebugRig>("EmitterDebugRig");
  r.Register<DebugViewToggle>("DebugViewToggle");
  r.Register<FrustrumCullindDisabler>("FrustrumCullindDisabler");
  r.Register<GameConsole>("GameConsole");
}

}  // namespace game
