#pragma once
// Scene-wide lighting and fog of the current runtime: linear fog, the ambient colour, the one
// directional light the lit shaders use, and the skybox material of cameras that clear to it.

#include <memory>

#include "platform/core/Color.h"
#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "platform/render/Material.h"

namespace engine {

struct RenderSettingsState {
  bool fog = false;
  Color fogColor{0.5f, 0.5f, 0.5f, 1.0f};
  float fogStartDistance = 0.0f;
  float fogEndDistance = 300.0f;
  Color ambientLight{0.25f, 0.25f, 0.28f, 1.0f};
  // Direction the light travels (from the light towards the scene), and its colour.
  Vector3 lightDirection = glm::normalize(Vector3(0.3f, -1.0f, 0.5f));
  Color lightColor{0.85f, 0.85f, 0.8f, 1.0f};
  // The colour sides turned away from the light get before the ambient term.
  Color shadowColor{0.35f, 0.35f, 0.4f, 1.0f};
  std::shared_ptr<Material> skybox;

  static void Describe(Fields<RenderSettingsState>& f);
};

namespace RenderSettings {
RenderSettingsState& Get();
}

// Authored render settings: a scene holds one object with this component; on Awake it copies its
// values into the runtime's settings.
class SceneRenderSettings : public Component {
 public:
  RenderSettingsState settings;
  static void Describe(Fields<SceneRenderSettings>& f);

 protected:
  void Awake() override { RenderSettings::Get() = settings; }
};

}  // namespace engine
