/*
 * Fills the shared component registry with the runner's, the track's and the scene's component
 * types, each under a string key. The order of the calls only groups related types. A new
 * component needs both its header in the include list and a Register line here, since the template
 * call needs the complete type.
 */
#include "runners/Register.h"

#include "platform/core/ComponentRegistry.h"
#include "runners/AnimationDelay.h"
#include "runners/BarrelScript.h"
#include "runners/BikeHealthListner.h"
#include "runners/BonusBox.h"
#include "runners/BrickCluster.h"
#include "runners/CharacterAnimator.h"
#include "runners/CharacterGravity.h"
#include "runners/CharacterManager.h"
#include "runners/CharacterMovement.h"
#include "runners/CharacterSizer.h"
#include "runners/CollectablePills.h"
#include "runners/CollectedFX.h"
#include "runners/CollisionHandler.h"
#include "runners/ColorLine.h"
#include "runners/ColorManager.h"
#include "runners/GateScript.h"
#include "runners/GemSpinner.h"
#include "runners/JumpPad.h"
#include "runners/Level.h"
#include "runners/LevelTimer.h"
#include "runners/MagnetPowerup.h"
#include "runners/ObstacleData.h"
#include "runners/PooledObject.h"
#include "runners/PortalBehaivour.h"
#include "runners/PowerUp.h"
#include "runners/PowerUpsController.h"
#include "runners/RV_BikeRoot.h"
#include "runners/RV_SkinRoot.h"
#include "runners/Ragdoll.h"
#include "runners/RandomColorSetter.h"
#include "runners/RoundSpiral.h"
#include "runners/SceneMarkers.h"
#include "runners/ScrollMaterial.h"
#include "runners/ShieldPowerup.h"
#include "runners/StringCharacterAI.h"
#include "runners/StringMotocycle.h"
#include "runners/SwingRope.h"
#include "runners/TargetBooser.h"
#include "runners/TriggerEvent.h"
#include "runners/UniversalEvent.h"
#include "runners/WheelRotator.h"
#include "runners/WorldManager.h"

namespace game {

// Each string repeats its class name letter for letter. The compiler does not check the two
// against each other, so renaming a class leaves the old key in place until the string is changed
// as well.
void RegisterRunnersComponents() {
  // The reference matters: a plain auto would ask for a copy of the registry, and the names would
  // not reach the shared one.
  auto& r = engine::ComponentRegistry::Get();
  r.Register<CharacterManager>("CharacterManager");
  r.Register<CharacterMovement>("CharacterMovement");
  r.Register<CharacterGravity>("CharacterGravity");
  r.Register<CharacterAnimator>("CharacterAnimator");
  // This type has no header of its own among the includes and arrives through one of the others,
  // as do RunnerLauncher, Gem and RagdollControl. Check for that before dropping an include that
  // seems unused.
  r.Register<CharacterCollider>("CharacterCollider");
  r.Register<CharacterSizer>("CharacterSizer");
  r.Register<RunnerLauncher>("RunnerLauncher");
  r.Register<PowerUpsController>("PowerUpsController");
  r.Register<CollisionHandler>("CollisionHandler");
  // Track stations and pickups.
  r.Register<SwingRope>("SwingRope");
  r.Register<JumpPad>("JumpPad");
  r.Register<BrickCluster>("BrickCluster");
  r.Register<BonusBox>("BonusBox");
  r.Register<GateScript>("GateScript");
  // The unusual spelling is part of the key. Changing it here alone would break the match with
  // data that names the component this way; the same goes for TargetBooser and BikeHealthListner.
  r.Register<PortalBehaivour>("PortalBehaivour");
  r.Register<ColorLine>("ColorLine");
  r.Register<PooledObject>("PooledObject");
  r.Register<CollectablePills>("CollectablePills");
  r.Register<ColorManager>("ColorManager");
  r.Register<Gem>("Gem");
  r.Register<GemSpinner>("GemSpinner");
  r.Register<RV_BikeRoot>("RV_BikeRoot");
  r.Register<RV_SkinRoot>("RV_SkinRoot");
  r.Register<ObstacleData>("ObstacleData");
  r.Register<BarrelScript>("BarrelScript");
  r.Register<TargetBooser>("TargetBooser");
  r.Register<Level>("Level");
  r.Register<StringCharacterAI>("StringCharacterAI");
  // Power-ups.
  r.Register<PowerUp>("PowerUp");
  r.Register<MagnetPowerup>("MagnetPowerup");
  r.Register<ShieldPowerup>("ShieldPowerup");
  // Scene decoration and wiring.
  r.Register<WorldManager>("WorldManager");
  r.Register<RoundSpiral>("RoundSpiral");
  r.Register<ScrollMaterial>("ScrollMaterial");
  r.Register<RandomColorSetter>("RandomColorSetter");
  r.Register<TriggerEvent>("TriggerEvent");
  r.Register<UniversalEvent>("UniversalEvent");
  r.Register<LevelTimer>("LevelTimer");
  r.Register<CollectedFX>("CollectedFX");
  // Stand-ins of the runner parts built later.
  r.Register<StringMotocycle>("StringMotocycle");
  r.Register<WheelRotator>("WheelRotator");
  r.Register<BikeHealthListner>("BikeHealthListner");
  r.Register<Ragdoll>("Ragdoll");
  r.Register<RagdollControl>("RagdollControl");
  r.Register<AnimationDelay>("AnimationDelay");
  // The five types from here to the end come from SceneMarkers.h.
  r.Register<BlockStart>("BlockStart");
  r.Register<LevelBase>("LevelBase");
  r.Register<SegmentsManager>("SegmentsManager");
  r.Register<ValueHolder>("ValueHolder");
  r.Register<GradientBackground>("GradientBackground");
}

}  // namespace game
