/*
 * Fills the component registry with the rendering components, tying each type to the name scene
 * data uses for it, so changing a string here breaks scenes that contain it.
 */
#include "platform/render/Register.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/SkyGradient.h"
#include "platform/render/VirtualCamera.h"
#include "platform/render/WorldText.h"

namespace engine {

void RegisterRenderComponents() {
  auto& r = ComponentRegistry::Get();
  r.Register<MeshFilter>("MeshFilter");
  r.Register<MeshRenderer>("MeshRenderer");
  r.Register<SpriteRenderer>("SpriteRenderer");
  r.Register<Camera>("Camera");
  r.Register<VirtualCamera>("VirtualCamera");
  r.Register<CameraBrain>("CameraBrain");
  r.Register<ParticleSystem>("ParticleSystem");
  // The scene name differs from the class name; in C++, RenderSettings is the namespace holding
  // Get().
  r.Register<SceneRenderSettings>("RenderSettings");
  r.Register<SkyGradient>("SkyGradient");
  r.Register<WorldText>("WorldText");
}

}  // namespace engine
