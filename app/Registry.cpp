/*
 * Gathers the registration calls of the engine modules and the game's subsystems behind one
 * function, then gives spline meshes a way to load their source meshes. StartBootScene calls it
 * before loading the first scene, because a scene can only name types already registered. The mesh
 * loader passes each path to the asset cache and captures nothing, so it depends on no object's
 * lifetime.
 */
#include "app/Registry.h"

#include "core/Register.h"
#include "customization/Register.h"
#include "economy/Register.h"
#include "editor/Register.h"
#include "finishes/Register.h"
#include "platform/anim/Register.h"
#include "platform/audio/Register.h"
#include "platform/core/AssetCache.h"
#include "platform/input/Register.h"
#include "platform/physics/Register.h"
#include "platform/render/Primitives.h"
#include "platform/render/Register.h"
#include "platform/services/Register.h"
#include "platform/spline/Register.h"
#include "platform/spline/SplineMesh.h"
#include "platform/ui/Register.h"
#include "prefs/Register.h"
#include "rope/Register.h"
#include "runners/Register.h"
#include "services/Register.h"
#include "ui/Register.h"

namespace app {

void RegisterAllComponents() {
  engine::RegisterSplineComponents();
  engine::RegisterPhysicsComponents();
  engine::RegisterRenderComponents();
  engine::RegisterUIComponents();
  engine::RegisterAnimComponents();
  engine::RegisterAudioComponents();
  engine::RegisterInputComponents();
  engine::RegisterServicesComponents();

  // The game has its own UI and services registrations with the same function names as the
  // engine's; the namespace tells them apart, and both sets are needed.
  game::RegisterCoreComponents();
  game::RegisterRopeComponents();
  game::RegisterRunnersComponents();
  game::RegisterPrefsComponents();
  game::RegisterFinishesComponents();
  game::RegisterUIComponents();
  game::RegisterEconomyComponents();
  game::RegisterCustomizationComponents();
  game::RegisterServicesComponents();
  game::RegisterEditorComponents();

  // Spline meshes bend meshes the renderer loads ("primitive:cube", mesh files).
  engine::SplineMesh::SetMeshLoader(
      [](const std::string& path) { return engine::AssetCache::Load<engine::Mesh>(path); });
}

}  // namespace app
