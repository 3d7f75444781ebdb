#include "app/Registry.h"

// Each engine module registers its component types; a module that is not part of this build is
// skipped, so the composition root builds at every stage of the engine.
#if __has_include("platform/spline/Register.h")
#include "platform/spline/Register.h"
#define ROPE_HAS_SPLINE 1
#endif
#if __has_include("platform/physics/Register.h")
#include "platform/physics/Register.h"
#define ROPE_HAS_PHYSICS 1
#endif
#if __has_include("platform/render/Register.h")
#include "platform/render/Register.h"
#define ROPE_HAS_RENDER 1
#endif
#if __has_include("platform/ui/Register.h")
#include "platform/ui/Register.h"
#define ROPE_HAS_UI 1
#endif
#if __has_include("platform/anim/Register.h")
#include "platform/anim/Register.h"
#include "platform/audio/Register.h"
#include "platform/input/Register.h"
#define ROPE_HAS_ANIM 1
#endif
#if __has_include("platform/services/Register.h")
#include "platform/services/Register.h"
#define ROPE_HAS_SERVICES 1
#endif
#if defined(ROPE_HAS_SPLINE) && defined(ROPE_HAS_RENDER)
#include "platform/core/AssetCache.h"
#include "platform/render/Primitives.h"
#include "platform/spline/SplineMesh.h"
#endif
#if __has_include("core/Register.h")
#include "core/Register.h"
#define ROPE_HAS_GAME 1
#endif

namespace app {

void RegisterAllComponents() {
#ifdef ROPE_HAS_SPLINE
  engine::RegisterSplineComponents();
#endif
#ifdef ROPE_HAS_PHYSICS
  engine::RegisterPhysicsComponents();
#endif
#ifdef ROPE_HAS_RENDER
  engine::RegisterRenderComponents();
#endif
#ifdef ROPE_HAS_UI
  engine::RegisterUIComponents();
#endif
#ifdef ROPE_HAS_ANIM
  engine::RegisterAnimComponents();
  engine::RegisterAudioComponents();
  engine::RegisterInputComponents();
#endif
#ifdef ROPE_HAS_SERVICES
  engine::RegisterServicesComponents();
#endif
#ifdef ROPE_HAS_GAME
  game::RegisterGameComponents();
#endif
#if defined(ROPE_HAS_SPLINE) && defined(ROPE_HAS_RENDER)
  // Spline meshes bend meshes the renderer loads ("primitive:cube", mesh files).
  engine::SplineMesh::SetMeshLoader(
      [](const std::string& path) { return engine::AssetCache::Load<engine::Mesh>(path); });
#endif
}

}  // namespace app
