/*
 * Names the lighting and fog fields for scene data and finds the settings in force: those of the
 * current runtime, or a fallback when there is none.
 */
#include "platform/render/RenderSettings.h"

#include "platform/core/Runtime.h"

namespace engine {

void RenderSettingsState::Describe(Fields<RenderSettingsState>& f) {
  f.Field("fog", &RenderSettingsState::fog)
      .Field("fogColor", &RenderSettingsState::fogColor)
      .Field("fogStartDistance", &RenderSettingsState::fogStartDistance)
      .Field("fogEndDistance", &RenderSettingsState::fogEndDistance)
      .Field("ambientLight", &RenderSettingsState::ambientLight)
      .Field("lightDirection", &RenderSettingsState::lightDirection)
      .Field("lightColor", &RenderSettingsState::lightColor)
      .Field("shadowColor", &RenderSettingsState::shadowColor)
      .Field("skybox", &RenderSettingsState::skybox);
}

void SceneRenderSettings::Describe(Fields<SceneRenderSettings>& f) {
  f.Field("settings", &SceneRenderSettings::settings);
}

RenderSettingsState& RenderSettings::Get() {
  // Lives as long as the process, so values set without a runtime persist between calls, but they
  // are not carried into a runtime created later.
  static RenderSettingsState detached;
  Runtime* rt = Runtime::Current();
  return rt ? rt->Service<RenderSettingsState>() : detached;
}

}  // namespace engine
