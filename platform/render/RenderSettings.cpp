#include "platform/render/RenderSettings.h"

#include "platform/core/Runtime.h"

namespace engine {

RenderSettingsState& RenderSettings::Get() {
  static RenderSettingsState detached;
  Runtime* rt = Runtime::Current();
  return rt ? rt->Service<RenderSettingsState>() : detached;
}

}  // namespace engine
